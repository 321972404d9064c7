#include <string>

#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"

namespace {

// A run count larger than this is refused before it can overflow anything;
// no figure needs a run longer than its 255 columns anyway.
constexpr std::int64_t MAX_RUN = 1000000000;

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
      return Fail(error, lineNumber, column, "header item without '=': expected \"x = W, y = H\"");
    }
    const std::string_view key = TrimBlanks(item.substr(0, equals));
    const std::string_view value = TrimBlanks(item.substr(equals + 1));
    const std::size_t valueStart = item.find_first_not_of(" \t", equals + 1);
    const int valueColumn =
        column + static_cast<int>(valueStart == std::string_view::npos ? item.size() : valueStart);
    if (key == "x" || key == "y") {
      if (value.empty() || value.size() > 9 ||
          value.find_first_not_of("0123456789") != std::string_view::npos) {
        return Fail(error, lineNumber, valueColumn,
                    std::string(key) + " must be a whole number, not \"" + ShownText(value) + "\"");
      }
      (key == "x" ? haveX : haveY) = true;
    } else if (key == "rule") {
      // A rule may hold commas of its own ("B3/S23:P510,446"): it runs to the
      // end of the line, where the formats always put it.
      const std::string_view rule = TrimBlanks(line.substr(pos + equals + 1));
      if (!IsConwayRule(rule)) {
        return Fail(error, lineNumber, valueColumn,
                    "rule " + ShownText(rule) + " is not Conway's Life (B3/S23)");
      }
      break;
    }
    pos = end + 1;
  }
  if (!haveX || !haveY) {
    return Fail(error, lineNumber, 1, "header must give both x and y: \"x = W, y = H\"");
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
      return Fail(error, lineNumber, static_cast<int>(item) + 1,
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
      return Fail(error, lineNumber, static_cast<int>(gen) + 1,
                  "\"Gen=\" must be followed by a whole number from 0 to " + std::to_string(MAX_GENERATION));
    }
    pattern.generation = value;
  }
  return true;
}

}  // namespace

bool ReadRle(std::string_view text, Pattern& pattern, ReadError& error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t index = 0;

  // Comment lines before the header; "#N" names the pattern and "#CXRLE"
  // may place its top-left corner and give its generation.
  std::int64_t originX = 0, originY = 0;
  for (; index < lines.size(); ++index) {
    const std::string_view line = TrimBlanks(lines[index]);
    if (line.empty()) continue;
    if (line.front() != '#') break;
    if (line.substr(0, 6) == "#CXRLE") {
      const int offset = static_cast<int>(lines[index].find('#'));
      ReadError place;
      if (!ReadExtended(line, static_cast<int>(index) + 1, pattern, originX, originY, place)) {
        return Fail(error, place.line, place.column + offset, place.what);
      }
    } else if (line.size() >= 2 && line[1] == 'N' && pattern.name.empty()) {
      pattern.name = std::string(TrimBlanks(line.substr(2)));
    } else if (line.size() >= 2 && line[1] == 'r' && !IsConwayRule(line.substr(2))) {
      return Fail(error, static_cast<int>(index) + 1, 3,
                  "rule " + ShownText(TrimBlanks(line.substr(2))) + " is not Conway's Life (B3/S23)");
    }
  }
  if (index == lines.size()) {
    return Fail(error, static_cast<int>(lines.size()), 0, "no \"x = W, y = H\" header line");
  }
  if (!ReadHeader(lines[index], static_cast<int>(index) + 1, error)) return false;
  ++index;

  // The runs. A count may stand before 'b', 'o' or '$'; without one it is 1.
  std::int64_t x = originX, y = originY;
  std::int64_t count = 0;
  bool haveCount = false;
  for (; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const int lineNumber = static_cast<int>(index) + 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const int column = static_cast<int>(i) + 1;
      if (IsDigit(c)) {
        count = count * 10 + (c - '0');
        haveCount = true;
        if (count > MAX_RUN) return Fail(error, lineNumber, column, "run count too large");
        continue;
      }
      if (c == ' ' || c == '\t') {
        if (haveCount) return Fail(error, lineNumber, column, "blank between a run count and its cell");
        continue;
      }
      const std::int64_t run = haveCount ? count : 1;
      if (haveCount && run == 0) return Fail(error, lineNumber, column, "run count 0");
      count = 0;
      haveCount = false;
      if (c == 'b') {
        x += run;
      } else if (c == 'o') {
        AddPatternRun(pattern, x, y, run, lineNumber, column);
        x += run;
      } else if (c == '$') {
        y += run;
        x = originX;
      } else if (c == '!') {
        return FinishPattern(pattern, error);
      } else {
        return Fail(error, lineNumber, column,
                    "unexpected " + DescribeByte(c) + ": RLE runs are made of 'b', 'o', '$' and '!'");
      }
    }
  }
  const int last = static_cast<int>(lines.size());
  return Fail(error, last, static_cast<int>(lines.empty() ? 0 : lines.back().size()) + 1,
              "the pattern ends without '!' (is the file complete?)");
}
