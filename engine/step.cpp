// The generation step.
//
// Both passes reach the grid through a table of row start pointers: rows
// y - 1, y and y + 1 at column x are three loads away, whatever bank each row
// lies in. A cell travels as the 32-bit value of its slot, so the nine cells
// of a block are that value plus constants.
//
// Counting adds one 32-bit word per row instead of eight single bytes: the
// word covers columns x - 1 .. x + 2 and adds 1 to each neighbour and 0
// elsewhere. No byte exceeds 0x98 while counting, so no byte carries into the
// next. At x = 510 the fourth byte would lie past the end of the row (and, in
// a bank's last row, past the end of the bank), so there the word starts one
// column earlier.
//
// StepGeneration folds the marking pass into the counting pass: the middle
// word adds SELF_MARK (0x10) to the live cell's own byte, which then reads
// 0x90 + n instead of the marked 0x89 | (n & 6). Those bytes can be nothing
// else, so the one decision table serves both forms, and ResolveGeneration
// works after CountNeighbours as well. Between steps the grid is the same.
//
// Once a step has marked the whole border, the border stays marked between
// steps, and a step changes only the border bytes next to live cells in the
// outermost usable rows and columns. So StepGeneration, when borderMarked is
// set, re-marks just those bytes instead of calling MarkBorder, which writes
// a byte in every one of the 448 rows at both ends.
//
// Both passes read the current list from a copy, currentCells, taken when the
// step begins. The new list, written into the free end of the slot array,
// may then overwrite current cells not yet processed without harm: the step
// gives the generation, slot order and drawing order it would give with two
// separate arrays, and the only limit left is the real one, a next generation
// of more than MAX_CELLS cells.
//
// Most blocks lie far from that limit. Their nine cells are decided without a
// branch: each cell is written to the next free slot, and the slot is kept
// only when the cell lives on. The pass takes runs of blocks that fit whatever
// they hold, nine free slots a block, with no test inside a run.
//
// A byte that a block has decided is decided for the rest of the pass: a
// later visit finds CELL_LIVE, CELL_MARKER or 0 and leaves everything as it
// is. The list comes mostly in the order the last pass wrote it, so a cell is
// often the left or the lower neighbour of the one before it, and then six of
// its block's nine bytes were decided by the block just before. The free path
// can leave those six out (ResolveAfterFreely): the same decisions, in the
// same order. Whether that pays depends on the data: fewer loads and stores,
// and no wait for the bytes the last block has just stored, against a branch
// that a chaotic pattern makes hard to foresee (measured alone: 18 % less
// time on the Gosper gun, 4 % on the acorn, 7 % more on a fresh soup). So the
// pass takes the plain path for the first generations after a placement, then
// tries both in turns on the last few generations of every PROBE_PERIOD and
// takes the cheaper per cell until the next probe (ResolveChoice). Both give
// the same world, lists and draws, so only the time depends on the choice.
//
// Draws are gathered the same way: each decided cell is written to the next
// entry of drawnMarks, which is kept only for a birth or a death, and the pass
// hands the entries over when it ends. An entry is just the cell, the value
// its slot gets, so gathering costs one more store per cell; the colour is
// read off the grid at the end, where a birth has left CELL_LIVE and a death
// CELL_MARKER, and no later visit in the pass changes either. A call per draw
// in the middle of the pass would cost a branch that the processor cannot
// foresee and would keep the pass's state out of registers; the screen shows
// the drawing surface at most some sixty times a second, so nobody sees the
// difference.

#include "engine/step.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "engine/world.h"

EngineOutput engineOutput = {nullptr, nullptr, nullptr, nullptr};
// The front end sets the start-up colours; the engine only reads them.
std::atomic<std::int32_t> foreColour{0};
std::atomic<std::int32_t> backColour{0};

namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
constexpr bool LITTLE = std::endian::native == std::endian::little;

// ------------------------------------------------------------ Cells and rows

// A cell as the 32-bit value its CellSlot holds in memory: neighbours differ
// by the constants DX and DY, and a slot is written with one store. Columns
// stay within 0..511 and rows within 0..447, so no neighbour's coordinate
// carries into the other one.
using Packed = std::uint32_t;
static_assert(sizeof(CellSlot) == sizeof(Packed));
constexpr Packed DX = LITTLE ? 1 : 0x10000;
constexpr Packed DY = LITTLE ? 0x10000 : 1;

inline Packed Pack(CellSlot cell) {
  Packed value;
  std::memcpy(&value, &cell, sizeof value);
  return value;
}
inline unsigned XOf(Packed cell) { return LITTLE ? cell & 0xFFFF : cell >> 16; }
inline unsigned YOf(Packed cell) { return LITTLE ? cell >> 16 : cell & 0xFFFF; }
inline void Store(CellSlot* slot, Packed cell) { std::memcpy(slot, &cell, sizeof cell); }

// The first byte of every grid row of a world (StepScratch::rowStart): a row
// is one load away, and the bank boundaries need no arithmetic per cell.
using RowTable = std::uint8_t* const*;

inline std::uint8_t* At(RowTable rows, unsigned x, unsigned y) { return rows[y] + x; }

// The current list, copied in the order the resolution pass takes it.
struct CellRange {
  const Packed* first;
  const Packed* end;
};

// ------------------------------------------------------------ Counting pass

// The word that adds a, b, c, d to four consecutive bytes in memory order.
constexpr std::uint32_t ByteWord(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  if constexpr (LITTLE) return a | b << 8 | c << 16 | d << 24;
  return a << 24 | b << 16 | c << 8 | d;
}

// What StepGeneration's counting adds to a live cell's own byte.
constexpr std::uint32_t SELF_MARK = 0x10;

// Row triples: the word starts at x - 1, or at x - 2 on the last usable column.
constexpr std::uint32_t OUTER_ROW = ByteWord(1, 1, 1, 0);
constexpr std::uint32_t OUTER_ROW_AT_EDGE = ByteWord(0, 1, 1, 1);
constexpr std::uint32_t MIDDLE_ROW = ByteWord(1, 0, 1, 0);
constexpr std::uint32_t MIDDLE_ROW_AT_EDGE = ByteWord(0, 1, 0, 1);
constexpr std::uint32_t MIDDLE_ROW_SELF = ByteWord(1, SELF_MARK, 1, 0);
constexpr std::uint32_t MIDDLE_ROW_SELF_AT_EDGE = ByteWord(0, 1, SELF_MARK, 1);

inline void AddWord(std::uint8_t* at, std::uint32_t increments) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word += increments;
  std::memcpy(at, &word, sizeof word);
}

template <bool SELF>
inline void Increment(RowTable rowStart, unsigned x, unsigned y) {
  const bool edge = x == USABLE_COLUMNS;
  const unsigned start = x - 1 - edge;
  const std::uint32_t outer = edge ? OUTER_ROW_AT_EDGE : OUTER_ROW;
  const std::uint32_t middle =
      SELF ? (edge ? MIDDLE_ROW_SELF_AT_EDGE : MIDDLE_ROW_SELF) : (edge ? MIDDLE_ROW_AT_EDGE : MIDDLE_ROW);
  AddWord(rowStart[y - 1] + start, outer);
  AddWord(rowStart[y] + start, middle);
  AddWord(rowStart[y + 1] + start, outer);
}

// The counting pass over the cells, then the marking pass unless SELF has
// marked each live byte while counting.
template <bool SELF>
void Count(RowTable rows, CellRange cells) {
  // Cells next to each other in the list are often next to each other in the
  // grid, and then their words overlap; taking four quarters of the list in
  // turn keeps one cell's additions from waiting for those of the cell before.
  const std::ptrdiff_t quarter = (cells.end - cells.first) / 4;
  const Packed* const stop = cells.first + quarter;
  for (const Packed* cell = cells.first; cell != stop; ++cell) {
    for (std::ptrdiff_t k = 0; k < 4; ++k)
      Increment<SELF>(rows, XOf(cell[k * quarter]), YOf(cell[k * quarter]));
  }
  for (const Packed* cell = cells.first + 4 * quarter; cell != cells.end; ++cell)
    Increment<SELF>(rows, XOf(*cell), YOf(*cell));
  if (SELF) return;
  for (const Packed* cell = cells.first; cell != cells.end; ++cell) {
    std::uint8_t* at = At(rows, XOf(*cell), YOf(*cell));
    *at = (*at & 0x8F) | 0x89;
  }
}

// Whether the cell lies in the outermost usable rows or columns.
inline bool NextToBorder(Packed cell) {
  return (XOf(cell) - 2u > USABLE_COLUMNS - 3u) || (YOf(cell) - 2u > USABLE_ROWS - 3u);
}

// Puts CELL_MARKER back into the border bytes that the counting of the cell
// changed.
void RemarkBorderNear(RowTable rows, Packed cell) {
  const unsigned x = XOf(cell), y = YOf(cell);
  if (x == 1 || x == USABLE_COLUMNS) {
    const unsigned column = x == 1 ? 0 : GRID_COLUMNS - 1;
    for (unsigned row = y - 1; row <= y + 1; ++row) *At(rows, column, row) = CELL_MARKER;
  }
  if (y == 1 || y == USABLE_ROWS) std::memset(At(rows, x - 1, y == 1 ? 0 : GRID_ROWS - 1), CELL_MARKER, 3);
}

// Puts CELL_MARKER back into the border bytes that the counting of the cells
// next to the border changed: with the rest of the border still marked, this
// leaves the grid as MarkBorder would. The list is tested sixteen cells at a
// time without a branch, and only a group that holds such a cell is looked
// at cell by cell: a few cells on the border, such as the debris of gliders
// that ran into it, cost no test per cell of the rest.
void RemarkBorderNearEdges(RowTable rows, CellRange cells) {
  // Four cells a vector; the compiler's vector extension, which falls back
  // to plain code where the processor has no vectors.
  using Cells4 = Packed __attribute__((vector_size(16)));
  constexpr std::ptrdiff_t GROUP = 16;
  const Packed* cell = cells.first;
  for (; cells.end - cell >= GROUP; cell += GROUP) {
    Cells4 near = {};
    for (std::ptrdiff_t k = 0; k < GROUP; k += 4) {
      Cells4 four;
      std::memcpy(&four, cell + k, sizeof four);
      const Cells4 x = LITTLE ? four & 0xFFFF : four >> 16;
      const Cells4 y = LITTLE ? four >> 16 : four & 0xFFFF;
      near |= (x - 2u > USABLE_COLUMNS - 3u) | (y - 2u > USABLE_ROWS - 3u);
    }
    if ((near[0] | near[1] | near[2] | near[3]) == 0) continue;
    for (std::ptrdiff_t k = 0; k < GROUP; ++k)
      if (NextToBorder(cell[k])) RemarkBorderNear(rows, cell[k]);
  }
  for (; cell != cells.end; ++cell)
    if (NextToBorder(*cell)) RemarkBorderNear(rows, *cell);
}

// ------------------------------------------------------------ Decisions

// What the resolution pass does with a byte, decided from the byte alone.
// Bit 0 says the cell enters the new list; BIRTH and DEATH are drawn.
enum Decision : std::uint8_t { UNCHANGED_DEAD = 0, SURVIVAL = 1, BIRTH = 3, DEATH = 4 };
constexpr std::uint8_t ENTERS_LIST = 1;
constexpr std::uint8_t DRAWN = 6;

// A byte of 0x90 + n is a live cell with n neighbours that counted itself.
constexpr Decision Decide(unsigned b) {
  if (b >= CELL_LIVE + SELF_MARK && b <= CELL_LIVE + SELF_MARK + 8) {
    const unsigned n = b - CELL_LIVE - SELF_MARK;
    return n == 2 || n == 3 ? SURVIVAL : DEATH;
  }
  if ((b & 0x07) == 3) return (b & CELL_LIVE) != 0 ? SURVIVAL : BIRTH;
  if ((b & (CELL_LIVE | CELL_MARKER)) == (CELL_LIVE | CELL_MARKER)) return DEATH;
  return UNCHANGED_DEAD;
}

// The decision on a byte, the byte it leaves behind, and the two bits of the
// decision that the branch-free path adds to its pointers. Four bytes, so an
// entry is found without a multiplication.
struct alignas(4) Outcome {
  std::uint8_t next;
  std::uint8_t enters;  // 1 when the cell enters the new list
  std::uint8_t drawn;   // 1 for a birth or a death
};
static_assert(sizeof(Outcome) == 4);

struct OutcomeTable {
  Outcome entry[256];
  constexpr OutcomeTable() : entry{} {
    for (unsigned b = 0; b < 256; ++b) {
      const Decision d = Decide(b);
      const unsigned next = d == UNCHANGED_DEAD ? b & (CELL_LIVE | CELL_MARKER)
                            : d == DEATH        ? CELL_MARKER
                                                : CELL_LIVE;
      entry[b] = {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(d & ENTERS_LIST),
                  static_cast<std::uint8_t>((d & DRAWN) != 0)};
    }
  }
};
constexpr OutcomeTable OUTCOMES;

// ------------------------------------------------------------ Resolution pass

// A pass keeps at most one entry per visit, and it visits the nine cells
// around each current cell, whatever the grid holds; one more entry takes the
// write of a cell that is not drawn.
constexpr std::size_t MAX_DRAWS = 9 * MAX_CELLS;

// The state of one resolution pass. The new list grows by STEP (-1 or +1)
// from the slot last written, newIndex, and may reach the slot limit but not
// go past it; marks is the next free entry of drawnMarks. The pass carries
// the world's slots and row table, so that both stay in registers.
struct Pass {
  std::ptrdiff_t newIndex;
  std::ptrdiff_t limit;
  Packed* marks;
  CellSlot* slots;
  RowTable rows;
  bool overflowed;
  bool drawing;
};

// Decides one cell and updates its byte, the new list and the draws; false,
// with nothing changed, when the cell would enter a full list.
template <int STEP, bool DRAW>
[[gnu::always_inline]] inline bool Resolve(Pass& p, std::uint8_t* at, Packed cell) {
  const Outcome outcome = OUTCOMES.entry[*at];
  if (outcome.enters) {
    if (p.newIndex == p.limit) return false;
    p.newIndex += STEP;
    Store(&p.slots[p.newIndex], cell);
  }
  if (DRAW && outcome.drawn) *p.marks++ = cell;
  *at = outcome.next;
  return true;
}

// The same decision without a branch, for a block whose nine cells can all
// enter the new list: the cell is written to the next slot in any case and
// the slot is kept only when the cell lives on.
template <int STEP, bool DRAW>
[[gnu::always_inline]] inline void ResolveFreely(Pass& p, std::uint8_t* at, Packed cell) {
  const Outcome outcome = OUTCOMES.entry[*at];
  Store(&p.slots[p.newIndex + STEP], cell);
  if (DRAW) {
    *p.marks = cell;
    p.marks += outcome.drawn;
  }
  *at = outcome.next;
  if constexpr (STEP < 0) {
    p.newIndex -= outcome.enters;
  } else {
    p.newIndex += outcome.enters;
  }
}

// The bytes of cell's column in rows y - 1, y and y + 1.
struct BlockRows {
  std::uint8_t* before;
  std::uint8_t* here;
  std::uint8_t* after;
};

inline BlockRows RowsAround(RowTable rows, Packed cell) {
  const unsigned x = XOf(cell), y = YOf(cell);
  return {At(rows, x, y - 1), At(rows, x, y), At(rows, x, y + 1)};
}

// The nine cells around cell, row of smaller y first, each row from smaller
// to larger x.
template <int STEP, bool DRAW>
[[gnu::always_inline]] inline void ResolveAroundFreely(Pass& p, Packed cell) {
  const auto [before, here, after] = RowsAround(p.rows, cell);
  ResolveFreely<STEP, DRAW>(p, before - 1, cell - DY - DX);
  ResolveFreely<STEP, DRAW>(p, before, cell - DY);
  ResolveFreely<STEP, DRAW>(p, before + 1, cell - DY + DX);
  ResolveFreely<STEP, DRAW>(p, here - 1, cell - DX);
  ResolveFreely<STEP, DRAW>(p, here, cell);
  ResolveFreely<STEP, DRAW>(p, here + 1, cell + DX);
  ResolveFreely<STEP, DRAW>(p, after - 1, cell + DY - DX);
  ResolveFreely<STEP, DRAW>(p, after, cell + DY);
  ResolveFreely<STEP, DRAW>(p, after + 1, cell + DY + DX);
}

// No cell packs to 0, so no cell is the neighbour of NO_CELL.
constexpr Packed NO_CELL = 0;

// The block of cell after the block of previous, the cell before it in the
// list (or NO_CELL): when cell is previous's left neighbour only its column
// x - 1 is new, when it is previous's lower neighbour only its row y - 1; the
// other bytes were decided by previous's block and are left out. The visits
// left keep their order.
template <int STEP, bool DRAW>
[[gnu::always_inline]] inline void ResolveAfterFreely(Pass& p, Packed cell, Packed previous) {
  if (cell == previous - DX) {
    const auto [before, here, after] = RowsAround(p.rows, cell);
    ResolveFreely<STEP, DRAW>(p, before - 1, cell - DY - DX);
    ResolveFreely<STEP, DRAW>(p, here - 1, cell - DX);
    ResolveFreely<STEP, DRAW>(p, after - 1, cell + DY - DX);
  } else if (cell == previous - DY) {
    const auto [before, here, after] = RowsAround(p.rows, cell);
    ResolveFreely<STEP, DRAW>(p, before - 1, cell - DY - DX);
    ResolveFreely<STEP, DRAW>(p, before, cell - DY);
    ResolveFreely<STEP, DRAW>(p, before + 1, cell - DY + DX);
  } else {
    ResolveAroundFreely<STEP, DRAW>(p, cell);
  }
}

template <int STEP, bool DRAW>
[[gnu::always_inline]] inline bool ResolveAround(Pass& p, Packed cell) {
  const auto [before, here, after] = RowsAround(p.rows, cell);
  return Resolve<STEP, DRAW>(p, before - 1, cell - DY - DX) && Resolve<STEP, DRAW>(p, before, cell - DY) &&
         Resolve<STEP, DRAW>(p, before + 1, cell - DY + DX) && Resolve<STEP, DRAW>(p, here - 1, cell - DX) &&
         Resolve<STEP, DRAW>(p, here, cell) && Resolve<STEP, DRAW>(p, here + 1, cell + DX) &&
         Resolve<STEP, DRAW>(p, after - 1, cell + DY - DX) && Resolve<STEP, DRAW>(p, after, cell + DY) &&
         Resolve<STEP, DRAW>(p, after + 1, cell + DY + DX);
}

// Resolves the blocks of the cells in order; false when the next generation
// overflowed. Runs of blocks that fit whatever they hold take the free path,
// leaving out what the block before decided when SKIP is set; only the last
// few blocks before a full list are decided cell by cell.
template <int STEP, bool DRAW, bool SKIP>
bool ResolveAll(Pass& shared, const Packed* cell, const Packed* end) {
  Pass p = shared;
  bool fits = true;
  while (cell != end) {
    const std::ptrdiff_t room = STEP < 0 ? p.newIndex - p.limit : p.limit - p.newIndex;
    const Packed* const stop = cell + std::min(end - cell, room / 9);
    if (stop == cell) {
      fits = ResolveAround<STEP, DRAW>(p, *cell++);
      if (!fits) break;
      continue;
    }
    if (SKIP) {
      for (Packed previous = NO_CELL; cell != stop; previous = *cell++)
        ResolveAfterFreely<STEP, DRAW>(p, *cell, previous);
    } else {
      for (; cell != stop; ++cell) ResolveAroundFreely<STEP, DRAW>(p, *cell);
    }
  }
  shared = p;
  return fits;
}

template <int STEP>
bool ResolveAll(Pass& p, CellRange cells, bool skip) {
  if (skip) {
    return p.drawing ? ResolveAll<STEP, true, true>(p, cells.first, cells.end)
                     : ResolveAll<STEP, false, true>(p, cells.first, cells.end);
  }
  return p.drawing ? ResolveAll<STEP, true, false>(p, cells.first, cells.end)
                   : ResolveAll<STEP, false, false>(p, cells.first, cells.end);
}

}  // namespace

// ------------------------------------------------------------ A world's storage

// What the step keeps for one world: the row table, rebuilt only when the
// banks change; a copy of the current list in the order the resolution pass
// takes it (newest entry first), which both passes read, so the new list can
// only meet the ends of the slot array; the draws gathered by a pass; and the
// pass that ResolveBlock and ResolveCell continue.
// Which free path the resolution pass takes (see the top of this file). The
// last PROBE_GENERATIONS passes of every PROBE_PERIOD, counted from the last
// placement, alternate between the two and are timed; the cheaper per cell
// serves until the next probe, the plain one before the first. The
// probes are paired, one of each in turn, so that both see the same load of
// the machine and nearly the same cells.
struct ResolveChoice {
  static constexpr std::uint32_t PROBE_PERIOD = 64;
  static constexpr std::uint32_t PROBE_GENERATIONS = 4;
  std::uint32_t pass = 0;
  double nanoseconds[2] = {0, 0};  // [skip]: time of the probes so far
  double cells[2] = {0, 0};        // [skip]: their blocks
  bool skip = false;

  // Whether the pass that begins now skips, and whether it is timed.
  bool Probing() const { return pass % PROBE_PERIOD >= PROBE_PERIOD - PROBE_GENERATIONS; }
  bool Skips() const { return Probing() ? (pass & 1) != 0 : skip; }

  // Ends a pass over count cells that took the time given when it was timed.
  void Passed(std::size_t count, std::chrono::steady_clock::duration took) {
    if (Probing()) {
      const bool skipped = (pass & 1) != 0;
      nanoseconds[skipped] += static_cast<double>(std::chrono::nanoseconds(took).count());
      cells[skipped] += static_cast<double>(count);
      if (pass % PROBE_PERIOD == PROBE_PERIOD - 1) {
        skip = nanoseconds[1] * cells[0] < nanoseconds[0] * cells[1];
        nanoseconds[0] = nanoseconds[1] = cells[0] = cells[1] = 0;
      }
    }
    ++pass;
  }
};

struct StepScratch {
  std::uint8_t* rowStart[GRID_ROWS];
  GridBank* rowBanks[BANK_COUNT];
  Packed currentCells[MAX_CELLS];
  Packed drawnMarks[MAX_DRAWS + 1];
  CellDraw drawnCells[MAX_DRAWS];
  Pass pass;
  ResolveChoice choice;
};

StepScratch programStepScratch;

StepScratch* NewStepScratch() { return new StepScratch{}; }
void DeleteStepScratch(StepScratch* scratch) { delete scratch; }

namespace {

RowTable UpdateRowStarts(const Engine& engine) {
  StepScratch& s = *engine.step;
  const World& world = *engine.world;
  if (!std::equal(std::begin(s.rowBanks), std::end(s.rowBanks), std::begin(world.banks))) {
    for (unsigned y = 0; y < GRID_ROWS; ++y)
      s.rowStart[y] =
          reinterpret_cast<std::uint8_t*>(world.banks[y >> 6]) + (y & (BANK_ROWS - 1)) * GRID_COLUMNS;
    std::copy(std::begin(world.banks), std::end(world.banks), std::begin(s.rowBanks));
  }
  return s.rowStart;
}

CellRange CopyCurrent(const Engine& engine) {
  const World& world = *engine.world;
  Packed* const first = engine.step->currentCells;
  Packed* to = first;
  if ((world.generation & 1) == 0) {
    for (int i = world.lowCount; i >= 1; --i) *to++ = Pack(world.slots[i]);
  } else {
    for (int i = world.highStart; i <= MAX_CELLS; ++i) *to++ = Pack(world.slots[i]);
  }
  return {first, to};
}

// Gives the draws gathered so far to the engine's output, in the order decided.
void HandOverPassDraws(const Engine& engine, Pass& p) {
  Packed* const drawnMarks = engine.step->drawnMarks;
  CellDraw* const drawnCells = engine.step->drawnCells;
  const auto count = static_cast<std::uint32_t>(p.marks - drawnMarks);
  p.marks = drawnMarks;
  if (count == 0) return;
  const std::int32_t colours[2] = {engine.backColour->load(std::memory_order_relaxed),
                                   engine.foreColour->load(std::memory_order_relaxed)};
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned x = XOf(drawnMarks[i]), y = YOf(drawnMarks[i]);
    const bool born = (*At(p.rows, x, y) & CELL_LIVE) != 0;
    drawnCells[i] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), colours[born]};
  }
  HandOverDraws(*engine.output, drawnCells, count);
}

template <typename Piece>
void ResolvePiece(const Engine& engine, Piece piece) {
  Pass& p = engine.step->pass;
  if (p.overflowed) return;
  p.rows = UpdateRowStarts(engine);
  p.slots = engine.world->slots;
  const bool fits = p.drawing ? piece.template operator()<true>(p) : piece.template operator()<false>(p);
  HandOverPassDraws(engine, p);
  if (!fits) p.overflowed = true;
}

// The resolution pass over cells, the current list, with the border marked
// and the row table up to date; false when the next generation overflowed.
bool Resolve(const Engine& engine, CellRange cells) {
  World& world = *engine.world;
  const EngineOutput& output = *engine.output;
  Pass& pass = engine.step->pass;
  pass.drawing = output.DrawCell != nullptr || output.DrawCells != nullptr;
  pass.marks = engine.step->drawnMarks;
  pass.slots = world.slots;
  pass.rows = engine.step->rowStart;
  pass.overflowed = false;
  ResolveChoice& choice = engine.step->choice;
  // A world placed afresh is new data: the probes begin again.
  if (world.generation == 0) choice = ResolveChoice{};
  const bool skip = choice.Skips(), timed = choice.Probing();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = timed ? Clock::now() : Clock::time_point{};
  bool fits;
  if ((world.generation & 1) == 0) {
    pass.newIndex = MAX_CELLS + 1;
    pass.limit = 1;
    fits = ResolveAll<-1>(pass, cells, skip);
    if (fits) world.highStart = static_cast<std::uint16_t>(pass.newIndex);
  } else {
    pass.newIndex = 0;
    pass.limit = MAX_CELLS;
    fits = ResolveAll<+1>(pass, cells, skip);
    if (fits) world.lowCount = static_cast<std::uint16_t>(pass.newIndex);
  }
  choice.Passed(static_cast<std::size_t>(cells.end - cells.first),
                timed ? Clock::now() - start : Clock::duration{});
  pass.overflowed = !fits;
  HandOverPassDraws(engine, pass);
  if (!fits) {
    if (output.PostOverflow != nullptr) output.PostOverflow();
    world.lowCount = 0;
    world.highStart = MAX_CELLS + 1;
  }
  return fits;
}

}  // namespace

// ------------------------------------------------------------ The passes

void HandOverDraws(const EngineOutput& output, const CellDraw* draws, std::uint32_t count) {
  if (output.DrawCells != nullptr) {
    output.DrawCells(draws, count);
  } else if (output.DrawCell != nullptr) {
    for (std::uint32_t i = 0; i < count; ++i) output.DrawCell(draws[i].x, draws[i].y, draws[i].colour);
  }
}

void IncrementNeighbours(const Engine& engine, std::uint16_t x, std::uint16_t y) {
  Increment<false>(UpdateRowStarts(engine), x, y);
}

void CountNeighbours(const Engine& engine) {
  const RowTable rows = UpdateRowStarts(engine);
  Count<false>(rows, CopyCurrent(engine));
}

bool ResolveGeneration(const Engine& engine) {
  MarkBorder(engine);
  UpdateRowStarts(engine);
  return Resolve(engine, CopyCurrent(engine));
}

// On their own, the two pieces of the pass continue the pass that
// ResolveGeneration set up last; after an overflow they do nothing.
void ResolveBlock(const Engine& engine, std::uint16_t x, std::uint16_t y) {
  const Packed cell = Pack({x, y});
  if ((engine.world->generation & 1) == 0) {
    ResolvePiece(engine, [cell]<bool DRAW>(Pass& p) { return ResolveAround<-1, DRAW>(p, cell); });
  } else {
    ResolvePiece(engine, [cell]<bool DRAW>(Pass& p) { return ResolveAround<+1, DRAW>(p, cell); });
  }
}

void ResolveCell(const Engine& engine, std::uint16_t x, std::uint16_t y) {
  const Packed cell = Pack({x, y});
  if ((engine.world->generation & 1) == 0) {
    ResolvePiece(engine,
                 [cell, x, y]<bool DRAW>(Pass& p) { return Resolve<-1, DRAW>(p, At(p.rows, x, y), cell); });
  } else {
    ResolvePiece(engine,
                 [cell, x, y]<bool DRAW>(Pass& p) { return Resolve<+1, DRAW>(p, At(p.rows, x, y), cell); });
  }
}

bool StepGeneration(const Engine& engine) {
  const RowTable rows = UpdateRowStarts(engine);
  const CellRange cells = CopyCurrent(engine);
  Count<true>(rows, cells);
  if (*engine.borderMarked) {
    RemarkBorderNearEdges(rows, cells);
  } else {
    MarkBorder(engine);
  }
  const bool fits = Resolve(engine, cells);
  ++engine.world->generation;
  return fits;
}
