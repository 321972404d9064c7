#include "figures/transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;  // (column, row), in cell order

Figure MakeFigure(const Cells& cells, int extent) {
  Figure figure{};
  for (auto [column, row] : cells) {
    ++figure.count;
    // Count is raised first because cells are numbered from 1; slot 0 stays unused.
    figure.cells[figure.count] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
  }
  figure.extent = static_cast<std::uint8_t>(extent);
  figure.originX = 100;
  figure.originY = 200;
  return figure;
}

Cells CellsOf(const Figure& figure) {
  Cells cells;
  for (int i = 1; i <= figure.count; ++i) cells.emplace_back(figure.cells[i].column, figure.cells[i].row);
  return cells;
}

// A bar down the left side with a foot to the right at the bottom.
const Cells L_SHAPE = {{1, 1}, {1, 2}, {1, 3}, {2, 3}};
// A single line of three cells in row 1 of a square of side 3.
const Cells BAR = {{1, 1}, {2, 1}, {3, 1}};

void Horiz(Figure& f) { MirrorFigure(f, MirrorDirection::Horizontal); }
void Vert(Figure& f) { MirrorFigure(f, MirrorDirection::Vertical); }

struct TransformCase {
  const char* name;
  Cells cells;
  std::function<void(Figure&)> transform;
  Cells expected;
};

// In a square of side 3 one turn takes (column, row) to (row, 4 - column), a quarter turn
// counterclockwise with row 1 on top: (2, 3) goes to (3, 2). Mirrors replace the column or the row
// by 4 minus itself. The cases with -1 and 4 turns leave the figure as it was, and 5 turns equal
// one.
TEST(Transforms, Table) {
  // One case a line: name, figure, transform, expected cells.
  // clang-format off
  const TransformCase cases[] = {
      {"L turned once", L_SHAPE, [](Figure& f) { RotateFigure(f, 1); }, {{1, 3}, {2, 3}, {3, 3}, {3, 2}}},
      {"L turned twice", L_SHAPE, [](Figure& f) { RotateFigure(f, 2); }, {{3, 3}, {3, 2}, {3, 1}, {2, 1}}},
      {"L turned three times", L_SHAPE, [](Figure& f) { RotateFigure(f, 3); }, {{3, 1}, {2, 1}, {1, 1}, {1, 2}}},
      {"L mirrored horizontally", L_SHAPE, Horiz, {{3, 1}, {3, 2}, {3, 3}, {2, 3}}},
      {"L mirrored vertically", L_SHAPE, Vert, {{1, 3}, {1, 2}, {1, 1}, {2, 1}}},
      {"L both mirrors", L_SHAPE, [](Figure& f) { Horiz(f); Vert(f); }, {{3, 3}, {3, 2}, {3, 1}, {2, 1}}},
      {"L turned then mirrored", L_SHAPE, [](Figure& f) { RotateFigure(f, 1); Horiz(f); },
       {{3, 3}, {2, 3}, {1, 3}, {1, 2}}},
      {"L mirrored then turned", L_SHAPE, [](Figure& f) { Horiz(f); RotateFigure(f, 1); },
       {{1, 1}, {2, 1}, {3, 1}, {3, 2}}},
      {"bar turned once", BAR, [](Figure& f) { RotateFigure(f, 1); }, {{1, 3}, {1, 2}, {1, 1}}},
      {"bar mirrored vertically", BAR, Vert, {{1, 3}, {2, 3}, {3, 3}}},
      {"no turn", L_SHAPE, [](Figure& f) { RotateFigure(f, 0); }, L_SHAPE},
      {"negative turns", L_SHAPE, [](Figure& f) { RotateFigure(f, -1); }, L_SHAPE},
      {"four turns", L_SHAPE, [](Figure& f) { RotateFigure(f, 4); }, L_SHAPE},
      {"five turns", L_SHAPE, [](Figure& f) { RotateFigure(f, 5); }, {{1, 3}, {2, 3}, {3, 3}, {3, 2}}},
      {"mirror twice", L_SHAPE, [](Figure& f) { Horiz(f); Horiz(f); }, L_SHAPE},
      {"empty figure", {}, [](Figure& f) { RotateFigure(f, 3); Horiz(f); Vert(f); }, {}},
  };
  // clang-format on
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    Figure figure = MakeFigure(c.cells, 3);
    c.transform(figure);
    EXPECT_EQ(CellsOf(figure), c.expected);
    EXPECT_EQ(figure.count, static_cast<int>(c.cells.size()));
    EXPECT_EQ(figure.extent, 3);
    EXPECT_EQ(figure.originX, 100);
    EXPECT_EQ(figure.originY, 200);
  }
}

// On the largest square a half turn takes (column, row) to (256 - column,
// 256 - row), which stays inside it; both mirrors must do the same. The
// cells are not symmetric under it, so a transform that did nothing fails.
TEST(Transforms, BothMirrorsEqualHalfTurnAndKeepCellsInTheSquare) {
  Cells cells;
  for (int column = 1; column <= 255; column += 17) cells.emplace_back(column, 256 - column);
  cells.emplace_back(255, 255);
  Cells halfTurned;
  for (auto [column, row] : cells) halfTurned.emplace_back(256 - column, 256 - row);
  ASSERT_NE(halfTurned, cells);
  Figure mirrored = MakeFigure(cells, 255);
  Horiz(mirrored);
  Vert(mirrored);
  Figure turned = MakeFigure(cells, 255);
  RotateFigure(turned, 2);
  EXPECT_EQ(CellsOf(turned), halfTurned);
  EXPECT_EQ(CellsOf(mirrored), halfTurned);
}

}  // namespace
