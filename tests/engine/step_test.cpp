// The generation step: the worked blinker, the edge cases, overflow and the
// two lists running into each other.

#include <algorithm>
#include <random>

#include "tests/engine/engine_fixture.h"
#include "tests/engine/literal_model.h"

namespace {

using StepTest = EngineTest;

TEST_F(StepTest, BlinkerCountsAsDescribed) {
  SetLowList({{10, 20}, {11, 20}, {12, 20}});
  CountNeighbours();
  const std::uint8_t outer[] = {1, 2, 3, 2, 1};
  for (std::uint16_t x = 9; x <= 13; ++x) {
    EXPECT_EQ(CellByte(x, 19), outer[x - 9]) << x;
    EXPECT_EQ(CellByte(x, 21), outer[x - 9]) << x;
  }
  EXPECT_EQ(CellByte(9, 20), 1);
  EXPECT_EQ(CellByte(10, 20), 0x89);
  EXPECT_EQ(CellByte(11, 20), 0x8B);
  EXPECT_EQ(CellByte(12, 20), 0x89);
  EXPECT_EQ(CellByte(13, 20), 1);
}

TEST_F(StepTest, BlinkerDrawsAndFillsSlotsInTheDescribedOrder) {
  SetLowList({{10, 20}, {11, 20}, {12, 20}});
  StepGeneration();
  EXPECT_EQ(recorder.Draws(),
            (std::vector<Draw>{{11, 19, FORE}, {12, 20, BACK}, {11, 21, FORE}, {10, 20, BACK}}));
  EXPECT_EQ(world.highStart, 3998);
  EXPECT_EQ(world.generation, 1u);
  EXPECT_EQ(Slots(3998, 4000), (std::vector<CellSlot>{{11, 21}, {11, 20}, {11, 19}}));
  for (std::uint16_t x = 9; x <= 13; ++x) {
    EXPECT_EQ(CellByte(x, 19), x == 11 ? 0x80 : 0x00) << x;
    EXPECT_EQ(CellByte(x, 21), x == 11 ? 0x80 : 0x00) << x;
  }
  EXPECT_EQ(CellByte(10, 20), CELL_MARKER);
  EXPECT_EQ(CellByte(11, 20), CELL_LIVE);
  EXPECT_EQ(CellByte(12, 20), CELL_MARKER);

  recorder.ClearEvents();
  StepGeneration();
  EXPECT_EQ(recorder.Draws(),
            (std::vector<Draw>{{10, 20, FORE}, {12, 20, FORE}, {11, 21, BACK}, {11, 19, BACK}}));
  EXPECT_EQ(world.lowCount, 3);
  EXPECT_EQ(world.generation, 2u);
  EXPECT_EQ(Slots(1, 3), (std::vector<CellSlot>{{10, 20}, {11, 20}, {12, 20}}));
}

TEST_F(StepTest, AnEmptyWorldOnlyRewritesTheBorder) {
  SetLowList({});
  for (std::uint32_t generation : {0u, 1u}) {
    SCOPED_TRACE(generation);
    world.generation = generation;
    StepGeneration();
    EXPECT_EQ(world.generation, generation + 1);
    EXPECT_EQ(CurrentCount(), 0u);
    EXPECT_EQ(generation == 0 ? world.highStart : world.lowCount, generation == 0 ? 4001 : 0);
    for (std::uint16_t y = 0; y < GRID_ROWS; ++y)
      for (std::uint16_t x = 0; x < GRID_COLUMNS; ++x) {
        const bool border = x == 0 || x == GRID_COLUMNS - 1 || y == 0 || y == GRID_ROWS - 1;
        ASSERT_EQ(CellByte(x, y), border ? CELL_MARKER : 0);
      }
  }
  EXPECT_TRUE(recorder.Draws().empty());
  EXPECT_EQ(recorder.Count(Kind::Overflow), 0);
}

TEST_F(StepTest, ALonelyCellDiesDrawnOnce) {
  SetLowList({{200, 100}});
  StepGeneration();
  EXPECT_EQ(recorder.Draws(), (std::vector<Draw>{{200, 100, BACK}}));
  EXPECT_EQ(CurrentCount(), 0u);
  EXPECT_EQ(CellByte(200, 100), CELL_MARKER);
}

TEST_F(StepTest, ABlockSurvivesUndrawnInBlockOrder) {
  SetLowList({{10, 10}, {11, 10}, {10, 11}, {11, 11}});
  StepGeneration();
  EXPECT_TRUE(recorder.Draws().empty());
  EXPECT_EQ(world.highStart, 3997);
  EXPECT_EQ(Slots(3997, 4000), (std::vector<CellSlot>{{11, 11}, {10, 11}, {11, 10}, {10, 10}}));
}

TEST_F(StepTest, NoCellIsBornOnTheBorder) {
  SetLowList({{1, 10}, {1, 11}, {1, 12}});
  StepGeneration();
  std::vector<CellSlot> now = CurrentInWrittenOrder();
  std::sort(now.begin(), now.end(), [](CellSlot a, CellSlot b) { return a.x < b.x; });
  EXPECT_EQ(now, (std::vector<CellSlot>{{1, 11}, {2, 11}}));
  EXPECT_EQ(CellByte(0, 11), CELL_MARKER);
  StepGeneration();
  EXPECT_EQ(CurrentCount(), 0u);
}

// A vertical blinker centred on each side of every bank boundary, and at the
// top and bottom of the usable area, must turn horizontal and back.
TEST_F(StepTest, BlinkersOscillateAcrossBankBoundaries) {
  std::vector<std::uint16_t> centres = {2, 445};
  for (int bank = 1; bank < BANK_COUNT; ++bank) {
    centres.push_back(static_cast<std::uint16_t>(64 * bank - 1));
    centres.push_back(static_cast<std::uint16_t>(64 * bank));
  }
  for (std::uint16_t y : centres) {
    for (std::uint16_t x : {std::uint16_t{2}, std::uint16_t{255}, std::uint16_t{509}}) {
      SCOPED_TRACE(testing::Message() << "centre (" << x << ", " << y << ")");
      const std::vector<CellSlot> vertical = {
          {x, static_cast<std::uint16_t>(y - 1)}, {x, y}, {x, static_cast<std::uint16_t>(y + 1)}};
      SetLowList(vertical);
      StepGeneration();
      std::vector<CellSlot> now = CurrentInWrittenOrder();
      std::sort(now.begin(), now.end(), [](CellSlot a, CellSlot b) { return a.x < b.x; });
      EXPECT_EQ(now,
                (std::vector<CellSlot>{
                    {static_cast<std::uint16_t>(x - 1), y}, {x, y}, {static_cast<std::uint16_t>(x + 1), y}}));
      StepGeneration();
      EXPECT_EQ(CurrentInWrittenOrder(), vertical);
    }
  }
}

// Still blocks, growing R-pentominoes (5, 6, 7, 9 cells in their first
// generations), steady blinkers and L shapes of three that become blocks,
// all far apart: a world whose population is known for a few generations.
std::vector<CellSlot> Scene(int blocks, int rPentominoes, int blinkers, int ls) {
  std::vector<CellSlot> cells = Blocks(blocks);
  auto add = [&](int x, int y) {
    cells.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
  };
  for (int i = 0; i < rPentominoes; ++i) {
    const int x = 200 + 60 * i, y = 300;
    add(x + 1, y), add(x + 2, y), add(x, y + 1), add(x + 1, y + 1), add(x + 1, y + 2);
  }
  for (int i = 0; i < blinkers; ++i) add(200 + 20 * i, 200), add(201 + 20 * i, 200), add(202 + 20 * i, 200);
  for (int i = 0; i < ls; ++i) add(200 + 20 * i, 400), add(201 + 20 * i, 400), add(200 + 20 * i, 401);
  return cells;
}

struct CapacityCase {
  const char* what;
  std::vector<CellSlot> cells;
  int generations;       // steps to run
  bool lastOverflows;    // whether the last of them overflows
  std::uint32_t counts;  // population after the last step, when it fits
};

TEST_F(StepTest, GenerationsUpToTheCapacityFitAndTheNextOverflowsOnce) {
  const CapacityCase cases[] = {
      {"4000 still cells, even and odd steps", Scene(1000, 0, 0, 0), 3, false, 4000},
      {"growing to 4000 in an even step", Scene(998, 0, 0, 2), 1, false, 4000},
      {"growing to 4000 in an odd step", Scene(996, 1, 3, 0), 2, false, 4000},
      {"growing to 4001 in an even step", Scene(998, 1, 1, 0), 1, true, 0},
      {"growing to 4001 in an odd step", Scene(997, 1, 2, 0), 2, true, 0},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.cells.size(), std::size_t{MAX_CELLS});
    SetLowList(c.cells);
    LiteralModel model(c.cells);
    for (int generation = 1; generation <= c.generations; ++generation) {
      SCOPED_TRACE(generation);
      const LiteralModel::Step step = ExpectSameStep(model);
      ASSERT_EQ(step.overflowed, c.lastOverflows && generation == c.generations);
      EXPECT_EQ(world.generation, static_cast<std::uint32_t>(generation));
    }
    EXPECT_EQ(CurrentCount(), c.counts);
    // An emptied world goes on stepping quietly.
    recorder.Reset();
    StepGeneration();
    if (c.lastOverflows) {
      EXPECT_TRUE(recorder.Draws().empty());
      EXPECT_EQ(recorder.Count(Kind::Overflow), 0);
      EXPECT_EQ(CurrentCount(), 0u);
    }
  }
}

// A soup against the right border, across the first bank boundary.
std::vector<CellSlot> BorderSoup() {
  std::mt19937 random(7);
  std::bernoulli_distribution live(0.4);
  std::vector<CellSlot> cells;
  for (std::uint16_t y = 40; y < 90; ++y)
    for (std::uint16_t x = 480; x <= 510; ++x)
      if (live(random)) cells.push_back({x, y});
  return cells;
}

// The step's named operations, put together as the step is described, give
// the model's step, and so the step StepGeneration takes.
TEST_F(StepTest, TheNamedOperationsStepLikeTheModel) {
  const std::pair<const char*, StepBy> ways[] = {
      {"the two passes", StepBy::Passes}, {"ResolveBlock", StepBy::Blocks}, {"ResolveCell", StepBy::Cells}};
  for (const auto& [what, by] : ways) {
    SCOPED_TRACE(what);
    const std::vector<CellSlot> cells = BorderSoup();
    SetLowList(cells);
    LiteralModel model(cells);
    for (int generation = 0; generation < 40 && !HasFailure(); ++generation) ExpectSameStep(model, by);
    EXPECT_GT(CurrentCount(), 20u);
    // What the pieces left behind steps on as a whole step would.
    for (int generation = 0; generation < 4 && !HasFailure(); ++generation) ExpectSameStep(model);
  }
}

// Every neighbour byte gains exactly 1 per call, where the word that adds
// them is shifted (the last usable column), next to the border and across
// the boundaries between banks; overlapping neighbourhoods add up.
TEST_F(StepTest, IncrementNeighboursAddsOneToEachNeighbourLikeTheModel) {
  const std::vector<CellSlot> cells = {{1, 1},     {510, 1},   {1, 446},  {510, 446}, {509, 200},
                                       {510, 200}, {510, 201}, {255, 63}, {256, 64},  {255, 64},
                                       {100, 127}, {100, 128}, {2, 320},  {3, 320},   {300, 300}};
  SetLowList(cells);
  LiteralModel model(cells);
  for (CellSlot c : cells) {
    IncrementNeighbours(c.x, c.y);
    model.Increment(c);
  }
  EXPECT_TRUE(model.SameGrid());
  IncrementNeighbours(300, 300);
  EXPECT_FALSE(model.SameGrid());
  model.Increment({300, 300});
  EXPECT_TRUE(model.SameGrid());
}

TEST_F(StepTest, AStepHandsItsDrawsOverInOneBatchAndAStillWorldMakesNone) {
  engineOutput = {nullptr, RecordOverflow, RecordStatus, RecordDraws};
  SetLowList({{10, 20}, {11, 20}, {12, 20}, {100, 100}, {101, 100}, {100, 101}, {101, 101}});
  StepGeneration();
  EXPECT_EQ(recorder.Batches(), 1);
  EXPECT_EQ(recorder.Draws(),
            (std::vector<Draw>{{11, 19, FORE}, {12, 20, BACK}, {11, 21, FORE}, {10, 20, BACK}}));
  // An L of three becomes a block: one birth, in the colour of the moment.
  recorder.Reset();
  foreColour = 9;
  SetLowList({{200, 200}, {201, 200}, {200, 201}});
  StepGeneration();
  EXPECT_EQ(recorder.Batches(), 1);
  EXPECT_EQ(recorder.Draws(), (std::vector<Draw>{{201, 201, 9}}));
  recorder.Reset();
  StepGeneration();
  EXPECT_EQ(recorder.Batches(), 0);
  EXPECT_EQ(CurrentCount(), 4u);
}

TEST_F(StepTest, ANullDrawCellDrawsNothingAndStepsTheSame) {
  SetLowList({{10, 20}, {11, 20}, {12, 20}});
  engineOutput.DrawCell = nullptr;
  StepGeneration();
  EXPECT_EQ(Slots(3998, 4000), (std::vector<CellSlot>{{11, 21}, {11, 20}, {11, 19}}));
  EXPECT_TRUE(recorder.Draws().empty());
}

}  // namespace
