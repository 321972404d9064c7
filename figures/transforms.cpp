#include "figures/transforms.h"

#include <cstdint>

namespace {

// extent + 1 - value, in 16 bits as the figure stores it.
std::int16_t Reflect(const Figure& figure, std::int16_t value) {
  return static_cast<std::int16_t>(figure.extent + 1 - value);
}

}  // namespace

void RotateFigure(Figure& figure, int quarterTurns) {
  if (quarterTurns < 1) return;
  // Four turns give every cell back its place, so only the remainder counts.
  for (int turn = 0; turn < quarterTurns % 4; ++turn) {
    for (int i = 1; i <= figure.count; ++i) {
      FigureCell& cell = figure.cells[i];
      cell = {cell.row, Reflect(figure, cell.column)};
    }
  }
}

void MirrorFigure(Figure& figure, MirrorDirection direction) {
  for (int i = 1; i <= figure.count; ++i) {
    FigureCell& cell = figure.cells[i];
    if (direction == MirrorDirection::Horizontal) {
      cell.column = Reflect(figure, cell.column);
    } else {
      cell.row = Reflect(figure, cell.row);
    }
  }
}
