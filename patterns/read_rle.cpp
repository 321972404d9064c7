#include <string>
#include <vector>

#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"

namespace {

// A run count larger than this is refused before it can overflow anything;
// no figure needs a run longer than its 255 columns anyway.
constexpr std::int64_t MAX_RUN = 1000000000;

// The header's x and y are checked, not used (the runs give the cells): each
// a whole number of at most this many digits, so that it fits in 32 bits.
constexpr std::size_t MAX_SIZE_DIGITS = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the header line "x = W, y = H[, rule = R]": items separated by commas,
// each a key, '=' and a value. Unknown keys are passed over.
bool ReadHeader(std::string_view line, int lineNumber, ReadError& error) {
  bool haveX = false, haveY = false;
  std::size_t pos = 0;
  while (pos <= line.size()) {
    std::size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view item = line.substr(pos, end - pos);
    const int column = static_cast<int>(pos) + 1;
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) {
      return patterns::Fail(error, lineNumber, column, "header item without '=': expected \"x = W, y = H\"");
    }
    const std::string_view key = patterns::TrimBlanks(item.substr(0, equals));
    const std::string_view value = patterns::TrimBlanks(item.substr(equals + 1));
    const std::size_t valueStart = item.find_first_not_of(" \t", equals + 1);
    const int valueColumn =
        column + static_cast<int>(valueStart == std::string_view::npos ? item.size() : valueStart);
    if (key == "x" || key == "y") {
      if (value.empty() || value.size() > MAX_SIZE_DIGITS ||
          value.find_first_not_of("0123456789") != std::string_view::npos) {
        return patterns::Fail(error, lineNumber, valueColumn,
                              std::string(key) + " must be a whole number, not \"" + ShownText(value) + "\"");
      }
      (key == "x" ? haveX : haveY) = true;
    } else if (key == "rule") {
      // A rule may hold commas of its own ("B3/S23:P510,446"): it runs to the
      // end of the line, where the formats always put it.
      const std::string_view rule = patterns::TrimBlanks(line.substr(pos + equals + 1));
      if (!IsConwayRule(rule)) {
        return patterns::Fail(error, lineNumber, valueColumn,
                              "rule " + ShownText(rule) + " is not Conway's Life (B3/S23)");
      }
      break;
    }
    pos = end + 1;
  }
  if (!haveX || !haveY) {
    return patterns::Fail(error, lineNumber, 1, "header must give both x and y: \"x = W, y = H\"");
  }
  return true;
}

// Reads "Pos=X,Y" and "Gen=G" of an extended "#CXRLE" comment line: the
// position of the pattern's top-left corner and the generation it is; other
// items of the line are passed over.
bool ReadExtended(std::string_view line, int lineNumber, Pattern& pattern, std::int64_t& x, std::int64_t& y,
                  ReadError& error) {
  const std::size_t item = line.find("Pos=");
  if (item != std::string_view::npos) {
    std::size_t pos = item + 4;
    if (!ReadCoordinate(line, pos, x) || pos >= line.size() || line[pos] != ',' ||
        !ReadCoordinate(line, ++pos, y)) {
      return patterns::Fail(error, lineNumber, static_cast<int>(item) + 1,
                            "\"Pos=\" must be followed by two integers X,Y");
    }
    pattern.positioned = true;
  }
  const std::size_t gen = line.find("Gen=");
  if (gen != std::string_view::npos) {
    std::size_t pos = gen + 4;
    std::uint64_t value = 0;
    const std::size_t digits = pos;
    while (pos < line.size() && IsDigit(line[pos]) && value <= MAX_GENERATION) {
      value = value * 10 + static_cast<std::uint64_t>(line[pos++] - '0');
    }
    const bool ended = pos == line.size() || line[pos] == ' ' || line[pos] == '\t';
    if (pos == digits || value > MAX_GENERATION || !ended) {
      return patterns::Fail(
          error, lineNumber, static_cast<int>(gen) + 1,
          "\"Gen=\" must be followed by a whole number from 0 to " + std::to_string(MAX_GENERATION));
    }
    pattern.generation = value;
  }
  return true;
}

// Where the runs start: the top-left corner that "#CXRLE Pos=" gives, or
// (0, 0).
struct Origin {
  std::int64_t x = 0, y = 0;
};

// Reads the comment lines before the header from lines[index] on; "#N" names
// the pattern and "#CXRLE" may place its top-left corner and give its
// generation. Leaves index at the header line, which must exist.
bool ReadComments(const std::vector<std::string_view>& lines, std::size_t& index, Pattern& pattern,
                  Origin& origin, ReadError& error) {
  for (; index < lines.size(); ++index) {
    const std::string_view line = patterns::TrimBlanks(lines[index]);
    if (line.empty()) continue;
    if (line.front() != '#') break;
    if (line.substr(0, 6) == "#CXRLE") {
      const int offset = static_cast<int>(lines[index].find('#'));
      ReadError place;
      if (!ReadExtended(line, static_cast<int>(index) + 1, pattern, origin.x, origin.y, place)) {
        return patterns::Fail(error, place.line, place.column + offset, place.what);
      }
    } else if (line.size() >= 2 && line[1] == 'N' && pattern.name.empty()) {
      pattern.name = std::string(patterns::TrimBlanks(line.substr(2)));
    } else if (line.size() >= 2 && line[1] == 'r' && !IsConwayRule(line.substr(2))) {
      return patterns::Fail(
          error, static_cast<int>(index) + 1, 3,
          "rule " + ShownText(patterns::TrimBlanks(line.substr(2))) + " is not Conway's Life (B3/S23)");
    }
  }
  if (index == lines.size()) {
    return patterns::Fail(error, static_cast<int>(lines.size()), 0, "no \"x = W, y = H\" header line");
  }
  return true;
}

// The place of the runs' reader: the next cell, and a run count read but not
// yet used.
struct RunState {
  Origin origin;
  std::int64_t x = 0, y = 0;
  std::int64_t count = 0;
  bool haveCount = false;
};

// Reads one line of runs. A count may stand before 'b', 'o' or '$'; without
// one it is 1. Sets ended at '!', and then the pattern is finished.
bool ReadRunLine(std::string_view line, int lineNumber, RunState& runs, Pattern& pattern, bool& ended,
                 ReadError& error) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const int column = static_cast<int>(i) + 1;
    if (IsDigit(c)) {
      runs.count = runs.count * 10 + (c - '0');
      runs.haveCount = true;
      if (runs.count > MAX_RUN) return patterns::Fail(error, lineNumber, column, "run count too large");
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (runs.haveCount) {
        return patterns::Fail(error, lineNumber, column, "blank between a run count and its cell");
      }
      continue;
    }
    const std::int64_t run = runs.haveCount ? runs.count : 1;
    if (runs.haveCount && run == 0) return patterns::Fail(error, lineNumber, column, "run count 0");
    runs.count = 0;
    runs.haveCount = false;
    if (c == 'b') {
      runs.x += run;
    } else if (c == 'o') {
      AddPatternRun(pattern, runs.x, runs.y, run, lineNumber, column);
      runs.x += run;
    } else if (c == '$') {
      runs.y += run;
      runs.x = runs.origin.x;
    } else if (c == '!') {
      ended = true;
      return FinishPattern(pattern, error);
    } else {
      return patterns::Fail(error, lineNumber, column,
                            "unexpected " + DescribeByte(c) + ": RLE runs are made of 'b', 'o', '$' and '!'");
    }
  }
  return true;
}

}  // namespace

bool ReadRle(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = patterns::SplitLines(text);
  std::size_t index = 0;
  RunState runs;
  if (!ReadComments(lines, index, pattern, runs.origin, error)) return false;
  if (!ReadHeader(lines[index], static_cast<int>(index) + 1, error)) return false;
  runs.x = runs.origin.x;
  runs.y = runs.origin.y;
  for (++index; index < lines.size(); ++index) {
    bool ended = false;
    if (!ReadRunLine(lines[index], static_cast<int>(index) + 1, runs, pattern, ended, error)) return false;
    if (ended) return true;
  }
  const int last = static_cast<int>(lines.size());
  return patterns::Fail(error, last, static_cast<int>(lines.empty() ? 0 : lines.back().size()) + 1,
                        "the pattern ends without '!' (is the file complete?)");
}
