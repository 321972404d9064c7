// Round trips through quilby-import's readers: every gallery figure, written
// out in each shared format by the helpers below, comes back as the same
// cells when the import is loaded as the program loads a figure.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figures/loader.h"
#include "patterns/figure_text.h"
#include "patterns/read_pattern.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Cells = std::set<std::pair<int, int>>;  // (column, row) of a loaded figure

Cells Loaded(const std::string& path) {
  auto figure = std::make_unique<Figure>();
  EXPECT_EQ(LoadFigure(path, *figure), FigureResult::Done) << path;
  Cells cells;
  for (int i = 1; i <= figure->count; ++i) cells.insert({figure->cells[i].column, figure->cells[i].row});
  return cells;
}

// The cells moved so that the smallest column and row are 1: a figure file
// may have blank rows or columns before its cells, an import never has.
Cells Trimmed(const Cells& cells) {
  int column = 1 << 30, row = 1 << 30;
  for (const auto& [c, r] : cells) column = std::min(column, c), row = std::min(row, r);
  Cells moved;
  for (const auto& [c, r] : cells) moved.insert({c - column + 1, r - row + 1});
  return moved;
}

// RLE as the pattern collections write it: runs with counts, '$' runs for
// blank rows, lines of at most 70 characters, '!' at the end.
std::string ExportRle(const Cells& cells, const std::string& name) {
  int width = 0, height = 0;
  for (const auto& [c, r] : cells) width = std::max(width, c), height = std::max(height, r);
  std::string body;
  const auto emit = [&body](int count, char tag) {
    std::string item = (count > 1 ? std::to_string(count) : "") + tag;
    const std::size_t lineStart = body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1;
    if (body.size() - lineStart + item.size() > 70) body += '\n';
    body += item;
  };
  int pendingRows = 0;
  for (int r = 1; r <= height; ++r) {
    int column = 1;
    bool any = false;
    while (column <= width) {
      const bool live = cells.count({column, r}) != 0;
      int run = 1;
      while (column + run <= width && (cells.count({column + run, r}) != 0) == live) ++run;
      if (live) {
        if (pendingRows > 0) emit(pendingRows, '$');
        pendingRows = 0;
        if (column > 1 && !any) emit(column - 1, 'b');
        any = true;
        emit(run, 'o');
      } else if (any && column + run <= width) {
        emit(run, 'b');
      }
      column += run;
    }
    ++pendingRows;
  }
  return "#N " + name + "\n#C written by the round-trip test\nx = " + std::to_string(width) +
         ", y = " + std::to_string(height) + ", rule = B3/S23\n" + body + "!\n";
}

std::string ExportPlaintext(const Cells& cells) {
  int width = 0, height = 0;
  for (const auto& [c, r] : cells) width = std::max(width, c), height = std::max(height, r);
  std::string text = "!Name: exported\n";
  for (int r = 1; r <= height; ++r) {
    for (int c = 1; c <= width; ++c) text += cells.count({c, r}) ? 'O' : '.';
    text += '\n';
  }
  return text;
}

std::string ExportLife106(const Cells& cells) {
  std::string text = "#Life 1.06\n";
  for (const auto& [c, r] : cells) text += std::to_string(c - 40) + " " + std::to_string(r - 7) + "\n";
  return text;
}

// Two #P blocks: the top rows and the rest, the second placed by its own
// corner, so that block offsets matter.
std::string ExportLife105(const Cells& cells) {
  int width = 0, height = 0;
  for (const auto& [c, r] : cells) width = std::max(width, c), height = std::max(height, r);
  std::string text = "#Life 1.05\n#D exported\n#N\n";
  const int split = (height + 1) / 2;
  for (int first : {1, split + 1}) {
    if (first > height) break;
    text += "#P -3 " + std::to_string(first - 10) + "\n";
    for (int r = first; r <= (first == 1 ? split : height); ++r) {
      for (int c = 1; c <= width; ++c) text += cells.count({c, r}) ? '*' : '.';
      text += '\n';
    }
  }
  return text;
}

using Exporter = std::string (*)(const Cells&);

struct FormatCase {
  const char* label;
  Exporter exporter;
  PatternFormat format;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

std::string RleExporter(const Cells& cells) { return ExportRle(cells, "exported"); }

class RoundTripTest : public testing::TestWithParam<FormatCase> {};

TEST_P(RoundTripTest, EveryGalleryFigureComesBackWithTheSameCells) {
  const TempFolder folder;
  int figures = 0;
  for (const auto& entry : fs::directory_iterator(QUILBY_GALLERY)) {
    if (entry.path().extension() != ".lif") continue;
    ++figures;
    const std::string file = entry.path().filename().string();
    const Cells original = Trimmed(Loaded(entry.path().string()));
    ASSERT_FALSE(original.empty()) << file;

    const std::string exported = GetParam().exporter(original);
    Pattern pattern;
    ReadError error;
    PatternFormat format = PatternFormat::Unknown;
    ASSERT_TRUE(ReadPattern(exported, pattern, error, format))
        << file << ":" << error.line << ":" << error.column << ": " << error.what << "\n"
        << exported;
    EXPECT_EQ(format, GetParam().format) << file;
    std::string text;
    ASSERT_TRUE(MakeFigureText(pattern, "fallback", text, error)) << file << ": " << error.what;

    const std::string imported = (folder.path() / file).string();
    std::ofstream(imported, std::ios::binary) << text;
    EXPECT_EQ(Loaded(imported), original) << file << "\n" << exported << "\n" << text;
  }
  EXPECT_GE(figures, 30);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest,
                         testing::Values(FormatCase{"Rle", RleExporter, PatternFormat::Rle},
                                         FormatCase{"Plaintext", ExportPlaintext, PatternFormat::Plaintext},
                                         FormatCase{"Life105", ExportLife105, PatternFormat::Life105},
                                         FormatCase{"Life106", ExportLife106, PatternFormat::Life106}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
