// The generation step.
//
// Both passes reach the grid through three row pointers per live cell: rows
// y - 1, y and y + 1 at column x. Only a cell in the first or last row of a
// bank needs the neighbouring bank; otherwise a row is 512 bytes away.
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
// The resolution pass writes the next generation into the free end of the
// slot array while it consumes the current list from the other end. The new
// list can reach current cells not yet processed only when the two together
// exceed MAX_CELLS. When that happens, the unprocessed rest of the current
// list is copied once to pendingCells, a scratch area of MAX_CELLS slots that
// lives as long as the program, and the pass reads it from there. The new
// list then has the whole array to itself: the step gives the generation, slot
// order and drawing order it would give with two separate arrays, and the only
// limit left is the real one, a next generation of more than MAX_CELLS cells.
//
// Most blocks lie far from that limit. Their nine cells are decided without a
// branch: each cell is written to the next free slot, and the slot is kept
// only when the cell lives on.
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

#include <bit>
#include <cstring>

#include "engine/world.h"

EngineOutput engineOutput = {nullptr, nullptr, nullptr, nullptr};
// The front end sets the start-up colours; the engine only reads them.
std::atomic<std::int32_t> foreColour{0};
std::atomic<std::int32_t> backColour{0};

namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// The word that adds a, b, c, d to four consecutive bytes in memory order.
constexpr std::uint32_t ByteWord(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  if constexpr (std::endian::native == std::endian::little) return a | b << 8 | c << 16 | d << 24;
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

struct BlockRows {
  std::uint8_t* before;  // row y - 1, column x
  std::uint8_t* here;    // row y, column x
  std::uint8_t* after;   // row y + 1, column x
};

inline std::uint8_t* BankBytes(GridBank* bank) { return reinterpret_cast<std::uint8_t*>(bank); }

inline BlockRows RowsAround(GridBank* const* banks, unsigned x, unsigned y) {
  const unsigned bank = y >> 6;
  const unsigned row = y & (BANK_ROWS - 1);
  std::uint8_t* here = BankBytes(banks[bank]) + row * GRID_COLUMNS + x;
  std::uint8_t* before =
      row == 0 ? BankBytes(banks[bank - 1]) + (BANK_ROWS - 1) * GRID_COLUMNS + x : here - GRID_COLUMNS;
  std::uint8_t* after = row == BANK_ROWS - 1 ? BankBytes(banks[bank + 1]) + x : here + GRID_COLUMNS;
  return {before, here, after};
}

inline void AddWord(std::uint8_t* at, std::uint32_t increments) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word += increments;
  std::memcpy(at, &word, sizeof word);
}

template <bool SELF>
inline void Increment(GridBank* const* banks, unsigned x, unsigned y) {
  const BlockRows rows = RowsAround(banks, x, y);
  const bool edge = x == USABLE_COLUMNS;
  const unsigned start = 1 + edge;
  const std::uint32_t outer = edge ? OUTER_ROW_AT_EDGE : OUTER_ROW;
  const std::uint32_t middle =
      SELF ? (edge ? MIDDLE_ROW_SELF_AT_EDGE : MIDDLE_ROW_SELF) : (edge ? MIDDLE_ROW_AT_EDGE : MIDDLE_ROW);
  AddWord(rows.before - start, outer);
  AddWord(rows.here - start, middle);
  AddWord(rows.after - start, outer);
}

// ------------------------------------------------------------ Counting pass

// The live cells next to the border in this step's counting pass.
CellSlot edgeCells[MAX_CELLS];
int edgeCount;

// Notes the cell if it is next to the border, without a branch.
inline void NoteEdge(CellSlot cell) {
  edgeCells[edgeCount] = cell;
  edgeCount += static_cast<unsigned>(cell.x - 2) > USABLE_COLUMNS - 3 ||
               static_cast<unsigned>(cell.y - 2) > USABLE_ROWS - 3;
}

// The counting pass over the current list, then the marking pass unless SELF
// has marked each live byte while counting. SELF also notes the edge cells.
template <bool SELF>
void Count() {
  GridBank* const* banks = world.banks;
  const CellSlot* first;
  const CellSlot* end;
  if ((world.generation & 1) == 0) {
    first = &world.slots[1];
    end = first + world.lowCount;
  } else {
    first = &world.slots[world.highStart];
    end = &world.slots[MAX_CELLS + 1];
  }
  edgeCount = 0;
  // Cells next to each other in the list are often next to each other in the
  // grid, and then their words overlap; taking the two halves of the list in
  // turn keeps one cell's additions from waiting for the previous cell's.
  const std::ptrdiff_t half = (end - first) / 2;
  const CellSlot* middle = first + half;
  for (const CellSlot* cell = first; cell != middle; ++cell) {
    Increment<SELF>(banks, cell->x, cell->y);
    Increment<SELF>(banks, cell[half].x, cell[half].y);
    if (SELF) NoteEdge(cell[0]), NoteEdge(cell[half]);
  }
  if (middle + half != end) {
    Increment<SELF>(banks, end[-1].x, end[-1].y);
    if (SELF) NoteEdge(end[-1]);
  }
  if (SELF) return;
  for (const CellSlot* cell = first; cell != end; ++cell) {
    std::uint8_t* at = RowsAround(banks, cell->x, cell->y).here;
    *at = (*at & 0x8F) | 0x89;
  }
}

// Puts CELL_MARKER back into the border bytes that the counting of the edge
// cells changed: with the rest of the border still marked, this leaves the
// grid as MarkBorder would.
void RemarkBorderNearEdges() {
  for (int i = 0; i < edgeCount; ++i) {
    const unsigned x = edgeCells[i].x, y = edgeCells[i].y;
    if (x == 1 || x == USABLE_COLUMNS) {
      const unsigned column = x == 1 ? 0 : GRID_COLUMNS - 1;
      for (unsigned row = y - 1; row <= y + 1; ++row) CellByte(column, row) = CELL_MARKER;
    }
    if (y == 1 || y == USABLE_ROWS) {
      const unsigned row = y == 1 ? 0 : GRID_ROWS - 1;
      for (unsigned column = x - 1; column <= x + 1; ++column) CellByte(column, row) = CELL_MARKER;
    }
  }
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
// decision that the branch-free path adds to its counts.
struct Outcome {
  std::uint8_t next;
  Decision decision;
  std::uint8_t enters;  // 1 when the cell enters the new list
  std::uint8_t drawn;   // 1 for a birth or a death
};

struct OutcomeTable {
  Outcome entry[256];
  constexpr OutcomeTable() : entry{} {
    for (unsigned b = 0; b < 256; ++b) {
      const Decision d = Decide(b);
      const unsigned next = d == UNCHANGED_DEAD ? b & (CELL_LIVE | CELL_MARKER)
                            : d == DEATH        ? CELL_MARKER
                                                : CELL_LIVE;
      entry[b] = {static_cast<std::uint8_t>(next), d, static_cast<std::uint8_t>(d & ENTERS_LIST),
                  static_cast<std::uint8_t>((d & DRAWN) != 0)};
    }
  }
};
constexpr OutcomeTable OUTCOMES;

// ------------------------------------------------------------ Resolution pass

CellSlot pendingCells[MAX_CELLS + 1];

// A pass keeps at most one entry per visit, and it visits the nine cells
// around each current cell, whatever the grid holds; one more entry takes the
// write of a cell that is not drawn.
constexpr std::size_t MAX_DRAWS = 9 * MAX_CELLS;
CellSlot drawnMarks[MAX_DRAWS + 1];
CellDraw drawnCells[MAX_DRAWS];

// The state of one resolution pass. The new list grows by step (-1 or +1)
// from newIndex; guard is the last slot it may take without reaching a
// current cell not yet processed; source holds the current cells still to be
// processed (the slot array, or pendingCells once they have been moved there).
struct Pass {
  int newIndex;
  int guard;
  bool moved;
  bool overflowed;
  bool drawing;
  const CellSlot* source;
  GridBank* const* banks;
  std::uint32_t drawCount;  // the entries of drawnMarks taken
};

Pass pass;

// Called when the new list is about to take slot index beyond the guard.
// Returns false when the next generation does not fit at all.
template <int STEP>
bool MakeRoom(Pass& p, int index) {
  if (index < 1 || index > MAX_CELLS) return false;
  if constexpr (STEP < 0) {
    std::memcpy(&pendingCells[1], &world.slots[1], (p.guard - 1) * sizeof(CellSlot));
    p.guard = 1;
  } else {
    std::memcpy(&pendingCells[p.guard + 1], &world.slots[p.guard + 1],
                (MAX_CELLS - p.guard) * sizeof(CellSlot));
    p.guard = MAX_CELLS;
  }
  p.source = pendingCells;
  p.moved = true;
  return true;
}

template <int STEP, bool DRAW>
[[gnu::always_inline]] inline bool Resolve(Pass& p, std::uint8_t* at, std::uint16_t x, std::uint16_t y) {
  const Decision decision = OUTCOMES.entry[*at].decision;
  if (decision == UNCHANGED_DEAD) {
    *at &= CELL_LIVE | CELL_MARKER;
    return true;
  }
  if (decision == DEATH) {
    if (DRAW) drawnMarks[p.drawCount++] = {x, y};
    *at = CELL_MARKER;
    return true;
  }
  const int index = p.newIndex + STEP;
  if (STEP < 0 ? index < p.guard : index > p.guard) {
    if (!MakeRoom<STEP>(p, index)) return false;
  }
  world.slots[index] = {x, y};
  p.newIndex = index;
  if (DRAW && decision == BIRTH) drawnMarks[p.drawCount++] = {x, y};
  *at = CELL_LIVE;
  return true;
}

// The same decision without a branch, for a block whose nine cells can all
// enter the new list without reaching the guard: the cell is written to the
// next slot in any case and the slot is kept only when the cell lives on.
template <int STEP, bool DRAW>
[[gnu::always_inline]] inline void ResolveFreely(Pass& p, std::uint8_t* at, std::uint16_t x,
                                                 std::uint16_t y) {
  const Outcome outcome = OUTCOMES.entry[*at];
  world.slots[p.newIndex + STEP] = {x, y};
  if (DRAW) {
    drawnMarks[p.drawCount] = {x, y};
    p.drawCount += outcome.drawn;
  }
  *at = outcome.next;
  p.newIndex += STEP * outcome.enters;
}

template <int STEP, bool DRAW>
[[gnu::always_inline]] inline bool ResolveAround(Pass& p, std::uint16_t x, std::uint16_t y) {
  const BlockRows rows = RowsAround(p.banks, x, y);
  const auto left = static_cast<std::uint16_t>(x - 1);
  const auto right = static_cast<std::uint16_t>(x + 1);
  const auto below = static_cast<std::uint16_t>(y - 1);
  const auto above = static_cast<std::uint16_t>(y + 1);
  if (STEP < 0 ? p.newIndex - 9 >= p.guard : p.newIndex + 9 <= p.guard) {
    ResolveFreely<STEP, DRAW>(p, rows.before - 1, left, below);
    ResolveFreely<STEP, DRAW>(p, rows.before, x, below);
    ResolveFreely<STEP, DRAW>(p, rows.before + 1, right, below);
    ResolveFreely<STEP, DRAW>(p, rows.here - 1, left, y);
    ResolveFreely<STEP, DRAW>(p, rows.here, x, y);
    ResolveFreely<STEP, DRAW>(p, rows.here + 1, right, y);
    ResolveFreely<STEP, DRAW>(p, rows.after - 1, left, above);
    ResolveFreely<STEP, DRAW>(p, rows.after, x, above);
    ResolveFreely<STEP, DRAW>(p, rows.after + 1, right, above);
    return true;
  }
  return Resolve<STEP, DRAW>(p, rows.before - 1, left, below) &&
         Resolve<STEP, DRAW>(p, rows.before, x, below) &&
         Resolve<STEP, DRAW>(p, rows.before + 1, right, below) &&
         Resolve<STEP, DRAW>(p, rows.here - 1, left, y) && Resolve<STEP, DRAW>(p, rows.here, x, y) &&
         Resolve<STEP, DRAW>(p, rows.here + 1, right, y) &&
         Resolve<STEP, DRAW>(p, rows.after - 1, left, above) &&
         Resolve<STEP, DRAW>(p, rows.after, x, above) && Resolve<STEP, DRAW>(p, rows.after + 1, right, above);
}

// Resolves the whole current list; false when the next generation overflowed.
template <int STEP, bool DRAW>
bool ResolveAll(Pass& shared) {
  Pass p = shared;
  bool fits = true;
  if constexpr (STEP < 0) {
    for (int i = world.lowCount; i >= 1; --i) {
      if (!p.moved) p.guard = i;
      const CellSlot cell = p.source[i];
      if (!ResolveAround<STEP, DRAW>(p, cell.x, cell.y)) {
        fits = false;
        break;
      }
    }
  } else {
    for (int i = world.highStart; i <= MAX_CELLS; ++i) {
      if (!p.moved) p.guard = i;
      const CellSlot cell = p.source[i];
      if (!ResolveAround<STEP, DRAW>(p, cell.x, cell.y)) {
        fits = false;
        break;
      }
    }
  }
  shared = p;
  return fits;
}

template <int STEP>
bool ResolveAll(Pass& p) {
  return p.drawing ? ResolveAll<STEP, true>(p) : ResolveAll<STEP, false>(p);
}

// Gives the draws gathered so far to the front end, in the order decided.
void HandOverPassDraws(Pass& p) {
  const std::uint32_t count = p.drawCount;
  p.drawCount = 0;
  if (count == 0) return;
  const std::int32_t colours[2] = {backColour.load(std::memory_order_relaxed),
                                   foreColour.load(std::memory_order_relaxed)};
  for (std::uint32_t i = 0; i < count; ++i) {
    const CellSlot cell = drawnMarks[i];
    const bool born = (RowsAround(p.banks, cell.x, cell.y).here[0] & CELL_LIVE) != 0;
    drawnCells[i] = {cell.x, cell.y, colours[born]};
  }
  HandOverDraws(drawnCells, count);
}

template <typename Piece>
void ResolvePiece(Pass& p, Piece piece) {
  if (p.overflowed) return;
  const bool fits = p.drawing ? piece.template operator()<true>(p) : piece.template operator()<false>(p);
  HandOverPassDraws(p);
  if (!fits) p.overflowed = true;
}

}  // namespace

// ------------------------------------------------------------ The passes

void HandOverDraws(const CellDraw* draws, std::uint32_t count) {
  if (engineOutput.DrawCells != nullptr) {
    engineOutput.DrawCells(draws, count);
  } else if (engineOutput.DrawCell != nullptr) {
    for (std::uint32_t i = 0; i < count; ++i) engineOutput.DrawCell(draws[i].x, draws[i].y, draws[i].colour);
  }
}

void IncrementNeighbours(std::uint16_t x, std::uint16_t y) { Increment<false>(world.banks, x, y); }

void CountNeighbours() { Count<false>(); }

namespace {

// The resolution pass without the marking of the border.
void ResolveAfterBorder() {
  pass.banks = world.banks;
  pass.drawing = engineOutput.DrawCell != nullptr || engineOutput.DrawCells != nullptr;
  pass.drawCount = 0;
  pass.source = world.slots;
  pass.moved = false;
  pass.overflowed = false;
  bool fits;
  if ((world.generation & 1) == 0) {
    pass.newIndex = MAX_CELLS + 1;
    pass.guard = MAX_CELLS + 1;
    fits = ResolveAll<-1>(pass);
    if (fits) world.highStart = static_cast<std::uint16_t>(pass.newIndex);
  } else {
    pass.newIndex = 0;
    pass.guard = 0;
    fits = ResolveAll<+1>(pass);
    if (fits) world.lowCount = static_cast<std::uint16_t>(pass.newIndex);
  }
  pass.overflowed = !fits;
  HandOverPassDraws(pass);
  if (!fits) {
    if (engineOutput.PostOverflow != nullptr) engineOutput.PostOverflow();
    world.lowCount = 0;
    world.highStart = MAX_CELLS + 1;
  }
}

}  // namespace

void ResolveGeneration() {
  MarkBorder();
  ResolveAfterBorder();
}

// On their own, the two pieces of the pass continue the pass that
// ResolveGeneration set up last; after an overflow they do nothing.
void ResolveBlock(std::uint16_t x, std::uint16_t y) {
  if ((world.generation & 1) == 0) {
    ResolvePiece(pass, [x, y]<bool DRAW>(Pass& p) { return ResolveAround<-1, DRAW>(p, x, y); });
  } else {
    ResolvePiece(pass, [x, y]<bool DRAW>(Pass& p) { return ResolveAround<+1, DRAW>(p, x, y); });
  }
}

void ResolveCell(std::uint16_t x, std::uint16_t y) {
  std::uint8_t* at = &CellByte(x, y);
  if ((world.generation & 1) == 0) {
    ResolvePiece(pass, [at, x, y]<bool DRAW>(Pass& p) { return Resolve<-1, DRAW>(p, at, x, y); });
  } else {
    ResolvePiece(pass, [at, x, y]<bool DRAW>(Pass& p) { return Resolve<+1, DRAW>(p, at, x, y); });
  }
}

void StepGeneration() {
  const bool marked = borderMarked;
  Count<true>();
  if (marked) {
    RemarkBorderNearEdges();
  } else {
    MarkBorder();
  }
  ResolveAfterBorder();
  ++world.generation;
}
