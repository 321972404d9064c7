#pragma once
// The figure record: the live cells of one pattern, read from a figure file
// and placed into the world. It lives here, beside the world, because the
// world places figures and the figure code fills them; neither includes the
// other's headers.

#include <cstdint>

constexpr int MAX_FIGURE_CELLS = 1000;

// One live cell of a figure: column counts to the right from 1, row counts
// downward from 1 (row 1 is the first pattern line of the file).
struct FigureCell {
  std::int16_t column;
  std::int16_t row;
};

// cells[1..count] are the figure's cells (cells[0] is never used); the figure
// lies inside the square of columns and rows 1..extent. The origin is the
// world position that column 0, row 0 maps to when the figure is placed.
struct Figure {
  FigureCell cells[MAX_FIGURE_CELLS + 1];
  std::int32_t count;
  std::uint16_t originX;
  std::uint16_t originY;
  std::uint8_t extent;
};
