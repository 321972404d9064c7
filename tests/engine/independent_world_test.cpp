// A world of its own beside the program's: stepped and placed through the
// engine's world-taking operations, it gives exactly what the program's world
// gives (grid bytes, slot order, draw order, overflow), and it shares nothing
// with the program's world or with another one, also on two threads at once.

#include "engine/independent_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

// The independent world's draws, kept apart from the program's recorder.
std::vector<Draw> otherDraws;
int otherOverflows = 0;
void RecordOtherDraws(const CellDraw* draws, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) otherDraws.push_back({draws[i].x, draws[i].y, draws[i].colour});
}
void RecordOtherOverflow() { ++otherOverflows; }

std::vector<CellSlot> Soup(int left, int bottom, int width, int height, double density, unsigned seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution live(density);
  std::vector<CellSlot> cells;
  for (int y = bottom; y < bottom + height; ++y)
    for (int x = left; x < left + width; ++x)
      if (live(random)) cells.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
  std::shuffle(cells.begin(), cells.end(), random);
  if (cells.size() > MAX_CELLS) cells.resize(MAX_CELLS);
  return cells;
}

void SetLowList(IndependentWorld& other, const std::vector<CellSlot>& cells) {
  World& w = other.world();
  w.lowCount = static_cast<std::uint16_t>(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) w.slots[i + 1] = cells[i];
  w.highStart = MAX_CELLS + 1;
  RebuildGrid(other.engine());
}

bool SameGrid(const World& a, const World& b) {
  for (int bank = 0; bank < BANK_COUNT; ++bank)
    if (std::memcmp(a.banks[bank], b.banks[bank], sizeof(GridBank)) != 0) return false;
  return true;
}

std::vector<CellSlot> Current(const World& w) {
  std::vector<CellSlot> cells;
  ForEachCurrentCell(w, [&](std::uint16_t x, std::uint16_t y) { cells.push_back({x, y}); });
  return cells;
}

class IndependentWorldTest : public EngineTest {};

// Soups in the middle, against the edges and crowded enough that the lists
// meet and some generations overflow, stepped in both worlds side by side.
TEST_F(IndependentWorldTest, StepsExactlyAsTheProgramsWorld) {
  struct Case {
    int left, bottom, width, height;
    double density;
  };
  const Case cases[] = {
      {200, 180, 60, 60, 0.3}, {1, 1, 40, 40, 0.4},       {471, 407, 40, 40, 0.4},
      {1, 61, 510, 6, 0.3},    {150, 150, 140, 130, 0.2}, {180, 140, 90, 90, 0.45},
  };
  IndependentWorld other;
  other.output() = {nullptr, RecordOtherOverflow, nullptr, RecordOtherDraws};
  other.SetColours(FORE, BACK);
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(testing::Message() << "case " << c);
    const std::vector<CellSlot> cells = Soup(k.left, k.bottom, k.width, k.height, k.density, 17 + c);
    ::SetLowList(cells);
    SetLowList(other, cells);
    otherOverflows = 0;
    for (int generation = 1; generation <= 200; ++generation) {
      SCOPED_TRACE(generation);
      recorder.ClearEvents();
      otherDraws.clear();
      StepGeneration();
      const bool fits = StepGeneration(other.engine());
      ASSERT_EQ(other.world().generation, world.generation);
      ASSERT_EQ(Current(other.world()), Current(world));
      ASSERT_TRUE(SameGrid(other.world(), world));
      ASSERT_EQ(otherDraws, recorder.Draws());
      ASSERT_EQ(!fits, recorder.Count(Kind::Overflow) == 1);
      ASSERT_EQ(otherOverflows, recorder.Count(Kind::Overflow));
      if (!fits) break;
    }
  }
}

// A placement in one world leaves the program's world as it was, and one
// past the limit leaves the world it was meant for as it was.
TEST_F(IndependentWorldTest, PlacesWithoutTouchingTheProgramsWorld) {
  ::SetLowList({{10, 20}, {11, 20}, {12, 20}});
  IndependentWorld other;
  auto figure = std::make_unique<Figure>();
  figure->count = 3;
  figure->extent = 3;
  figure->originX = 100;
  figure->originY = 100;
  figure->cells[1] = {1, 1}, figure->cells[2] = {2, 2}, figure->cells[3] = {3, 2};
  ASSERT_TRUE(PlaceFigure(other.engine(), *figure, true));
  EXPECT_EQ(Current(other.world()), (std::vector<CellSlot>{{103, 98}, {102, 98}, {101, 99}}));
  EXPECT_EQ(Current(world), (std::vector<CellSlot>{{12, 20}, {11, 20}, {10, 20}}));

  SetLowList(other, Soup(1, 1, 200, 100, 0.2, 5));
  const std::uint32_t before = CurrentCount(other.world());
  figure->count = MAX_FIGURE_CELLS;
  for (int i = 1; i <= MAX_FIGURE_CELLS; ++i)
    figure->cells[i] = {static_cast<std::int16_t>(1 + i % 200), static_cast<std::int16_t>(1 + i / 200)};
  figure->originY = 300;
  EXPECT_FALSE(PlaceFigure(other.engine(), *figure, false));
  EXPECT_EQ(CurrentCount(other.world()), before);
}

// Two worlds stepped at the same time on two threads end where each ends
// stepped alone in the program's world.
TEST_F(IndependentWorldTest, TwoWorldsStepOnTwoThreadsAtOnce) {
  const std::vector<CellSlot> soups[2] = {Soup(100, 100, 80, 80, 0.3, 1), Soup(300, 250, 80, 80, 0.3, 2)};
  std::vector<CellSlot> alone[2];
  constexpr int GENERATIONS = 500;
  for (int k = 0; k < 2; ++k) {
    ::SetLowList(soups[k]);
    for (int g = 0; g < GENERATIONS; ++g) StepGeneration();
    alone[k] = Current(world);
  }
  IndependentWorld worlds[2];
  for (int k = 0; k < 2; ++k) SetLowList(worlds[k], soups[k]);
  std::thread threads[2];
  for (int k = 0; k < 2; ++k)
    threads[k] = std::thread([&worlds, k] {
      for (int g = 0; g < GENERATIONS; ++g) (void)StepGeneration(worlds[k].engine());
    });
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Current(worlds[k].world()), alone[k]) << k;
}

}  // namespace
