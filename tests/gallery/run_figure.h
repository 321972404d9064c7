#pragma once
// Runs quilby-run on a figure of the shipped gallery and reads what it prints.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace gallery {

// A world cell (x, y) as quilby-run prints it.
using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

struct FigureRun {
  int status = -1;  // exit status
  std::uint32_t generation = 0;
  std::uint32_t count = 0;  // from the last line "generation G cells C"
  Cells cells;              // the live cells, with cells requested
  std::string errors;       // standard error
};

// Runs quilby-run in the gallery folder, as the program is run there, on file
// for the given number of generations. Fails the calling test when the output
// does not end with "generation G cells C".
FigureRun RunFigure(const std::string& file, int generations, bool cells = true);

// The folder of the shipped figures.
std::string GalleryFolder();

// cells moved by (dx, dy).
Cells Shifted(const Cells& cells, int dx, int dy);

}  // namespace gallery
