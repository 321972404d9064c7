#pragma once
// Rotation and mirroring of a figure inside its square of columns and rows
// 1..extent. Each changes only the cells' column and row; count, extent and
// the origin stay as they are, and a cell inside the square stays inside it.

#include "engine/figure.h"

enum class MirrorDirection {
  Horizontal,  // columns: left and right swap
  Vertical,    // rows: top and bottom swap
};

// Turns the figure quarterTurns times by 90 degrees counter-clockwise as seen
// on the screen: each turn makes (column, row) (row, extent - column + 1).
// A value below 1 leaves the figure unchanged.
void RotateFigure(Figure& figure, int quarterTurns);

// Mirrors the figure's columns (Horizontal) or rows (Vertical) inside its
// square: the value v becomes extent - v + 1.
void MirrorFigure(Figure& figure, MirrorDirection direction);
