// The pattern readers on arbitrary bytes, as they are and unpacked when they
// are gzip data: no crash, no hang, no unbounded memory, and whatever they
// accept keeps a figure's limits and writes a figure whose cells are exactly
// the pattern's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "patterns/figure_text.h"
#include "patterns/gzip_text.h"
#include "patterns/read_pattern.h"

namespace {

void CheckAccepted(const Pattern& pattern) {
  if (pattern.cells.size() > static_cast<std::size_t>(MAX_FIGURE_CELLS)) __builtin_trap();
  if (pattern.cells.empty()) return;
  if (pattern.maxX - pattern.minX >= MAX_PATTERN_SIDE) __builtin_trap();
  if (pattern.maxY - pattern.minY >= MAX_PATTERN_SIDE) __builtin_trap();
  std::string text;
  ReadError error;
  if (!MakeFigureText(pattern, "fuzz", text, error)) __builtin_trap();
  const std::size_t begin = text.find("\nBEGIN\n");
  if (begin == std::string::npos) __builtin_trap();
  std::size_t live = 0;
  for (std::size_t i = begin + 7; i < text.size(); ++i) {
    if (text[i] == 'a') ++live;
    else if (text[i] != '-' && text[i] != '\n') __builtin_trap();
  }
  if (live != pattern.cells.size()) __builtin_trap();
}

}  // namespace

// Unpacked text is bounded lower than the tools' 16 MiB, so that one input
// stays quick; the bound itself is the same code.
constexpr std::size_t UNPACKED_LIMIT = 1u << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    Pattern pattern;
    ReadError error;
    if (ReadRle(text, pattern, error)) CheckAccepted(pattern);
  }
  {
    Pattern pattern;
    ReadError error;
    if (ReadPlaintext(text, pattern, error)) CheckAccepted(pattern);
  }
  // As the tools read input: unpack gzip data, then tell the format.
  std::string input(text);
  bool unpacked = false;
  ReadError error;
  if (!UnpackGzip(input, UNPACKED_LIMIT, unpacked, error)) {
    if (input != text) __builtin_trap();
    return 0;
  }
  if (input.size() > (unpacked ? UNPACKED_LIMIT : size)) __builtin_trap();
  Pattern pattern;
  PatternFormat format = PatternFormat::Unknown;
  if (ReadPattern(input, pattern, error, format)) CheckAccepted(pattern);
  return 0;
}
