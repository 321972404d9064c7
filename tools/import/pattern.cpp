/*
 * Holds the groundwork for reading Life files: cutting text into lines, reading coordinates and
 * rules, and collecting live cells within a figure's limits. Failures travel as a false result,
 * and where an error is passed in, Fail fills it with the place and the reason. The views that
 * SplitLines and TrimBlanks return point into the caller's text, which must outlive them.
 */
#include "tools/import/pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

bool Fail(ReadError& error, int line, int column, std::string what) {
  error.line = line;
  error.column = column;
  error.what = std::move(what);
  return false;
}

// The new bounds are worked out in locals and stored with the cell only after both side checks
// pass, so a refused cell leaves the pattern as it was.
bool AddPatternCell(Pattern& pattern, std::int64_t x, std::int64_t y, int line, int column,
                    ReadError& error) {
  // A repeated cell is accepted before the count is checked, so a full pattern still takes
  // duplicates.
  if (pattern.cells.count({x, y}) != 0) return true;
  if (pattern.cells.size() >= static_cast<std::size_t>(MAX_FIGURE_CELLS)) {
    return Fail(error, line, column,
                "more than " + std::to_string(MAX_FIGURE_CELLS) + " live cells; a figure holds at most " +
                    std::to_string(MAX_FIGURE_CELLS));
  }
  // The first cell is its own box; taking the minimum with the empty box's 0 would stretch a lone
  // cell at x = 500 back to column 0.
  const bool first = pattern.cells.empty();
  const std::int64_t minX = first ? x : std::min(pattern.minX, x);
  const std::int64_t maxX = first ? x : std::max(pattern.maxX, x);
  const std::int64_t minY = first ? y : std::min(pattern.minY, y);
  const std::int64_t maxY = first ? y : std::max(pattern.maxY, y);
  // Both ends count: columns -100 to 154 make 255 and pass, while 155 would make 256 and is
  // refused.
  if (maxX - minX + 1 > MAX_PATTERN_SIDE) {
    return Fail(error, line, column,
                "pattern wider than " + std::to_string(MAX_PATTERN_SIDE) + " columns");
  }
  if (maxY - minY + 1 > MAX_PATTERN_SIDE) {
    return Fail(error, line, column,
                "pattern taller than " + std::to_string(MAX_PATTERN_SIDE) + " rows");
  }
  pattern.cells.insert({x, y});
  pattern.minX = minX;
  pattern.maxX = maxX;
  pattern.minY = minY;
  pattern.maxY = maxY;
  return true;
}

namespace {

// The counts of one half of a rule ("B3", "S23" or a bare "23"), sorted and
// each once, or "?" when the half holds anything but counts after its letter.
std::string RuleDigits(std::string_view half, char letter) {
  if (!half.empty() && std::tolower(static_cast<unsigned char>(half.front())) == letter) {
    half.remove_prefix(1);
  }
  std::string digits(half);
  // A cell has eight neighbours at most, so 9 is no count. An empty half passes and comes back
  // empty.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '8'; })) {
    return "?";
  }
  std::sort(digits.begin(), digits.end());
  // Only adjacent repeats are dropped here, hence the sort before it: "3323" becomes "2333", then
  // "23".
  digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
  return digits;
}

}  // namespace

// Blanks are removed first, then the letter of the first half decides which half holds births. For
// "b3 / s32" the halves are "b3" and "s32", which reduce to "3" and "23" and match.
bool IsConwayRule(std::string_view rule) {
  std::string text;
  for (char c : rule) {
    if (c != ' ' && c != '\t') text += c;
  }
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  std::string_view first = std::string_view(text).substr(0, slash);
  std::string_view second = std::string_view(text).substr(slash + 1);
  auto lower = [](std::string_view s) {
    return s.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(s.front())));
  };
  if (lower(first) == 'b') return RuleDigits(first, 'b') == "3" && RuleDigits(second, 's') == "23";
  if (lower(first) == 's') return RuleDigits(first, 's') == "23" && RuleDigits(second, 'b') == "3";
  // Without letters the survival counts come first, as Life 1.05 writes them.
  return RuleDigits(first, 's') == "23" && RuleDigits(second, 'b') == "3";
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // For a last line without LF, end is npos and the whole rest is taken.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string DescribeByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  char code[16];
  std::snprintf(code, sizeof code, "the byte 0x%02X", byte);
  return code;
}

bool ReadCoordinate(std::string_view text, std::size_t& pos, std::int64_t& value) {
  std::size_t i = pos;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t digits = i;
  std::int64_t magnitude = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10 + (text[i++] - '0');
    // Testing after each digit keeps the magnitude below about 10^10, so a long run of digits
    // cannot overflow it.
    if (magnitude > 1000000000) return false;
  }
  if (i == digits) return false;
  value = negative ? -magnitude : magnitude;
  // pos moves only on success; after a refusal it still marks where the number should have begun.
  pos = i;
  return true;
}
