#include "patterns/figure_text.h"

#include <vector>

#include "patterns/shown_text.h"

namespace {

// The middle of the world's usable area, where the program also puts a figure
// whose offsets are 0.
constexpr std::int64_t MIDDLE_X = 255;
constexpr std::int64_t MIDDLE_Y = 223;

}  // namespace

std::string FigureDescription(std::string_view name, std::string_view fallback) {
  const std::string_view source = patterns::TrimBlanks(name).empty() ? fallback : patterns::TrimBlanks(name);
  // A control character would end or split the line in the program's reader
  // (0x1A ends its text), and would drive a terminal that shows the figure.
  std::string description = BlankControls(source);
  if (description.size() > MAX_DESCRIPTION) {
    std::size_t cut = MAX_DESCRIPTION;
    while (cut > 0 && (static_cast<unsigned char>(description[cut]) & 0xC0) == 0x80) --cut;
    description.resize(cut);
  }
  return description;
}

bool MakeFigureText(const Pattern& pattern, std::string_view fallbackName, std::string& text,
                    ReadError& error) {
  if (pattern.cells.empty()) return patterns::Fail(error, 0, 0, "the pattern has no live cells");
  const std::int64_t width = pattern.maxX - pattern.minX + 1;
  const std::int64_t height = pattern.maxY - pattern.minY + 1;
  // The middle column and row go to the world's middle.
  const std::int64_t originX = MIDDLE_X - (width + 1) / 2;
  const std::int64_t originY = MIDDLE_Y + (height + 1) / 2;
  text = FigureFileText(pattern, FigureDescription(pattern.name, fallbackName), originX, originY);
  return true;
}

std::string FigureFileText(const Pattern& pattern, std::string_view description, std::int64_t originX,
                           std::int64_t originY) {
  const std::int64_t width = pattern.maxX - pattern.minX + 1;
  const std::int64_t height = pattern.maxY - pattern.minY + 1;
  std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(width, '-'));
  for (const auto& [x, y] : pattern.cells) {
    rows[static_cast<std::size_t>(y - pattern.minY)][static_cast<std::size_t>(x - pattern.minX)] = 'a';
  }
  std::string text =
      std::string(description) + "\n" + std::to_string(originX) + " " + std::to_string(originY) + "\nBEGIN\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}
