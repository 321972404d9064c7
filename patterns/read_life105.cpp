/*
 * Turns the text of a Life 1.05 file into live cells of a Pattern. One pass over the lines keeps a
 * block corner and a row counter: a '#P' line moves the corner and restarts the counter, and a
 * later line without a leading '#' goes to ReadCellRow at the corner plus the counter. The first
 * malformed line ends the reading with its place, while a pattern beyond its limits is read on and
 * refused by FinishPattern.
 */
#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"

namespace {

// A block may name a cell that an earlier block has named.
constexpr RowCells ROW_CELLS = {'*', Repeats::Maybe, "Life 1.05"};

}  // namespace

bool ReadLife105(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = patterns::SplitLines(text);
  if (lines.empty() || patterns::TrimBlanks(lines[0]) != "#Life 1.05") {
    return patterns::Fail(error, 1, 1, "the first line is not \"#Life 1.05\"");
  }
  // Rows before any "#P" line are read as if a bare "#P" stood before them.
  std::int64_t blockX = 0, blockY = 0, row = 0;
  // A flag, not a test for an empty name: a first "#D" without text still counts, so a later "#D"
  // line does not become the name.
  bool haveDescription = false;
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::string_view line = patterns::TrimBlanks(lines[index]);
    const int lineNumber = static_cast<int>(index) + 1;
    const int indent = static_cast<int>(lines[index].find_first_not_of(" \t"));
    if (!line.empty() && line.front() == '#') {
      const char tag = line.size() >= 2 ? line[1] : ' ';
      if (tag == 'D' && !haveDescription) {
        pattern.name = std::string(patterns::TrimBlanks(line.substr(2)));
        haveDescription = true;
      } else if (tag == 'R' && !IsConwayRule(line.substr(2))) {
        return patterns::Fail(
            error, lineNumber, indent + 3,
            "rule " + ShownText(patterns::TrimBlanks(line.substr(2))) + " is not Conway's Life (23/3)");
      } else if (tag == 'P') {
        std::size_t pos = 2;
        const std::string_view rest = line;
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\t')) ++pos;
        if (pos == rest.size()) {
          blockX = blockY = 0;
        } else {
          if (!ReadCoordinate(rest, pos, blockX)) {
            const std::string beyond = CoordinateBeyondLimit(rest, pos, "x");
            return patterns::Fail(error, lineNumber, indent + static_cast<int>(pos) + 1,
                                  beyond.empty() ? "\"#P\" must be followed by two integers x y" : beyond);
          }
          while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\t')) ++pos;
          if (!ReadCoordinate(rest, pos, blockY) || pos != rest.size()) {
            const std::string beyond = CoordinateBeyondLimit(rest, pos, "y");
            return patterns::Fail(error, lineNumber, indent + static_cast<int>(pos) + 1,
                                  beyond.empty() ? "\"#P\" must be followed by two integers x y" : beyond);
          }
        }
        // Rows count from the new corner: after "#P -2 3" the first row lies at y = 3 and the
        // second at y = 4.
        row = 0;
      }
      // A '#' line never counts as a row, and tags not handled above are passed over.
      continue;
    }
    // A row's blanks around it are forgiven; its first cell is the block's
    // left edge, wherever the row begins on the line.
    if (!ReadCellRow(line, ROW_CELLS, blockX, blockY + row, lineNumber, indent + 1, pattern, error))
      return false;
    // A blank line gets here too: it adds no cells but still moves the next row down by one.
    ++row;
  }
  return FinishPattern(pattern, error);
}
