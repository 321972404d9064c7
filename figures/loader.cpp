/*
 * Turns the text of a figure file into a list of live cells numbered from 1, together with the
 * side of the square that encloses them. Opening and closing are kept apart from parsing, so the
 * parser works on any open reader. Failures found after the figure has been touched go through one
 * helper that empties it.
 */
#include "figures/loader.h"

#include <cstring>

namespace {

bool IsMarker(const char* line, int length) { return length == 5 && std::memcmp(line, "BEGIN", 5) == 0; }

FigureResult Empty(Figure& figure, FigureResult result) {
  figure.count = 0;
  figure.extent = 0;
  return result;
}

}  // namespace

const char* FigureResultText(FigureResult result) {
  switch (result) {
    case FigureResult::Done: return "";
    case FigureResult::CannotRead: return "Cannot Read Figure File.";
    case FigureResult::FigureTooLarge: return "Too Many Cells in Figure.";
    case FigureResult::WorldFull: return "Too Many Cells. Figure Not Placed.";
  }
  return "";
}

FigureResult ReadFigure(TextReader& reader, Figure& figure) {
  char line[MAX_LINE_CHARS];
  SkipLine(reader);  // the description
  SkipLine(reader);  // the default offsets
  figure.extent = 0;
  figure.count = 0;

  // When no marker is found the text is used up, so the pattern loop does not run and the result
  // is Done with no cells.
  bool marker = false;
  while (!marker && !EndOfText(reader)) {
    int length = ReadLine(reader, line);
    marker = IsMarker(line, length);
  }

  int rows = 0;
  int extent = 0;
  while (rows < MAX_PATTERN_LINES && !EndOfText(reader)) {
    int length = ReadLine(reader, line);
    ++rows;
    int column = 1;
    for (int i = 0; i < length; ++i) {
      char c = line[i];
      if (c == 'a') {
        // Tested before the increment, which keeps the highest index used at MAX_FIGURE_CELLS.
        if (figure.count == MAX_FIGURE_CELLS) return Empty(figure, FigureResult::FigureTooLarge);
        ++figure.count;
        figure.cells[figure.count] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(rows)};
        ++column;
      } else if (c == ' ' || c == '-' || c == '_') {
        ++column;
      }
    }
    // The extent takes the stored length, including characters that use no column: "axa" has cells
    // in columns 1 and 2 but counts as 3.
    if (length > extent) extent = length;
  }
  if (rows > extent) extent = rows;

  // A read failure merely ends the loops above, so it has to be checked before the cells are
  // accepted.
  if (reader.failed) return Empty(figure, FigureResult::CannotRead);
  figure.extent = static_cast<std::uint8_t>(extent);
  return FigureResult::Done;
}

FigureResult LoadFigure(const std::string& name, Figure& figure) {
  if (name.empty()) return FigureResult::CannotRead;
  TextReader reader;
  if (!OpenTextFile(reader, name)) return Empty(figure, FigureResult::CannotRead);
  FigureResult result = ReadFigure(reader, figure);
  CloseText(reader);
  return result;
}
