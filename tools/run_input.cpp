#include "tools/run_input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "figures/catalogue.h"
#include "figures/loader.h"
#include "figures/offset_text.h"
#include "figures/text_reader.h"
#include "patterns/figure_text.h"
#include "patterns/gzip_text.h"
#include "patterns/read_pattern.h"
#include "patterns/shown_text.h"
#include "tools/run_output.h"
#include "tools/tool_io.h"

std::string InputStem(const std::string& name) {
  if (name == "-") return "standard input";
  std::string file = std::filesystem::path(name).filename().string();
  if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) file.resize(file.size() - 3);
  return std::filesystem::path(file).stem().string();
}

namespace {

// What the program's loader sees in a figure text, by its reading rules: a
// "BEGIN" line after the two header lines, and the live cells of the pattern
// lines that it reads (also past the figure's limit, for the message).
struct FigureCensus {
  bool marker = false;
  long liveCells = 0;
};

FigureCensus TakeCensus(std::string_view text) {
  FigureCensus census;
  TextReader reader;
  OpenTextMemory(reader, text.data(), text.size());
  char line[MAX_LINE_CHARS];
  SkipLine(reader);
  SkipLine(reader);
  while (!census.marker && !EndOfText(reader)) {
    const int length = ReadLine(reader, line);
    census.marker = length == 5 && std::memcmp(line, "BEGIN", 5) == 0;
  }
  for (int rows = 0; census.marker && rows < MAX_PATTERN_LINES && !EndOfText(reader); ++rows) {
    const int length = ReadLine(reader, line);
    for (int i = 0; i < length; ++i) census.liveCells += line[i] == 'a' ? 1 : 0;
  }
  CloseText(reader);
  return census;
}

// An offset field of OFFSET_FIELD_CHARS characters shows a longer number by
// its last digits ("1500" as "500"), so the default it gives is the number
// modulo 10 to the power OFFSET_FIELD_CHARS.
constexpr std::uint16_t FIELD_SHOWN_MODULUS = 1000;
static_assert(OFFSET_FIELD_CHARS == 3, "FIELD_SHOWN_MODULUS is 10^OFFSET_FIELD_CHARS");

// The header of a figure text as the catalogue reads it.
CatalogueEntry FigureHeader(std::string_view text) {
  TextReader reader;
  CatalogueEntry entry{};
  OpenTextMemory(reader, text.data(), text.size());
  ReadCatalogueHeader(reader, entry);
  CloseText(reader);
  return entry;
}

// The cells of a figure text as the program's loader reads them; false with
// why when the loader refuses it.
bool ReadFigureText(std::string_view text, Figure& figure, std::string& why) {
  TextReader reader;
  OpenTextMemory(reader, text.data(), text.size());
  const FigureResult result = ReadFigure(reader, figure);
  CloseText(reader);
  if (result == FigureResult::Done) return true;
  why = FigureResultText(result);
  if (result == FigureResult::FigureTooLarge) {
    why += " (" + std::to_string(TakeCensus(text).liveCells) + " live cells; a figure holds at most " +
           std::to_string(MAX_FIGURE_CELLS) + ")";
  }
  return false;
}

// The figure text as the program reads it: its header's offsets into choice,
// as the dialog's three-character fields show them, then the typed ones, then
// the cells, placed.
Placement PlaceFigureText(const Engine& engine, std::string_view text, const RunInput& input,
                          FigureChoice& choice, bool clear, std::string& why) {
  const CatalogueEntry entry = FigureHeader(text);
  choice.offsetX = entry.defaultX % FIELD_SHOWN_MODULUS;
  choice.offsetY = entry.defaultY % FIELD_SHOWN_MODULUS;
  if (input.hasOffset) ApplyOffsetText(input.offsetText, choice);

  auto figure = std::make_unique<Figure>();
  if (!ReadFigureText(text, *figure, why)) return Placement::Refused;
  const FigureResult result = PlaceLoadedFigure(engine, *figure, choice, clear);
  if (result == FigureResult::Done) return Placement::Placed;
  why = FigureResultText(result);
  return result == FigureResult::WorldFull ? Placement::TooManyCells : Placement::Refused;
}

// ---------------------------------------------------------------- World patterns

// The limits of the runner's input: what the world holds.
constexpr PatternLimits WORLD_LIMITS{MAX_CELLS, USABLE_COLUMNS, USABLE_ROWS, "the world", "the world is"};

// A pattern goes the way of a figure (centred as quilby-import would, placed
// as Init places it) when it keeps a figure's limits and says nothing of its
// place; one that does either is placed by the world's rules below.
bool FitsFigure(const Pattern& pattern) {
  return !pattern.positioned && pattern.cells.size() <= static_cast<std::size_t>(MAX_FIGURE_CELLS) &&
         pattern.maxX - pattern.minX < MAX_PATTERN_SIDE && pattern.maxY - pattern.minY < MAX_PATTERN_SIDE;
}

// One field of --offset over origin: an empty field keeps it, 0 means the
// middle, anything else is the origin as the dialog would take it (16 bits).
void ApplyOffsetField(std::string_view field, std::uint16_t middle, std::int64_t& origin) {
  if (field.empty()) return;
  std::uint16_t value = 0;
  ParseOffsetText(field, value);
  origin = value == 0 ? middle : value;
}

// A pattern larger than a figure, or placed by its own "#CXRLE Pos=", put
// into the emptied world whole. Its cells are columns and rows of their box,
// turned and mirrored inside the box's square as a figure is, and the origin
// is the world x of column 0 and the world y of row 0: from the position (the
// plane's top-left cell (-255, -223) is world (1, 446)), else the middle of
// the world as for a figure, moved in as far as a pattern of nearly the
// world's size needs. A cell that would fall outside the world refuses the
// whole pattern: nothing of it is lost on the border.
Placement PlaceWorldPattern(const Engine& engine, const Pattern& pattern, const RunInput& input,
                            const FigureChoice& choice, bool clear, std::string& why) {
  const std::int64_t width = pattern.maxX - pattern.minX + 1;
  const std::int64_t height = pattern.maxY - pattern.minY + 1;
  const std::int64_t extent = std::max(width, height);
  std::int64_t originX = 0, originY = 0;
  if (pattern.positioned) {
    // Column 1 and row 1 are the box's corner, the plane's (minX, minY).
    originX = pattern.minX - PLANE_SHIFT_X - 1;
    originY = PLANE_SHIFT_Y - pattern.minY + 1;
  } else {
    originX = std::clamp<std::int64_t>(DEFAULT_ORIGIN_X - (width + 1) / 2, 0, USABLE_COLUMNS - width);
    originY = std::clamp<std::int64_t>(DEFAULT_ORIGIN_Y + (height + 1) / 2, height + 1, USABLE_ROWS + 1);
  }
  if (input.hasOffset) {
    const std::string_view typed(input.offsetText);
    const std::size_t comma = typed.find(',');
    ApplyOffsetField(typed.substr(0, comma).substr(0, OFFSET_FIELD_CHARS), DEFAULT_ORIGIN_X, originX);
    ApplyOffsetField(typed.substr(comma + 1).substr(0, OFFSET_FIELD_CHARS), DEFAULT_ORIGIN_Y, originY);
  }

  std::vector<CellSlot> cells;
  cells.reserve(pattern.cells.size());
  std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const auto& [px, py] : pattern.cells) {
    std::int64_t column = px - pattern.minX + 1, row = py - pattern.minY + 1;
    for (int turn = 0; turn < choice.rotation % 4; ++turn) {
      const std::int64_t turned = row;
      row = extent + 1 - column;
      column = turned;
    }
    if (choice.mirrorHoriz != 0) column = extent + 1 - column;
    if (choice.mirrorVert != 0) row = extent + 1 - row;
    const std::int64_t x = originX + column, y = originY - row;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    cells.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
  }
  if (minX < 1 || maxX > USABLE_COLUMNS || minY < 1 || maxY > USABLE_ROWS) {
    // In the plane's coordinates, as the RLE writes them.
    why = "the pattern would lie at x " + std::to_string(minX + PLANE_SHIFT_X) + ".." +
          std::to_string(maxX + PLANE_SHIFT_X) + ", y " + std::to_string(PLANE_SHIFT_Y - maxY) + ".." +
          std::to_string(PLANE_SHIFT_Y - minY) + "; the world is x -255..254, y -223..222 (510 × 446 cells)";
    return Placement::Refused;
  }
  // Row by row from the top, as the loader reads a figure.
  std::sort(cells.begin(), cells.end(),
            [](CellSlot a, CellSlot b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
  if (PlaceCells(engine, cells.data(), cells.size(), clear)) return Placement::Placed;
  why = FigureResultText(FigureResult::WorldFull);
  return Placement::TooManyCells;
}

}  // namespace

bool ApplyOffsetText(const std::string& text, FigureChoice& choice) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const std::string_view typed(text);
  const bool okX = ParseOffsetText(typed.substr(0, comma).substr(0, OFFSET_FIELD_CHARS), choice.offsetX);
  const bool okY = ParseOffsetText(typed.substr(comma + 1).substr(0, OFFSET_FIELD_CHARS), choice.offsetY);
  return okX && okY;
}

bool ReadInputText(const std::string& name, const std::string& shown, std::string& text, std::string& why) {
  if (!ReadInputFile(name, InputKinds::FilesAndPipes, text, why)) {
    why = shown + ": " + FigureResultText(FigureResult::CannotRead) + " (" + why + ")";
    return false;
  }
  ReadError error;
  bool unpacked = false;
  if (!UnpackGzip(text, MAX_INPUT_BYTES, unpacked, error)) {
    why = shown + ": " + error.what;
    return false;
  }
  return true;
}

bool ReadInputPattern(std::string text, const std::string& shown, const std::string& stem, InputPattern& in,
                      std::string& why) {
  in = {};
  in.text = std::move(text);
  in.format = SniffFormat(in.text);
  if (in.format == PatternFormat::Figure || in.format == PatternFormat::Unknown) {
    // Refused, as quilby-import --check names such files: the program would
    // show them empty, and a script would take a bad download for a result.
    if (!TakeCensus(in.text).marker) {
      const bool blank = in.text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
      why = shown +
            (blank ? ": is empty; expected a QUILBY figure or a pattern in RLE, plaintext, Life 1.05 or 1.06"
                   : ": not a QUILBY figure (no \"BEGIN\" line) and in no pattern format quilby-run reads "
                     "(RLE, plaintext, Life 1.05, Life 1.06)");
      return false;
    }
    in.placing = InputPattern::Placing::AsFigure;
    auto figure = std::make_unique<Figure>();
    if (!ReadFigureText(in.text, *figure, why)) {
      why = shown + ": " + why;
      return false;
    }
    for (int i = 1; i <= figure->count; ++i)
      in.cells.emplace_back(figure->cells[i].column - 1, figure->cells[i].row - 1);
  } else {
    in.pattern.limits = WORLD_LIMITS;
    PatternFormat found = in.format;
    ReadError error;
    if (!ReadPattern(in.text, in.pattern, error, found)) {
      why = shown + PlaceText(error) + ": " + error.what;
      return false;
    }
    in.cells.assign(in.pattern.cells.begin(), in.pattern.cells.end());
    if (in.pattern.cells.empty()) {
      in.placing = InputPattern::Placing::Nothing;
    } else if (!FitsFigure(in.pattern)) {
      in.placing = InputPattern::Placing::Whole;
    } else {
      in.placing = InputPattern::Placing::AsMadeFigure;
      if (!MakeFigureText(in.pattern, stem, in.madeFigure, error)) {
        why = shown + ": " + error.what;
        return false;
      }
    }
  }
  const std::string_view figure = in.FigureText();
  if (in.placing == InputPattern::Placing::AsFigure || in.placing == InputPattern::Placing::AsMadeFigure) {
    const CatalogueEntry entry = FigureHeader(figure);
    in.description.assign(entry.description.text, entry.description.length);
    in.defaultX = entry.defaultX;
    in.defaultY = entry.defaultY;
  } else {
    in.description = FigureDescription(in.pattern.name, stem);
  }
  return true;
}

Placement PlaceInputPattern(const Engine& engine, const InputPattern& in, const std::string& shown,
                            const RunInput& input, FigureChoice choice, bool clear, std::string& why) {
  Placement placed = Placement::Placed;
  switch (in.placing) {
    case InputPattern::Placing::AsFigure:
    case InputPattern::Placing::AsMadeFigure:
      placed = PlaceFigureText(engine, in.FigureText(), input, choice, clear, why);
      break;
    case InputPattern::Placing::Whole:
      placed = PlaceWorldPattern(engine, in.pattern, input, choice, clear, why);
      break;
    case InputPattern::Placing::Nothing:
      if (!PlaceCells(engine, nullptr, 0, clear)) placed = Placement::TooManyCells;
      break;
  }
  if (placed != Placement::Placed) why = shown + ": " + why;
  return placed;
}

bool PlaceInput(const RunInput& input, FigureChoice choice, InputReport& report, std::string& why) {
  report.shown = input.name == "-" ? "standard input" : ShownName(input.name);
  report.stem = InputStem(input.name);
  std::string text;
  if (!ReadInputText(input.name, report.shown, text, why)) return false;
  InputPattern in;
  const bool read = ReadInputPattern(std::move(text), report.shown, report.stem, in, why);
  report.generation = in.pattern.generation;
  return read &&
         PlaceInputPattern(programEngine, in, report.shown, input, choice, true, why) == Placement::Placed;
}
