/*
 * Turns the live cells of one generation into the bytes of an output file, whose format is told
 * from the path's extension, and hands them to the output target. WorldFileBytes picks the writer:
 * RLE and plaintext take the cells moved to the bounded plane, a figure takes them with y negated
 * and checked against a figure's limits, and a PNG is drawn from the world coordinates directly.
 * WriteWorldFile builds the whole content in memory before it touches the target, so a refused
 * figure or a failed picture writes nothing. PaletteOf and PictureBytes share one convention:
 * colour 0 is the background, colour 1 a cell.
 */
#include "tools/run_output.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "patterns/figure_text.h"
#include "patterns/gzip_text.h"
#include "patterns/write_pattern.h"
#include "platform/colours/colour_table.h"
#include "tools/picture_loader.h"

namespace {

// The flip of y puts the world's top row first: world (510, 1), the bottom right cell, becomes
// (254, 222).
std::vector<PlaneCell> PlaneCells(const std::vector<CellSlot>& cells) {
  std::vector<PlaneCell> plane;
  plane.reserve(cells.size());
  for (CellSlot cell : cells) plane.emplace_back(cell.x + PLANE_SHIFT_X, PLANE_SHIFT_Y - cell.y);
  return plane;
}

// The lambda takes unsigned char because tolower is undefined for the negative values that a plain
// char can hold.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// ---------------------------------------------------------------- Figure

// The cells as a pattern within a figure's limits, on a plane whose y grows
// downward: world (x, y) is (x, -y) there. False with why, the limit and the
// actual size, when the cells break those limits.
bool FigurePattern(const std::vector<CellSlot>& cells, Pattern& pattern, std::string& why) {
  for (CellSlot cell : cells)
    AddPatternCell(pattern, cell.x, -static_cast<std::int64_t>(cell.y), 0, 0, Repeats::Never);
  // pattern is ready for use only after FinishPattern accepts it; on a refusal its message becomes
  // the start of why.
  ReadError error;
  if (FinishPattern(pattern, error)) return true;
  why = error.what + "; write .rle or .cells instead";
  return false;
}

// A figure's column c (from 1) lands on world x originX + c and its row r on
// world y originY - r, and an offset of 0 means the middle of the world: so a
// figure can put no cell on x = 1, and that is refused like the other limits.
bool FigureText(const std::vector<CellSlot>& cells, const OutputSource& source, std::string& text,
                std::string& why) {
  const std::string description =
      FigureDescription(source.stem + ", generation " + std::to_string(source.generation), "quilby-run");
  Pattern pattern;
  if (!FigurePattern(cells, pattern, why)) return false;
  // With no cells there is no corner to work the offsets out from, so they are written as 0.
  if (pattern.cells.empty()) {
    text = FigureFileText(pattern, description, 0, 0);
    return true;
  }
  if (pattern.minX == 1) {
    why =
        "a live cell at x = 1, where no figure can place one (an offset of 0 means the middle); "
        "write .rle or .cells instead";
    return false;
  }
  // Cells with left column x = 200 and top row y = 300 give minX 200 and minY -300, so the offsets
  // are 199 and 301: column 1 lands on 199 + 1 and row 1 on 301 - 1. The second offset is at least
  // 2, since world rows start at 1, so only the first could come out as 0.
  text = FigureFileText(pattern, description, pattern.minX - 1, 1 - pattern.minY);
  return true;
}

// ---------------------------------------------------------------- Picture

// The whole world, world row 446 at the top, as a two-colour indexed PNG.
bool PictureBytes(const std::vector<CellSlot>& cells, const PictureLook& look, std::string& bytes,
                  std::string& why) {
  const PictureCodecs* codecs = LoadPictureCodecs(why);
  if (codecs == nullptr) return false;
  const int scale = look.scale;
  const std::size_t width = static_cast<std::size_t>(USABLE_COLUMNS * scale);
  const std::size_t height = static_cast<std::size_t>(USABLE_ROWS * scale);
  // One byte per pixel, holding an index into the palette; 0 leaves it background.
  std::vector<std::uint8_t> pels(width * height, 0);
  for (CellSlot cell : cells) {
    // Cells count from 1 and y grows upward, pixels from 0 and downward. At scale 2, cell (1, 446)
    // starts at pixel (0, 0) and cell (510, 1) at (1018, 890). A cell must lie inside the world
    // for its square to stay within pels.
    const std::size_t left = static_cast<std::size_t>((cell.x - 1) * scale);
    const std::size_t top = static_cast<std::size_t>((USABLE_ROWS - cell.y) * scale);
    for (int dy = 0; dy < scale; ++dy)
      std::memset(&pels[(top + dy) * width + left], 1, static_cast<std::size_t>(scale));
  }
  const std::array<std::uint8_t, 6> colours = PaletteOf(look);
  const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  char message[256] = {};
  std::size_t size = 0;
  // The first call has no buffer and only asks for the size; the second encodes into bytes, which
  // is then cut to the size reported. If either fails, control falls through to the message, and
  // bytes is not to be used.
  if (codecs->encodePng(pels.data(), w, h, colours.data(), nullptr, &size, message, sizeof message) != 0) {
    bytes.resize(size);
    if (codecs->encodePng(pels.data(), w, h, colours.data(), bytes.data(), &size, message, sizeof message) !=
        0) {
      bytes.resize(size);
      return true;
    }
  }
  why = std::string("cannot make the picture: ") + message;
  return false;
}

// The name must be in lower case, since FindColour lowers only the text it looks up.
struct NamedColour {
  const char* name;
  std::uint32_t rgb;
};

// The Colour dialog's two groups, with the colours the window shows for them,
// from the window layer's own colour table.
constexpr NamedColour CELL_COLOURS[] = {
    {"black", colours::Rgb(colours::BLACK)}, {"yellow", colours::Rgb(colours::YELLOW)},
    {"cyan", colours::Rgb(colours::CYAN)},   {"red", colours::Rgb(colours::RED)},
    {"white", colours::Rgb(colours::WHITE)}, {"grey", colours::Rgb(colours::PALEGRAY)}};
// Kept apart from the cell colours because the sets differ and "grey" is a darker shade here.
constexpr NamedColour BACK_COLOURS[] = {
    {"black", colours::Rgb(colours::BLACK)}, {"yellow", colours::Rgb(colours::YELLOW)},
    {"blue", colours::Rgb(colours::BLUE)},   {"magenta", colours::Rgb(colours::DARKPINK)},
    {"white", colours::Rgb(colours::WHITE)}, {"grey", colours::Rgb(colours::DARKGRAY)}};

// Leaves rgb as it was when the name is not in the table.
template <std::size_t N>
bool FindColour(const NamedColour (&table)[N], std::string_view name, std::uint32_t& rgb) {
  const std::string lower = Lower(name);
  for (const NamedColour& colour : table) {
    if (lower == colour.name) {
      rgb = colour.rgb;
      return true;
    }
  }
  return false;
}

}  // namespace

bool OutputFormatOf(const std::string& path, OutputFormat& format) {
  const std::string lower = Lower(path);
  const auto endsWith = [&lower](std::string_view tail) {
    // The strict comparison refuses a path that is nothing but an extension, such as ".rle".
    return lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".rle")) format = OutputFormat::Rle;
  else if (endsWith(".rle.gz")) format = OutputFormat::RleGzip;
  else if (endsWith(".cells")) format = OutputFormat::Plaintext;
  else if (endsWith(".lif")) format = OutputFormat::Figure;
  else if (endsWith(".png")) format = OutputFormat::Png;
  else if (endsWith(".gif")) format = OutputFormat::Gif;
  else return false;
  return true;
}

// The casts keep the low eight bits of each shift: yellow cells, 0xFFFF00, on black give 0, 0, 0,
// 255, 255, 0.
std::array<std::uint8_t, 6> PaletteOf(const PictureLook& look) {
  return {static_cast<std::uint8_t>(look.back >> 16), static_cast<std::uint8_t>(look.back >> 8),
          static_cast<std::uint8_t>(look.back),       static_cast<std::uint8_t>(look.fore >> 16),
          static_cast<std::uint8_t>(look.fore >> 8),  static_cast<std::uint8_t>(look.fore)};
}

bool ParseColours(const std::string& text, PictureLook& look) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // Works on a copy, so that a bad second name does not leave look with only its cell colour
  // changed; the scale is carried over.
  PictureLook chosen = look;
  // Nothing is trimmed and the split is at the first comma, so "red, blue" and "red,blue,grey"
  // both fail on the background name.
  if (!FindColour(CELL_COLOURS, std::string_view(text).substr(0, comma), chosen.fore) ||
      !FindColour(BACK_COLOURS, std::string_view(text).substr(comma + 1), chosen.back)) {
    return false;
  }
  look = chosen;
  return true;
}

bool WorldFileBytes(OutputFormat format, const std::vector<CellSlot>& cells, const OutputSource& source,
                    const PictureLook& look, std::string& bytes, std::string& why) {
  switch (format) {
    case OutputFormat::Rle: bytes = RleText(PlaneCells(cells), BOUNDED_RULE, source.generation); return true;
    case OutputFormat::RleGzip:
      if (PackGzip(RleText(PlaneCells(cells), BOUNDED_RULE, source.generation), bytes)) return true;
      why = "cannot pack the RLE: out of memory";
      return false;
    case OutputFormat::Plaintext:
      bytes =
          PlaintextText(PlaneCells(cells), source.stem + ", generation " + std::to_string(source.generation));
      return true;
    case OutputFormat::Figure: return FigureText(cells, source, bytes, why);
    case OutputFormat::Png: return PictureBytes(cells, look, bytes, why);
    case OutputFormat::Gif: break;
  }
  why = "a GIF is made during the run";
  return false;
}

bool WriteWorldFile(const OutputTarget& target, OutputFormat format, const std::vector<CellSlot>& cells,
                    const OutputSource& source, const PictureLook& look, std::string& why) {
  std::string bytes;
  return WorldFileBytes(format, cells, source, look, bytes, why) && WriteOutputTarget(target, bytes, why);
}

// Plaintext and figures mention the generation only in their descriptive text, so they do not
// count.
bool WritesGeneration(OutputFormat format) {
  return format == OutputFormat::Rle || format == OutputFormat::RleGzip;
}
