/*
 * Turns plaintext rows into live cells of a Pattern, the top row at y = 0 and the first character
 * of each row at x = 0.
 */
#include "patterns/read_pattern.h"

namespace {

// Each row has its own y, so no cell can come up twice.
constexpr RowCells ROW_CELLS = {'O', Repeats::Never, "plaintext"};

}  // namespace

bool ReadPlaintext(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = patterns::SplitLines(text);
  std::int64_t y = 0;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const int lineNumber = static_cast<int>(index) + 1;
    if (!line.empty() && line.front() == '!') {
      constexpr std::string_view nameTag = "!Name:";
      if (line.substr(0, nameTag.size()) == nameTag && pattern.name.empty()) {
        pattern.name = std::string(patterns::TrimBlanks(line.substr(nameTag.size())));
      }
      continue;
    }
    // Trailing blanks are invisible in an editor, so they are forgiven.
    const std::string_view row = line.substr(0, line.find_last_not_of(" \t") + 1);
    if (!ReadCellRow(row, ROW_CELLS, 0, y, lineNumber, 1, pattern, error)) return false;
    // Comment lines do not move y, but a blank line does: find_last_not_of gives npos, npos + 1
    // wraps to 0, and the row is empty.
    ++y;
  }
  return FinishPattern(pattern, error);
}
