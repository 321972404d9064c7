// The figure loader on arbitrary file contents: it must never write outside
// the figure, and what it returns must keep the loader's promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "figures/loader.h"
#include "figures/transforms.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckInSquare(const Figure& figure) {
  for (int i = 1; i <= figure.count; ++i) {
    Check(figure.cells[i].column >= 1 && figure.cells[i].column <= figure.extent);
    Check(figure.cells[i].row >= 1 && figure.cells[i].row <= figure.extent);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reader = std::make_unique<TextReader>();
  auto figure = std::make_unique<Figure>();
  // The first byte picks how many bytes the reader takes at a time, so that
  // lines, CR LF pairs and 0x1A bytes fall across block boundaries.
  if (size == 0) return 0;
  std::size_t blockSize = 1 + data[0] % 64;
  ++data, --size;
  OpenTextMemory(*reader, data, size, blockSize);
  FigureResult result = ReadFigure(*reader, *figure);
  CloseText(*reader);

  // The blocks must not change what is read.
  auto whole = std::make_unique<Figure>();
  OpenTextMemory(*reader, data, size);
  Check(ReadFigure(*reader, *whole) == result);
  CloseText(*reader);
  Check(whole->count == figure->count && whole->extent == figure->extent);
  for (int i = 1; i <= figure->count; ++i) {
    Check(whole->cells[i].column == figure->cells[i].column && whole->cells[i].row == figure->cells[i].row);
  }

  Check(result == FigureResult::Done || result == FigureResult::FigureTooLarge);
  Check(figure->count >= 0 && figure->count <= MAX_FIGURE_CELLS);
  if (result != FigureResult::Done) {
    Check(figure->count == 0 && figure->extent == 0);
    return 0;
  }
  CheckInSquare(*figure);
  // File order: row by row, left to right within a row, no cell twice.
  for (int i = 2; i <= figure->count; ++i) {
    const FigureCell& a = figure->cells[i - 1];
    const FigureCell& b = figure->cells[i];
    Check(a.row < b.row || (a.row == b.row && a.column < b.column));
  }
  // The transforms keep every cell inside the square.
  RotateFigure(*figure, size % 4);
  MirrorFigure(*figure, MirrorDirection::Horizontal);
  MirrorFigure(*figure, MirrorDirection::Vertical);
  CheckInSquare(*figure);
  return 0;
}
