#include "tools/run_input.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/world.h"
#include "figures/catalogue.h"
#include "figures/loader.h"
#include "figures/offset_text.h"
#include "figures/text_reader.h"
#include "tools/import/figure_text.h"
#include "tools/import/gzip_text.h"
#include "tools/import/read_pattern.h"
#include "tools/import/tool_io.h"

namespace {

std::string StemOf(const std::string& name) {
  if (name == "-") return "standard input";
  std::string file = std::filesystem::path(name).filename().string();
  if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) file.resize(file.size() - 3);
  return std::filesystem::path(file).stem().string();
}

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

// The figure text as the program reads it: its header's offsets into choice,
// as the dialog's three-character fields show them, then the typed ones, then
// the cells, placed.
bool PlaceFigureText(std::string_view text, const RunInput& input, FigureChoice& choice, std::string& why) {
  TextReader reader;
  CatalogueEntry entry{};
  OpenTextMemory(reader, text.data(), text.size());
  ReadCatalogueHeader(reader, entry);
  CloseText(reader);
  choice.offsetX = entry.defaultX % 1000;
  choice.offsetY = entry.defaultY % 1000;
  if (input.hasOffset) ApplyOffsetText(input.offsetText, choice);

  auto figure = std::make_unique<Figure>();
  OpenTextMemory(reader, text.data(), text.size());
  FigureResult result = ReadFigure(reader, *figure);
  CloseText(reader);
  if (result == FigureResult::Done) result = PlaceLoadedFigure(*figure, choice, true);
  if (result == FigureResult::Done) return true;
  why = FigureResultText(result);
  if (result == FigureResult::FigureTooLarge) {
    why += " (" + std::to_string(TakeCensus(text).liveCells) + " live cells; a figure holds at most " +
           std::to_string(MAX_FIGURE_CELLS) + ")";
  }
  return false;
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

bool PlaceInput(const RunInput& input, FigureChoice choice, InputReport& report, std::string& why) {
  report.shown = input.name == "-" ? "standard input" : ShownName(input.name);
  report.stem = StemOf(input.name);
  std::string text;
  if (!ReadInputFile(input.name, InputKinds::FilesAndPipes, text, why)) {
    why = report.shown + ": " + FigureResultText(FigureResult::CannotRead) + " (" + why + ")";
    return false;
  }
  ReadError error;
  bool unpacked = false;
  if (!UnpackGzip(text, MAX_INPUT_BYTES, unpacked, error)) {
    why = report.shown + ": " + error.what;
    return false;
  }
  const PatternFormat format = SniffFormat(text);
  if (format == PatternFormat::Figure || format == PatternFormat::Unknown) {
    if (!TakeCensus(text).marker) {
      report.warning = report.shown + ": holds no figure (no \"BEGIN\" line) and is in no pattern format " +
                       "that quilby-run reads; the world stays empty";
    }
    if (PlaceFigureText(text, input, choice, why)) return true;
    why = report.shown + ": " + why;
    return false;
  }
  Pattern pattern;
  PatternFormat found = format;
  std::string figure;
  if (!ReadPattern(text, pattern, error, found)) {
    why = report.shown + PlaceText(error) + ": " + error.what;
    return false;
  }
  if (pattern.cells.empty()) return true;  // the pattern is empty, and so is the world
  if (!MakeFigureText(pattern, report.stem, figure, error) || !PlaceFigureText(figure, input, choice, why)) {
    why = report.shown + ": " + (why.empty() ? error.what : why);
    return false;
  }
  return true;
}
