/*
 * Collects a pattern's live cells under the limits it carries, and holds the text helpers for
 * reading patterns and wording their errors. Cells are stored until one breaks a limit; from then
 * on they are only counted or noted while the box keeps growing. FinishPattern, called after the
 * last cell, can therefore report the full size of a pattern that was never stored whole.
 */
#include "patterns/pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "patterns/shown_text.h"

std::string PlaceText(const ReadError& error) {
  if (error.line <= 0) return "";
  return ":" + std::to_string(error.line) + (error.column > 0 ? ":" + std::to_string(error.column) : "");
}

namespace patterns {

// Always returns false, so a reader can fill error and leave in one return statement.
bool Fail(ReadError& error, int line, int column, std::string what) {
  error.line = line;
  error.column = column;
  error.what = std::move(what);
  return false;
}

}  // namespace patterns

namespace {

// Both edges belong to the box, hence the + 1: from -2 to 2 is 5 columns.
bool FitsBox(const PatternLimits& limits, std::int64_t minX, std::int64_t maxX, std::int64_t minY,
             std::int64_t maxY) {
  return maxX - minX + 1 <= limits.columns && maxY - minY + 1 <= limits.rows;
}

void GrowBox(Pattern& pattern, std::int64_t x, std::int64_t y) {
  // A maxX below minX marks a box that holds no cell yet, so the first cell sets all four edges.
  const bool first = pattern.maxX < pattern.minX;
  pattern.minX = first ? x : std::min(pattern.minX, x);
  pattern.maxX = first ? x : std::max(pattern.maxX, x);
  pattern.minY = first ? y : std::min(pattern.minY, y);
  pattern.maxY = first ? y : std::max(pattern.maxY, y);
}

// Coordinates stay within 32 bits: ReadCoordinate allows 10^9, and no 16 MiB
// input moves further from there.
std::uint64_t Packed(std::int64_t x, std::int64_t y) {
  // The inner casts to 32 bits keep a negative y from spreading sign bits over x: (1, -1) becomes
  // 0x00000001FFFFFFFF. Unpacked restores the signs by going through int32_t.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

std::pair<std::int64_t, std::int64_t> Unpacked(std::uint64_t cell) {
  return {static_cast<std::int32_t>(cell >> 32), static_cast<std::int32_t>(cell & 0xFFFFFFFFu)};
}

}  // namespace

void AddPatternCell(Pattern& pattern, std::int64_t x, std::int64_t y, int line, int column, Repeats repeats) {
  if (!pattern.overLimits) {
    // A repeat of a stored cell is dropped before the limits are tested, so it cannot push a full
    // pattern over.
    if (pattern.cells.count({x, y}) != 0) return;
    const bool first = pattern.cells.empty();
    const std::int64_t minX = first ? x : std::min(pattern.minX, x);
    const std::int64_t maxX = first ? x : std::max(pattern.maxX, x);
    const std::int64_t minY = first ? y : std::min(pattern.minY, y);
    const std::int64_t maxY = first ? y : std::max(pattern.maxY, y);
    // The size is taken before the insert: with a limit of 3, the third cell sees 2 and goes in,
    // the fourth sees 3 and does not.
    if (pattern.cells.size() < pattern.limits.cells && FitsBox(pattern.limits, minX, maxX, minY, maxY)) {
      pattern.cells.insert({x, y});
      GrowBox(pattern, x, y);
      return;
    }
    // Nothing here clears this again, so the place kept is that of the first cell that did not
    // fit. That cell goes on to be counted below.
    pattern.overLimits = true;
    pattern.limitLine = line;
    pattern.limitColumn = column;
  }
  GrowBox(pattern, x, y);
  // Cells that cannot come twice need only a counter; the others are kept so that LiveCellCount
  // can drop the repeats.
  if (repeats == Repeats::Never) {
    ++pattern.laterCells;
  } else {
    pattern.laterRepeatable.push_back(Packed(x, y));
  }
}

// Adds length cells going right from (x, y), all reported at the same line and column. length must
// not be negative; 0 adds nothing. Once over the limits, the rest is added by arithmetic, so a
// huge run costs no more than a short one.
void AddPatternRun(Pattern& pattern, std::int64_t x, std::int64_t y, std::int64_t length, int line,
                   int column) {
  std::int64_t k = 0;
  for (; k < length && !pattern.overLimits; ++k)
    AddPatternCell(pattern, x + k, y, line, column, Repeats::Never);
  if (k == length) return;
  // The rest of the run lies past the limits: only its ends matter to the box.
  GrowBox(pattern, x + k, y);
  // With a limit of 3 cells, a run of 10 into an empty, wide enough pattern stores 3, counts the
  // fourth in AddPatternCell and the other 6 here: 3 + 1 + 6 = 10.
  GrowBox(pattern, x + length - 1, y);
  pattern.laterCells += static_cast<std::uint64_t>(length - k);
}

bool ReadCellRow(std::string_view row, const RowCells& cells, std::int64_t x, std::int64_t y, int line,
                 int column, Pattern& pattern, ReadError& error) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    // column is the place of the row's first character, so an error points at the exact byte.
    // Cells before a bad byte have already been added.
    const int at = column + static_cast<int>(i);
    if (row[i] == cells.live) {
      AddPatternCell(pattern, x + static_cast<std::int64_t>(i), y, line, at, cells.repeats);
    } else if (row[i] != '.') {
      return patterns::Fail(error, line, at,
                            "unexpected " + DescribeByte(row[i]) + ": " + cells.name +
                                " rows hold '.' and '" + cells.live + "'");
    }
  }
  return true;
}

// If (0, 0) is stored and (0, 0), (5, 5), (5, 5) came later as repeatable cells, sorting and
// unique leave two, and the stored one is skipped: the count is 2.
std::uint64_t LiveCellCount(const Pattern& pattern) {
  std::uint64_t count = pattern.cells.size() + pattern.laterCells;
  if (pattern.laterRepeatable.empty()) return count;
  std::vector<std::uint64_t> later = pattern.laterRepeatable;
  std::sort(later.begin(), later.end());
  later.erase(std::unique(later.begin(), later.end()), later.end());
  for (std::uint64_t cell : later) {
    if (pattern.cells.count(Unpacked(cell)) == 0) ++count;
  }
  return count;
}

bool FinishPattern(const Pattern& pattern, ReadError& error) {
  if (!pattern.overLimits) return true;
  const std::uint64_t count = LiveCellCount(pattern);
  const std::string size = std::to_string(pattern.maxX - pattern.minX + 1) + " × " +
                           std::to_string(pattern.maxY - pattern.minY + 1);
  const PatternLimits& limits = pattern.limits;
  const std::string side = std::to_string(limits.columns) + " × " + std::to_string(limits.rows);
  const std::string holder = limits.holder;
  // Both tests look at the whole pattern, not just at the limit that was hit first. A cell refused
  // for number makes count exceed the limit, and the box never shrinks, so the last branch below
  // is reached only when the box is too large.
  const bool tooMany = count > limits.cells;
  const bool tooLarge = !FitsBox(limits, pattern.minX, pattern.maxX, pattern.minY, pattern.maxY);
  std::string what;
  if (tooMany && tooLarge) {
    what = std::to_string(count) + " live cells in " + size + "; " + holder + " holds at most " +
           std::to_string(limits.cells) + " in " + side;
  } else if (tooMany) {
    what =
        std::to_string(count) + " live cells; " + holder + " holds at most " + std::to_string(limits.cells);
  } else {
    what = size + " cells; " + limits.bounded + " " + side;
  }
  return patterns::Fail(error, pattern.limitLine, pattern.limitColumn, what);
}

namespace {

// The counts of one half of a rule ("B3", "S23" or a bare "23"), sorted and
// each once, or "?" when the half holds anything but counts after its letter.
std::string RuleDigits(std::string_view half, char letter) {
  // The letter is optional but must be the expected one: "s23" read for 'b' keeps its s and gives
  // "?". Sorting makes "32" equal to "23".
  if (!half.empty() && std::tolower(static_cast<unsigned char>(half.front())) == letter) {
    half.remove_prefix(1);
  }
  std::string digits(half);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '8'; })) {
    return "?";
  }
  std::sort(digits.begin(), digits.end());
  digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
  return digits;
}

}  // namespace

// Accepts "B3/S23", "s23/b3" and "23/3", with blanks and letter case ignored; "3/23" is refused,
// because without letters the first half must be 23.
bool IsConwayRule(std::string_view rule) {
  std::string text;
  for (char c : rule) {
    if (c != ' ' && c != '\t') text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    // This exact suffix is the only one let through; a rule with any other text from the colon on
    // is refused.
    if (text.substr(colon) != ":p510,446") return false;
    text.resize(colon);
  }
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  // Both halves are views into text, so text must not change from here on. A second slash stays in
  // the second half and makes it "?".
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

namespace patterns {

// The lines are views into text and last only as long as its characters do. "a\r\nb\n" gives "a"
// and "b": the final line end starts no further line, and empty text gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Needed to end the loop: npos + 1 wraps to 0, which would remove nothing.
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

}  // namespace patterns

std::string DescribeByte(char c) {
  // Unsigned, so that a byte such as 0xE9 is not negative and prints as two hex digits.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  char code[16];
  std::snprintf(code, sizeof code, "the byte 0x%02X", byte);
  return code;
}

// Moves pos past the number and sets value only on success: "-12," read from 0 gives -12 and pos
// 3. A sign without digits fails.
bool ReadCoordinate(std::string_view text, std::size_t& pos, std::int64_t& value) {
  std::size_t i = pos;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t digits = i;
  std::int64_t magnitude = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10 + (text[i++] - '0');
    // Tested after each digit, so that a long row of digits cannot overflow magnitude.
    if (magnitude > MAX_COORDINATE) return false;
  }
  if (i == digits) return false;
  value = negative ? -magnitude : magnitude;
  pos = i;
  return true;
}

// For use after ReadCoordinate has failed at the same pos, which it leaves unmoved. It does not
// compare the number with the limit; it only tells a number that was too large from text with no
// digits, for which it returns an empty string.
std::string CoordinateBeyondLimit(std::string_view text, std::size_t pos, std::string_view what) {
  std::size_t end = pos < text.size() && (text[pos] == '-' || text[pos] == '+') ? pos + 1 : pos;
  const std::size_t digits = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == digits) return "";
  return std::string(what) + " " + ShownText(text.substr(pos, end - pos)) +
         " is beyond the reader's limit: a coordinate is at most " + std::to_string(MAX_COORDINATE) +
         " either way";
}
