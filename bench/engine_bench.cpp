// The generation step on classic patterns and a soup, beside its floor: the
// least memory work any step of the same algorithm must do for the same
// cell lists, with nothing decided (see Floor below).
//
// Each run reports the time per generation and per live cell stepped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/step.h"
#include "engine/world.h"

namespace {

struct Pattern {
  const char* name;
  std::vector<CellSlot> cells;
  int generations;
};

// Rows of a pattern as text, top row first, '#' for a live cell, placed with
// its top left corner at (left, top).
std::vector<CellSlot> FromRows(std::uint16_t left, std::uint16_t top,
                               std::initializer_list<const char*> rows) {
  std::vector<CellSlot> cells;
  int row = 0;
  for (const char* line : rows) {
    for (int column = 0; line[column] != '\0'; ++column)
      if (line[column] == '#')
        cells.push_back({static_cast<std::uint16_t>(left + column), static_cast<std::uint16_t>(top - row)});
    ++row;
  }
  return cells;
}

std::vector<CellSlot> Soup() {
  std::mt19937 random(1);
  std::bernoulli_distribution live(0.2);
  std::vector<CellSlot> cells;
  for (std::uint16_t y = 160; y < 285; ++y)
    for (std::uint16_t x = 185; x < 325; ++x)
      if (live(random)) cells.push_back({x, y});
  return cells;
}

// Two acorns 200 columns apart, as bench/patterns/two-acorns.rle holds them.
std::vector<CellSlot> TwoAcorns() {
  std::vector<CellSlot> cells;
  for (std::uint16_t left : {155, 355}) {
    const std::vector<CellSlot> acorn = FromRows(left, 223, {".#.....", "...#...", "##..###"});
    cells.insert(cells.end(), acorn.begin(), acorn.end());
  }
  return cells;
}

const Pattern& Patterns(int which) {
  static const Pattern patterns[] = {
      {"r-pentomino", FromRows(255, 223, {".##", "##.", ".#."}), 1200},
      {"acorn", FromRows(255, 223, {".#.....", "...#...", "##..###"}), 5300},
      {"gosper-gun",
       FromRows(100, 400,
                {
                    "........................#...........",
                    "......................#.#...........",
                    "............##......##............##",
                    "...........#...#....##............##",
                    "##........#.....#...##..............",
                    "##........#...#.##....#.#...........",
                    "..........#.....#.......#...........",
                    "...........#...#....................",
                    "............##......................",
                }),
       1000},
      {"soup-3500", Soup(), 30},
      {"two-acorns", TwoAcorns(), 5000},
  };
  return patterns[which];
}

void Place(const std::vector<CellSlot>& cells) {
  world.lowCount = static_cast<std::uint16_t>(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) world.slots[i + 1] = cells[i];
  world.highStart = MAX_CELLS + 1;
  RebuildGrid();
}

void SetCounters(benchmark::State& state, double generations, double cells) {
  using benchmark::Counter;
  state.counters["generation"] = Counter(generations, Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["cell"] = Counter(cells, Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["mean_cells"] = cells / generations;
}

void NoDraw(std::uint16_t, std::uint16_t, std::int32_t) {}

void Step(benchmark::State& state, bool draw) {
  const Pattern& pattern = Patterns(static_cast<int>(state.range(0)));
  state.SetLabel(pattern.name);
  AllocateWorld();
  engineOutput = {draw ? NoDraw : nullptr, nullptr, nullptr, nullptr};
  double cells = 0;
  for (auto _ : state) {
    Place(pattern.cells);
    cells = 0;
    for (int g = 0; g < pattern.generations; ++g) {
      cells += CurrentCount();
      StepGeneration();
    }
    benchmark::DoNotOptimize(world.lowCount);
  }
  SetCounters(state, pattern.generations, cells);
  FreeWorld();
}

void BM_Step(benchmark::State& state) { Step(state, false); }
void BM_StepDrawing(benchmark::State& state) { Step(state, true); }

// ------------------------------------------------------------ Floor

// The least memory work that a step of this algorithm must do, with every
// decision left out. A step counts the neighbourhood of every live cell into
// the grid, then resolves the 3 x 3 block around every live cell, in the
// order of the list, and leaves the grid as clean as it found it. So, per
// generation, no step can do less than this:
//
// - the current list read by both passes, since every count must be complete
//   before a cell is decided, and the next list written once, a store for
//   each of its cells;
// - per live cell, one 32-bit read-modify-write in each of the three rows of
//   its block: the rows lie a grid row apart, so no one access reaches two,
//   and one word covers the three columns. The counts are sums, so their
//   order is free: the list is taken in four quarters in turn, as the step
//   counts, so that the overlapping words of neighbouring cells do not wait
//   for each other;
// - per live cell, the same three words read again and written back cleared,
//   in the order of the list: every byte counted into must be looked at to be
//   decided and left clean for the next step, and the order of the list is
//   the order of the next list and of the draws, so a step may not take the
//   blocks in any other.
//
// The floor does exactly that and nothing more: no decision table, no test,
// no marking of the border, no drawing. The lists come from one real run of
// the step, recorded first. BM_StepOverFloor times the step and the floor in
// turns and gives the step's time over the floor's.

struct FloorRun {
  std::vector<std::vector<CellSlot>> lists;  // lists[g]: generation g's cells
  double cells = 0;                          // over the generations stepped
};

FloorRun RecordRun(const Pattern& pattern) {
  FloorRun run;
  Place(pattern.cells);
  for (int g = 0;; ++g) {
    std::vector<CellSlot>& list = run.lists.emplace_back();
    ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) { list.push_back({x, y}); });
    if (g == pattern.generations) break;
    run.cells += CurrentCount();
    StepGeneration();
  }
  return run;
}

std::uint8_t* floorRows[GRID_ROWS];
CellSlot floorNext[MAX_CELLS];

// Clears the grid and finds its rows, as the step has them, one load away.
void PrepareFloor() {
  for (GridBank* bank : world.banks) *bank = {};
  for (unsigned y = 0; y < GRID_ROWS; ++y)
    floorRows[y] =
        reinterpret_cast<std::uint8_t*>(world.banks[y >> 6]) + (y & (BANK_ROWS - 1)) * GRID_COLUMNS;
}

inline void AddWord(std::uint8_t* at, std::uint32_t increments) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word += increments;
  std::memcpy(at, &word, sizeof word);
}

inline std::uint32_t TakeWord(std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  const std::uint32_t zero = 0;
  std::memcpy(at, &zero, sizeof zero);
  return word;
}

// Where a cell's three words start: column x - 1, or x - 2 on the last
// usable column, where a word from x - 1 would reach past the row.
struct FloorBlock {
  std::uint8_t *before, *here, *after;
  unsigned shift;  // 8 when the word starts one column earlier
};

inline FloorBlock BlockOf(CellSlot c) {
  const unsigned edge = c.x == USABLE_COLUMNS;
  const unsigned start = c.x - 1 - edge;
  return {floorRows[c.y - 1] + start, floorRows[c.y] + start, floorRows[c.y + 1] + start, 8 * edge};
}

// The cells of the list, its four quarters in turn.
template <typename Visit>
void ForEachQuartered(const std::vector<CellSlot>& list, Visit visit) {
  const std::size_t quarter = list.size() / 4;
  for (std::size_t i = 0; i < quarter; ++i)
    for (std::size_t k = 0; k < 4; ++k) visit(list[i + k * quarter]);
  for (std::size_t i = 4 * quarter; i < list.size(); ++i) visit(list[i]);
}

// One generation of the floor: the list of generation g counted and taken
// back, and the list of generation g + 1 written.
unsigned FloorGeneration(const FloorRun& run, std::size_t g) {
  const std::vector<CellSlot>& list = run.lists[g];
  ForEachQuartered(list, [](CellSlot c) {
    const FloorBlock b = BlockOf(c);
    AddWord(b.before, 0x010101u << b.shift);
    AddWord(b.here, 0x010001u << b.shift);
    AddWord(b.after, 0x010101u << b.shift);
  });
  unsigned sink = 0;
  for (CellSlot c : list) {
    const FloorBlock b = BlockOf(c);
    sink += TakeWord(b.before) + TakeWord(b.here) + TakeWord(b.after);
  }
  const std::vector<CellSlot>& next = run.lists[g + 1];
  std::copy(next.begin(), next.end(), floorNext);
  return sink;
}

unsigned FloorRunOnce(const FloorRun& run) {
  unsigned sink = 0;
  for (std::size_t g = 0; g + 1 < run.lists.size(); ++g) sink += FloorGeneration(run, g);
  benchmark::DoNotOptimize(floorNext);
  return sink;
}

void BM_Floor(benchmark::State& state) {
  const Pattern& pattern = Patterns(static_cast<int>(state.range(0)));
  state.SetLabel(pattern.name);
  AllocateWorld();
  engineOutput = {nullptr, nullptr, nullptr, nullptr};
  const FloorRun run = RecordRun(pattern);
  PrepareFloor();
  for (auto _ : state) benchmark::DoNotOptimize(FloorRunOnce(run));
  SetCounters(state, pattern.generations, run.cells);
  FreeWorld();
}

// The step and the floor in turns, each timed by itself (the placement
// before the step is not), so that both see the same load of the machine;
// the least time of each over the iterations is the figure least disturbed,
// and step_over_floor is their quotient.
void BM_StepOverFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Pattern& pattern = Patterns(static_cast<int>(state.range(0)));
  state.SetLabel(pattern.name);
  AllocateWorld();
  engineOutput = {nullptr, nullptr, nullptr, nullptr};
  const FloorRun run = RecordRun(pattern);
  Clock::duration step = Clock::duration::max(), floor = Clock::duration::max();
  for (auto _ : state) {
    Place(pattern.cells);
    const Clock::time_point stepStart = Clock::now();
    for (int g = 0; g < pattern.generations; ++g) StepGeneration();
    const Clock::time_point stepEnd = Clock::now();
    benchmark::DoNotOptimize(world.lowCount);
    PrepareFloor();
    const Clock::time_point floorStart = Clock::now();
    benchmark::DoNotOptimize(FloorRunOnce(run));
    const Clock::time_point floorEnd = Clock::now();
    step = std::min(step, stepEnd - stepStart);
    floor = std::min(floor, floorEnd - floorStart);
  }
  const double stepNs = std::chrono::duration<double, std::nano>(step).count();
  const double floorNs = std::chrono::duration<double, std::nano>(floor).count();
  state.counters["step_ns_cell"] = stepNs / run.cells;
  state.counters["floor_ns_cell"] = floorNs / run.cells;
  state.counters["step_over_floor"] = stepNs / floorNs;
  FreeWorld();
}

}  // namespace

// On a shared machine the least of several repetitions
// (--benchmark_repetitions) is the figure least disturbed by other work.
double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BM_Step)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_StepDrawing)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_Floor)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_StepOverFloor)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
