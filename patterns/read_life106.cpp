/*
 * Turns the text of a Life 1.06 file into live cells of a Pattern. A single position moves along
 * each line past blanks, x, blanks and y, and where it stops is also the column of an error. A
 * finished pair goes to AddPatternCell, and FinishPattern checks the limits once the whole text is
 * read.
 */
#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"

namespace {

// Stops at text.size() when only blanks are left, which the callers test to find the end of a
// line.
void SkipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

}  // namespace

bool ReadLife106(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = patterns::SplitLines(text);
  if (lines.empty() || patterns::TrimBlanks(lines[0]) != "#Life 1.06") {
    return patterns::Fail(error, 1, 1, "the first line is not \"#Life 1.06\"");
  }
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const int lineNumber = static_cast<int>(index) + 1;
    std::size_t pos = 0;
    SkipBlanks(line, pos);
    if (pos == line.size()) continue;
    if (line[pos] == '#') {
      if (line.substr(pos, 2) == "#R" && !IsConwayRule(line.substr(pos + 2))) {
        return patterns::Fail(
            error, lineNumber, static_cast<int>(pos) + 3,
            "rule " + ShownText(patterns::TrimBlanks(line.substr(pos + 2))) + " is not Conway's Life (23/3)");
      }
      // A "#D" line without text leaves the name empty, so the next one may still give it.
      if (line.substr(pos, 2) == "#D" && pattern.name.empty()) {
        pattern.name = std::string(patterns::TrimBlanks(line.substr(pos + 2)));
      }
      continue;
    }
    // Kept before pos moves on, so that a cell breaking the limits is reported where its pair
    // begins.
    const int column = static_cast<int>(pos) + 1;
    std::int64_t x = 0, y = 0;
    if (!ReadCoordinate(line, pos, x)) {
      const std::string beyond = CoordinateBeyondLimit(line, pos, "x");
      return patterns::Fail(error, lineNumber, static_cast<int>(pos) + 1,
                            beyond.empty() ? "expected an integer x" : beyond);
    }
    const std::size_t afterX = pos;
    SkipBlanks(line, pos);
    // At least one blank must part the numbers: without this test "3-2" would be read as x = 3 and
    // y = -2.
    if (pos == afterX || !ReadCoordinate(line, pos, y)) {
      const std::string beyond = pos == afterX ? "" : CoordinateBeyondLimit(line, pos, "y");
      return patterns::Fail(error, lineNumber, static_cast<int>(pos) + 1,
                            beyond.empty() ? "expected an integer y after x" : beyond);
    }
    SkipBlanks(line, pos);
    if (pos != line.size()) {
      return patterns::Fail(error, lineNumber, static_cast<int>(pos) + 1,
                            "unexpected " + DescribeByte(line[pos]) + " after the pair \"x y\"");
    }
    // Repeats keeps its default, Maybe, because a file may list the same pair twice and the cell
    // must count once.
    AddPatternCell(pattern, x, y, lineNumber, column);
  }
  return FinishPattern(pattern, error);
}
