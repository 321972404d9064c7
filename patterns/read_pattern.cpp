/*
 * Tells the format of a pattern text from its content and hands the text to the reader for that
 * format. SniffFormat runs its tests in a fixed order, signatures and exact first lines before the
 * looser looks at the lines, and the first match wins. ReadPattern stores that result for the
 * caller before it acts on it, then returns the reader's own answer or a refusal.
 */
#include "patterns/read_pattern.h"

const char* FormatName(PatternFormat format) {
  switch (format) {
    case PatternFormat::Rle: return "RLE";
    case PatternFormat::Plaintext: return "plaintext";
    case PatternFormat::Life105: return "Life 1.05";
    case PatternFormat::Life106: return "Life 1.06";
    case PatternFormat::Figure: return "QUILBY figure";
    case PatternFormat::Macrocell: return "Macrocell";
    case PatternFormat::Zip: return "zip archive";
    case PatternFormat::Gzip: return "gzip data";
    // Without a default label a compiler can warn when a new format is missing here; Unknown
    // leaves the switch for the return below.
    case PatternFormat::Unknown: break;
  }
  return "unknown";
}

namespace {

// A figure file has a line that is exactly "BEGIN" from line 3 on, where the
// program's loader looks for it; no other format has such a line.
bool LooksLikeFigure(const std::vector<std::string_view>& lines) {
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (lines[i] == "BEGIN") return true;
  }
  return false;
}

// Expects a trimmed line. Blanks before the '=' are optional: "x = 3" and "x=3" both pass, "xy =
// 3" does not.
bool LooksLikeRleHeader(std::string_view line) {
  if (line.empty() || line.front() != 'x') return false;
  line.remove_prefix(1);
  line = patterns::TrimBlanks(line);
  return !line.empty() && line.front() == '=';
}

}  // namespace

PatternFormat SniffFormat(std::string_view text) {
  // substr from 0 merely gives a shorter view when the text is shorter than the signature, so no
  // length test is needed.
  if (text.substr(0, 2) == "\x1F\x8B") return PatternFormat::Gzip;
  if (text.substr(0, 4) == "PK\x03\x04" || text.substr(0, 4) == "PK\x05\x06") return PatternFormat::Zip;
  const std::vector<std::string_view> lines = patterns::SplitLines(text);
  if (lines.empty()) return PatternFormat::Unknown;
  const std::string_view first = patterns::TrimBlanks(lines[0]);
  if (first == "#Life 1.05") return PatternFormat::Life105;
  if (first == "#Life 1.06") return PatternFormat::Life106;
  // A figure may describe itself in any words, "[M2]" too.
  if (LooksLikeFigure(lines)) return PatternFormat::Figure;
  if (first.substr(0, 4) == "[M2]") return PatternFormat::Macrocell;
  // The first line that is neither blank nor a '#' line decides: it is the RLE header, or the text
  // is not RLE.
  for (const std::string_view raw : lines) {
    const std::string_view line = patterns::TrimBlanks(raw);
    if (line.empty() || line.front() == '#') continue;
    if (LooksLikeRleHeader(line)) return PatternFormat::Rle;
    break;
  }
  // Starts again at the top, and here '#' lines are not skipped. A text that opens with "#N" but
  // has no "x =" header after its comments therefore ends as Unknown, not as plaintext.
  for (const std::string_view raw : lines) {
    const std::string_view line = patterns::TrimBlanks(raw);
    if (line.empty()) continue;
    const char lead = line.front();
    return lead == '!' || lead == '.' || lead == 'O' ? PatternFormat::Plaintext : PatternFormat::Unknown;
  }
  return PatternFormat::Unknown;
}

bool ReadPattern(std::string_view text, Pattern& pattern, ReadError& error, PatternFormat& format) {
  format = SniffFormat(text);
  switch (format) {
    case PatternFormat::Rle: return ReadRle(text, pattern, error);
    case PatternFormat::Plaintext: return ReadPlaintext(text, pattern, error);
    case PatternFormat::Life105: return ReadLife105(text, pattern, error);
    case PatternFormat::Life106: return ReadLife106(text, pattern, error);
    case PatternFormat::Figure:
      return patterns::Fail(error, 0, 0, "this is already a QUILBY figure; there is nothing to import");
    case PatternFormat::Macrocell:
      return patterns::Fail(
          error, 0, 0,
          "this is a Macrocell (.mc) file, which QUILBY cannot read; save the pattern as RLE "
          "(Golly can) and import that");
    case PatternFormat::Zip:
      return patterns::Fail(error, 0, 0,
                            "this is a zip archive; unpack it (unzip) and import the pattern file inside");
    case PatternFormat::Gzip:
      return patterns::Fail(error, 0, 0,
                            "this is gzip data (compressed twice?); unpack it with gunzip first");
    case PatternFormat::Unknown: break;
  }
  // Unlike the refusals above, which concern the file as a whole, this one points at the start of
  // the text.
  return patterns::Fail(error, 1, 1,
                        "cannot tell the format: expected RLE, plaintext, Life 1.05 or Life 1.06");
}
