// The generation step on classic patterns and a soup, beside a floor: a loop
// that touches the same bytes for the same cell lists (eight increments, the
// marking and nine visits per live cell) but decides nothing.
//
// Each run reports the time per generation and per live cell stepped.

#include <benchmark/benchmark.h>

#include <algorithm>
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

std::uint8_t* Byte(unsigned x, unsigned y) {
  return reinterpret_cast<std::uint8_t*>(world.banks[y >> 6]) + (y & 63) * GRID_COLUMNS + x;
}

struct Rows {
  std::uint8_t *before, *here, *after;
};

inline Rows RowsOf(CellSlot c) {
  std::uint8_t* here = Byte(c.x, c.y);
  const unsigned row = c.y & 63;
  return {row == 0 ? Byte(c.x, c.y - 1) : here - GRID_COLUMNS, here,
          row == BANK_ROWS - 1 ? Byte(c.x, c.y + 1) : here + GRID_COLUMNS};
}

inline void AddWord(std::uint8_t* at, std::uint32_t increments) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word += increments;
  std::memcpy(at, &word, sizeof word);
}

// The counting the step itself does: three words per cell, the live byte
// marked on the way, the four quarters of the list in turn.
void CountByWords(const std::vector<CellSlot>& list) {
  auto count = [](CellSlot c) {
    const Rows r = RowsOf(c);
    const int edge = c.x == USABLE_COLUMNS;
    const int shift = 8 * edge;
    AddWord(r.before - 1 - edge, 0x010101u << shift);
    AddWord(r.here - 1 - edge, 0x011001u << shift);
    AddWord(r.after - 1 - edge, 0x010101u << shift);
  };
  const std::size_t quarter = list.size() / 4;
  for (std::size_t i = 0; i < quarter; ++i)
    for (std::size_t k = 0; k < 4; ++k) count(list[i + k * quarter]);
  for (std::size_t i = 4 * quarter; i < list.size(); ++i) count(list[i]);
}

// WORDS: count as the step does rather than with eight increments and a
// marking pass.
template <bool WORDS>
void Floor(benchmark::State& state) {
  const Pattern& pattern = Patterns(static_cast<int>(state.range(0)));
  state.SetLabel(pattern.name);
  AllocateWorld();
  engineOutput = {nullptr, nullptr, nullptr, nullptr};
  // The lists the step goes through, recorded once.
  std::vector<std::vector<CellSlot>> lists;
  Place(pattern.cells);
  double cells = 0;
  for (int g = 0; g < pattern.generations; ++g) {
    lists.emplace_back();
    ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) { lists.back().push_back({x, y}); });
    cells += CurrentCount();
    StepGeneration();
  }
  for (GridBank* bank : world.banks) *bank = {};
  unsigned sink = 0;
  for (auto _ : state) {
    for (const std::vector<CellSlot>& list : lists) {
      if (WORDS) {
        CountByWords(list);
      } else {
        for (CellSlot c : list) {
          const Rows r = RowsOf(c);
          ++r.before[-1], ++r.before[0], ++r.before[1];
          ++r.here[-1], ++r.here[1];
          ++r.after[-1], ++r.after[0], ++r.after[1];
        }
        for (CellSlot c : list) *RowsOf(c).here |= 0x89;
      }
      for (CellSlot c : list) {
        const Rows r = RowsOf(c);
        for (std::uint8_t* row : {r.before, r.here, r.after})
          for (int dx = -1; dx <= 1; ++dx) {
            sink += row[dx];
            row[dx] = 0;
          }
      }
    }
    benchmark::DoNotOptimize(sink);
  }
  SetCounters(state, pattern.generations, cells);
  FreeWorld();
}

void BM_Floor(benchmark::State& state) { Floor<false>(state); }
void BM_FloorAsCounted(benchmark::State& state) { Floor<true>(state); }

}  // namespace

// On a shared machine the least of several repetitions
// (--benchmark_repetitions) is the figure least disturbed by other work.
double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BM_Step)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_StepDrawing)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_Floor)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_FloorAsCounted)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
