/*
 * Turns an unordered list of live cells into RLE or plaintext. Both writers take the list by value
 * and pass it through SortRows, whose order lets one index walk the cells from front to back and
 * whose box gives the column that positions are counted from. RleText sends its runs through
 * RunWriter, which keeps the line length; PlaintextText builds each row as a string.
 */
#include "patterns/write_pattern.h"

#include <algorithm>

#include "patterns/shown_text.h"

namespace {

constexpr std::size_t RLE_LINE = 70;

struct Box {
  std::int64_t minX, maxX, minY, maxY;
};

// Sorts the cells row by row, each row from the left, and returns their box.
Box SortRows(std::vector<PlaneCell>& cells) {
  std::sort(cells.begin(), cells.end(), [](const PlaneCell& a, const PlaneCell& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  // Works only on sorted cells, as unique drops just neighbours. A cell left in twice would come
  // out of RleText as a second 'o' and push the rest of its row right.
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  // With no cells each maximum stays one below its minimum, so width and height come out as 0 and
  // PlaintextText writes no rows.
  Box box{0, -1, 0, -1};
  if (cells.empty()) return box;
  box.minY = cells.front().second;
  box.maxY = cells.back().second;
  box.minX = box.maxX = cells.front().first;
  for (const PlaneCell& cell : cells) {
    box.minX = std::min(box.minX, cell.first);
    box.maxX = std::max(box.maxX, cell.first);
  }
  return box;
}

// Appends runs, breaking lines before an item that would pass RLE_LINE.
struct RunWriter {
  std::string& text;
  std::size_t lineStart;

  void Put(std::int64_t count, char tag) {
    // Gaps are passed in unchecked, and one of 0 must write nothing.
    if (count <= 0) return;
    const std::string item = (count > 1 ? std::to_string(count) : std::string()) + tag;
    if (text.size() - lineStart + item.size() > RLE_LINE) {
      text += '\n';
      lineStart = text.size();
    }
    text += item;
  }
};

}  // namespace

std::string RleText(std::vector<PlaneCell> cells, std::string_view rule, std::uint64_t generation) {
  const Box box = SortRows(cells);
  const std::int64_t width = box.maxX - box.minX + 1;
  const std::int64_t height = box.maxY - box.minY + 1;
  std::string text = "#CXRLE Pos=" + std::to_string(cells.empty() ? 0 : box.minX) + "," +
                     std::to_string(cells.empty() ? 0 : box.minY) +
                     (generation != 0 ? " Gen=" + std::to_string(generation) : std::string()) +
                     "\nx = " + std::to_string(width) + ", y = " + std::to_string(height) +
                     ", rule = " + std::string(rule) + "\n";
  // Made once the header is complete, so that lineStart is where the first line of runs begins.
  RunWriter runs{text, text.size()};
  std::int64_t row = box.minY;
  std::size_t i = 0;
  // Cells (1,0), (2,1), (0,2), (1,2), (2,2) give bo$2bo$3o! here.
  while (i < cells.size()) {
    // The difference also covers empty rows: going from row 0 to row 3 writes 3$.
    runs.Put(cells[i].second - row, '$');
    row = cells[i].second;
    std::int64_t x = box.minX;
    while (i < cells.size() && cells[i].second == row) {
      runs.Put(cells[i].first - x, 'b');
      std::int64_t run = 1;
      while (i + run < cells.size() && cells[i + run].second == row &&
             cells[i + run].first == cells[i].first + run) {
        ++run;
      }
      runs.Put(run, 'o');
      x = cells[i].first + run;
      i += static_cast<std::size_t>(run);
    }
  }
  runs.Put(1, '!');
  return text + "\n";
}

std::string PlaintextText(std::vector<PlaneCell> cells, std::string_view name) {
  const Box box = SortRows(cells);
  std::string text = "!Name: " + BlankControls(name) + "\n";
  std::size_t i = 0;
  for (std::int64_t y = box.minY; y <= box.maxY; ++y) {
    std::string row;
    for (; i < cells.size() && cells[i].second == y; ++i) {
      // Pads the gap with dead cells: after "O", a cell three columns from the left edge makes it
      // "O..", then "O..O".
      row.resize(static_cast<std::size_t>(cells[i].first - box.minX), '.');
      row += 'O';
    }
    text += (row.empty() ? std::string(".") : row) + "\n";
  }
  return text;
}
