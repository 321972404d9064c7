/*
 * Reads the plaintext format, where lines opening with '!' are remarks and each other line is a
 * row of '.' and 'O'. A cell's x is its index in the line and its y the number of rows before it,
 * both from 0, while errors count from 1.
 */
#include "tools/import/read_pattern.h"

bool ReadPlaintext(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::int64_t y = 0;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const int lineNumber = static_cast<int>(index) + 1;
    if (!line.empty() && line.front() == '!') {
      constexpr std::string_view nameTag = "!Name:";
      // Only the first name that is not blank is kept.
      if (line.substr(0, nameTag.size()) == nameTag && pattern.name.empty()) {
        pattern.name = std::string(TrimBlanks(line.substr(nameTag.size())));
      }
      // Remarks skip the increment of y, so they take up no row.
      continue;
    }
    // Trailing blanks are invisible in an editor, so they are forgiven.
    const std::string_view row = line.substr(0, line.find_last_not_of(" \t") + 1);
    // An empty or blank line gives an empty row, since npos + 1 wraps to 0, but still moves y on.
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      if (row[i] == 'O') {
        AddPatternCell(pattern, static_cast<std::int64_t>(i), y, lineNumber, column, Repeats::Never);
      } else if (row[i] != '.') {
        return Fail(error, lineNumber, column,
                    "unexpected " + DescribeByte(row[i]) + ": plaintext rows hold '.' and 'O'");
      }
    }
    ++y;
  }
  return FinishPattern(pattern, error);
}
