// The world: placement, rebuilding, the border and the current list.

#include <cstring>
#include <memory>

#include "tests/engine/engine_fixture.h"

namespace {

// Takes a zeroed figure and fills cells from index 1, since the count is incremented before it is
// used as an index; cells[0] stays zero. The memset must come first because count starts from the
// zero it leaves. Nothing checks the list's length, so it must fit the record.
std::unique_ptr<Figure> MakeFigure(std::uint16_t originX, std::uint16_t originY,
                                   std::initializer_list<FigureCell> cells) {
  auto figure = std::make_unique<Figure>();
  std::memset(figure.get(), 0, sizeof(Figure));
  figure->originX = originX;
  figure->originY = originY;
  for (FigureCell c : cells) figure->cells[++figure->count] = c;
  return figure;
}

// Every grid byte that is not 0x00, with its position.
struct Byte {
  std::uint16_t x, y;
  std::uint8_t value;
  bool operator==(const Byte&) const = default;
};

// Scans by ascending y, then ascending x, so expected lists have to be written in that order
// whatever order the cells were placed in.
std::vector<Byte> NonZeroBytes() {
  std::vector<Byte> bytes;
  for (std::uint16_t y = 0; y < GRID_ROWS; ++y)
    for (std::uint16_t x = 0; x < GRID_COLUMNS; ++x)
      if (CellByte(x, y) != 0) bytes.push_back({x, y, CellByte(x, y)});
  return bytes;
}

// A copy of everything that makes up the world, to show that nothing changed.
struct Snapshot {
  std::vector<std::uint8_t> grid;
  // Slots 1 to MAX_CELLS span the low and the high list alike, stale slots included, so even a
  // write outside the current list shows up as a difference.
  std::vector<CellSlot> slots;
  std::uint16_t lowCount, highStart;
  std::uint32_t generation;
  static Snapshot Take() {
    Snapshot s{{}, Slots(1, MAX_CELLS), world.lowCount, world.highStart, world.generation};
    // The banks are separate objects reached through pointers, so their bytes are copied bank by
    // bank; copying the pointers would compare equal whatever the grid held.
    for (GridBank* bank : world.banks) {
      auto* bytes = reinterpret_cast<std::uint8_t*>(bank);
      s.grid.insert(s.grid.end(), bytes, bytes + sizeof(GridBank));
    }
    return s;
  }
  bool operator==(const Snapshot&) const = default;
};

using WorldTest = EngineTest;

TEST_F(WorldTest, InitPlacesTheFigureAndNothingElse) {
  // The row is subtracted from the origin: cell {1, 1} lands at (255 + 1, 223 - 1) = (256, 222).
  auto figure = MakeFigure(255, 223, {{1, 1}, {2, 1}, {3, 1}});
  ASSERT_TRUE(PlaceFigure(*figure, true));
  EXPECT_EQ(world.lowCount, 3);
  EXPECT_EQ(Slots(1, 3), (std::vector<CellSlot>{{256, 222}, {257, 222}, {258, 222}}));
  EXPECT_EQ(world.generation, 0u);
  EXPECT_EQ(NonZeroBytes(), (std::vector<Byte>{{256, 222, 0x80}, {257, 222, 0x80}, {258, 222, 0x80}}));
  EXPECT_TRUE(recorder.Draws().empty());
}

struct PlacementCase {
  const char* what;
  std::uint16_t originX, originY;
  FigureCell cell;
  bool placed;
  // Read only when placed is true; the cases that are left out leave it empty.
  CellSlot at;
};

TEST_F(WorldTest, FigureCellsLandAtOriginPlusColumnMinusRowOrAreLeftOut) {
  // Usable positions are x 1 to 510 and y 1 to 446. Sums wrap at 65536 before that check: 65531 +
  // 10 gives 5, and 65535 - (-10) gives 9. The border cases land exactly on x = 0, x = 511, y = 0
  // and y = 447.
  const PlacementCase cases[] = {
      {"column to the right, row downward", 100, 50, {2, 1}, true, {102, 49}},
      {"coordinates wrap as 16 bits", 65531, 50, {10, 1}, true, {5, 49}},
      {"row wraps below zero and back", 10, 65535, {0, -10}, true, {10, 9}},
      {"lowest usable corner", 0, 2, {1, 1}, true, {1, 1}},
      {"highest usable corner", 500, 450, {10, 4}, true, {510, 446}},
      {"left border", 0, 50, {0, 1}, false, {}},
      {"right border", 500, 50, {11, 1}, false, {}},
      {"bottom border", 10, 1, {0, 1}, false, {}},
      {"top border", 10, 448, {0, 1}, false, {}},
      {"far outside", 1000, 1000, {1, 1}, false, {}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto figure = MakeFigure(c.originX, c.originY, {c.cell});
    // Placement succeeds even when the only cell is left out. Passing true starts from an empty
    // world, so no case sees the cell of the one before.
    ASSERT_TRUE(PlaceFigure(*figure, true));
    if (c.placed) {
      ASSERT_EQ(world.lowCount, 1);
      EXPECT_EQ(world.slots[1], c.at);
      EXPECT_EQ(NonZeroBytes(), (std::vector<Byte>{{c.at.x, c.at.y, 0x80}}));
    } else {
      EXPECT_EQ(world.lowCount, 0);
      EXPECT_TRUE(NonZeroBytes().empty());
    }
  }
}

TEST_F(WorldTest, AddAtEvenGenerationAppendsAndRestartsTheCount) {
  SetLowList({{10, 10}, {11, 10}, {12, 10}});
  StepGeneration();
  // The second step turns the blinker back and writes it to the low list, in slots 1 to 3 in its
  // first order. The figure's cells therefore follow in slots 4 and 5.
  StepGeneration();
  ASSERT_EQ(world.generation, 2u);
  auto figure = MakeFigure(100, 100, {{1, 1}, {2, 2}});
  ASSERT_TRUE(PlaceFigure(*figure, false));
  EXPECT_EQ(world.generation, 0u);
  EXPECT_EQ(Slots(1, world.lowCount),
            (std::vector<CellSlot>{{10, 10}, {11, 10}, {12, 10}, {101, 99}, {102, 98}}));
}

TEST_F(WorldTest, AddAtOddGenerationKeepsOnlyTheCurrentCellsThenTheFigure) {
  SetLowList({{10, 10}, {11, 10}, {12, 10}});
  StepGeneration();
  // The current cells now sit in slots 3998 to 4000 of the high list. Generation 0 reads the low
  // list, so the Add has to bring them to slots 1 to 3, in ascending slot order, before the
  // figure's cell.
  ASSERT_EQ(world.highStart, 3998);
  auto figure = MakeFigure(100, 100, {{1, 1}});
  ASSERT_TRUE(PlaceFigure(*figure, false));
  EXPECT_EQ(world.generation, 0u);
  EXPECT_EQ(Slots(1, world.lowCount), (std::vector<CellSlot>{{11, 11}, {11, 10}, {11, 9}, {101, 99}}));
  // The step left border markers and markers where cells died; only live bytes may remain, which
  // shows that the grid was rebuilt.
  EXPECT_EQ(NonZeroBytes(),
            (std::vector<Byte>{{11, 9, 0x80}, {11, 10, 0x80}, {11, 11, 0x80}, {101, 99, 0x80}}));
}

TEST_F(WorldTest, AddedCellsAlreadyAliveAreNotAddedAgain) {
  auto first = MakeFigure(100, 100, {{1, 1}, {2, 1}});
  ASSERT_TRUE(PlaceFigure(*first, true));
  // Columns 2 and 1 are already alive and column 3 comes twice, so just (103, 99) joins, once.
  auto second = MakeFigure(100, 100, {{2, 1}, {3, 1}, {3, 1}, {1, 1}});
  ASSERT_TRUE(PlaceFigure(*second, false));
  EXPECT_EQ(Slots(1, world.lowCount), (std::vector<CellSlot>{{101, 99}, {102, 99}, {103, 99}}));
}

TEST_F(WorldTest, InitWithAnEmptyFigureEmptiesTheWorld) {
  SetLowList({{10, 10}, {11, 10}, {12, 10}});
  // The step leaves a high list and a marked border behind, so there is more than the low list to
  // clear.
  StepGeneration();
  auto empty = MakeFigure(255, 223, {});
  ASSERT_TRUE(PlaceFigure(*empty, true));
  EXPECT_EQ(CurrentCount(), 0u);
  EXPECT_EQ(world.generation, 0u);
  EXPECT_TRUE(NonZeroBytes().empty());
}

TEST_F(WorldTest, AFigureWithANegativeCountHasNoCells) {
  auto figure = MakeFigure(100, 100, {{1, 1}});
  figure->count = -5;
  ASSERT_TRUE(PlaceFigure(*figure, true));
  EXPECT_EQ(CurrentCount(), 0u);
}

TEST_F(WorldTest, ACountBeyondTheRecordReadsOnlyTheRecordsCells) {
  auto figure = MakeFigure(0, 0, {});
  // Gives the cells distinct positions inside the world, so none is dropped as a duplicate or
  // clipped: with origin (0, 0), i = 1 lands at (2, 1) and i = 500 at (1, 2). The final count then
  // equals the number of cells read.
  for (int i = 1; i <= MAX_FIGURE_CELLS; ++i)
    figure->cells[i] = {static_cast<std::int16_t>(1 + i % 500), static_cast<std::int16_t>(-1 - i / 500)};
  figure->count = MAX_FIGURE_CELLS + 500;
  ASSERT_TRUE(PlaceFigure(*figure, true));
  EXPECT_EQ(CurrentCount(), std::uint32_t{MAX_FIGURE_CELLS});
}

TEST_F(WorldTest, APlacementBeyondCapacityChangesNothing) {
  // A full world at an odd generation, so that the refused Add would also
  // have had to move the high list.
  std::vector<CellSlot> cells = Blocks(999);
  cells.push_back({300, 300});
  cells.push_back({301, 300});
  cells.push_back({300, 301});  // becomes a block: 4000 cells
  SetLowList(cells);
  StepGeneration();
  // With 4000 cells the high list starts at slot 1 and fills the whole array, so capacity must be
  // checked before anything is moved or rebuilt.
  ASSERT_EQ(CurrentCount(), 4000u);
  const Snapshot before = Snapshot::Take();
  auto figure = MakeFigure(400, 400, {{1, 1}});
  EXPECT_FALSE(PlaceFigure(*figure, false));
  EXPECT_TRUE(Snapshot::Take() == before);
}

TEST_F(WorldTest, CapacityCountsOnlyTheCellsThatJoin) {
  SetLowList(Blocks(999));  // 3996 cells
  // Four new cells fit exactly; the duplicate and the clipped cell do not count.
  auto figure = MakeFigure(400, 400, {{1, 1}, {2, 1}, {1, 1}, {3, 1}, {4, 1}, {200, 1}});
  ASSERT_TRUE(PlaceFigure(*figure, false));
  EXPECT_EQ(CurrentCount(), 4000u);
  auto one = MakeFigure(400, 400, {{5, 1}});
  EXPECT_FALSE(PlaceFigure(*one, false));
  EXPECT_EQ(CurrentCount(), 4000u);
  // Accepted although the world is full, because the cell is already alive and needs no slot.
  auto again = MakeFigure(400, 400, {{1, 1}});
  EXPECT_TRUE(PlaceFigure(*again, false));
}

// A list of world cells, as quilby-run places a pattern larger than a figure:
// the rules of a figure's placement, with more cells than a figure holds.
TEST_F(WorldTest, PlacedCellsFollowTheFiguresRules) {
  std::vector<CellSlot> cells = Blocks(999);  // 3996, more than a figure holds
  ASSERT_TRUE(PlaceCells(programEngine, cells.data(), cells.size(), true));
  EXPECT_EQ(Slots(1, 3996), cells);
  EXPECT_EQ(world.generation, 0u);
  // Added at an odd generation: a cell already alive, one outside the world
  // and a repeated one join once or not at all; four new ones fill the world.
  StepGeneration();
  // The step left the 3996 block cells in slots 5 to 4000. The Add brings them down to 1 to 3996,
  // which leaves 3997 to 4000 for the new cells in the order given.
  const std::vector<CellSlot> more = {{2, 2},     {0, 5},     {400, 400}, {400, 400},
                                      {401, 400}, {402, 400}, {403, 400}};
  ASSERT_TRUE(PlaceCells(programEngine, more.data(), more.size(), false));
  EXPECT_EQ(CurrentCount(), 4000u);
  EXPECT_EQ(Slots(3997, 4000), (std::vector<CellSlot>{{400, 400}, {401, 400}, {402, 400}, {403, 400}}));
  const Snapshot before = Snapshot::Take();
  const CellSlot one = {404, 400};
  EXPECT_FALSE(PlaceCells(programEngine, &one, 1, false));
  EXPECT_TRUE(Snapshot::Take() == before);
}

TEST_F(WorldTest, CurrentCountAndOrderFollowTheParity) {
  // At an even generation the walk goes from slot lowCount down to 1, newest entry first.
  SetLowList({{1, 1}, {2, 1}, {3, 1}});
  std::vector<CellSlot> seen;
  auto visit = [&](std::uint16_t x, std::uint16_t y) { seen.push_back({x, y}); };
  ForEachCurrentCell(visit);
  EXPECT_EQ(CurrentCount(), 3u);
  EXPECT_EQ(seen, (std::vector<CellSlot>{{3, 1}, {2, 1}, {1, 1}}));

  // The fields are set by hand to test the odd case without a step. The high list is written
  // downward from slot 4000, so walking up from highStart is again newest first, and its length is
  // 4001 - highStart = 3.
  world.generation = 1;
  world.highStart = 3998;
  world.slots[3998] = {7, 7};
  world.slots[3999] = {8, 8};
  world.slots[4000] = {9, 9};
  seen.clear();
  ForEachCurrentCell(visit);
  EXPECT_EQ(CurrentCount(), 3u);
  EXPECT_EQ(seen, (std::vector<CellSlot>{{7, 7}, {8, 8}, {9, 9}}));

  // One past the last slot is how an empty high list is expressed.
  world.highStart = 4001;
  seen.clear();
  ForEachCurrentCell(visit);
  EXPECT_EQ(CurrentCount(), 0u);
  EXPECT_TRUE(seen.empty());
}

TEST_F(WorldTest, MarkBorderWritesTheBorderOnly) {
  for (std::uint16_t y = 0; y < GRID_ROWS; ++y)
    for (std::uint16_t x = 0; x < GRID_COLUMNS; ++x) CellByte(x, y) = static_cast<std::uint8_t>(x * 7 + y);
  MarkBorder();
  for (std::uint16_t y = 0; y < GRID_ROWS; ++y) {
    for (std::uint16_t x = 0; x < GRID_COLUMNS; ++x) {
      const bool border = x == 0 || x == GRID_COLUMNS - 1 || y == 0 || y == GRID_ROWS - 1;
      ASSERT_EQ(CellByte(x, y), border ? CELL_MARKER : static_cast<std::uint8_t>(x * 7 + y))
          << "at (" << x << ", " << y << ")";
    }
  }
}

TEST_F(WorldTest, CellByteFollowsTheBanks) {
  // Comparing addresses shows that CellByte refers to the grid byte itself, which the tests rely
  // on when they write through it. Row y lies in bank y / 64 at row y % 64, so 447 is row 63 of
  // bank 6.
  EXPECT_EQ(&CellByte(5, 0), &world.banks[0]->rows[0][5]);
  EXPECT_EQ(&CellByte(5, 63), &world.banks[0]->rows[63][5]);
  EXPECT_EQ(&CellByte(5, 64), &world.banks[1]->rows[0][5]);
  EXPECT_EQ(&CellByte(511, 447), &world.banks[6]->rows[63][511]);
}

}  // namespace
