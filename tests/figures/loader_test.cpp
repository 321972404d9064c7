/*
 * Writes small figure files byte for byte into a scratch folder, loads them and compares the
 * cells, count, extent and result code that come back. A table covers the text rules one at a
 * time; the tests after it cover the size limits and the files that cannot be read. Most tests go
 * through LoadFigure with a file name, while one hands ReadFigure a reader over memory. Several
 * figures get odd values first, so that a field left alone can be told from one that was cleared.
 */
#include "figures/loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/figures/scratch_dir.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;  // (column, row) in file order

Cells CellsOf(const Figure& figure) {
  Cells cells;
  for (int i = 1; i <= figure.count; ++i) cells.emplace_back(figure.cells[i].column, figure.cells[i].row);
  return cells;
}

// A figure file: description, offsets, marker, then the given lines, each
// ended by eol.
std::string FigureText(const std::vector<std::string>& lines, const std::string& eol = "\n") {
  // The marker lands on line three, the first line on which it is recognised, so the given lines
  // begin at row 1.
  std::string text = "Test figure" + eol + "0 0" + eol + "BEGIN" + eol;
  for (const std::string& line : lines) text += line + eol;
  return text;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct LoadCase {
  const char* name;
  std::string text;
  Cells cells;
  // The larger of the number of rows and the longest line in counted characters, cell or not:
  // "x-a" gives 3 from one row, and an "a" followed by two empty lines gives 3 from its rows.
  int extent;
};

const Cells GLIDER = {{2, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};

std::vector<LoadCase> LoadCases() {
  // Cells sit at characters 1, 255 and 256; the cut after 255 must drop the third, which leaves
  // two cells and an extent of 255.
  std::string longLine = "a" + Repeat("-", 253) + "a" + "a" + Repeat("_", 44);  // 300 characters
  return {
      {"DashesLf", FigureText({"-a-", "--a", "aaa"}), GLIDER, 3},
      {"DashesCrLf", FigureText({"-a-", "--a", "aaa"}, "\r\n"), GLIDER, 3},
      {"NoFinalLineEnd", "d\n0 0\nBEGIN\n-a-\n--a\naaa", GLIDER, 3},
      {"CrInsideLines", "d\n0 0\nBE\rGIN\n-\ra-\n--a\r\r\na\raa\r", GLIDER, 3},
      {"BlanksAndUnderscoresAreDead", FigureText({" a_", "__a", "aaa"}), GLIDER, 3},
      {"TabTakesNoColumnButCounts", FigureText({"\ta"}), {{1, 1}}, 2},
      {"OtherCharacterTakesNoColumn", FigureText({"x-a"}), {{2, 1}}, 3},
      {"UpperCaseAAndDotAreNotCells", FigureText({"A.a", "a"}), {{1, 1}, {1, 2}}, 3},
      {"EmptyLinesAreRows", FigureText({"", "a", ""}), {{1, 2}}, 3},
      {"TwoEmptyLinesAfterLastCell", FigureText({"a", "", ""}), {{1, 1}}, 3},
      {"OneLineEndAddsNoRow", FigureText({"a"}), {{1, 1}}, 1},
      {"LinesBeforeMarkerIgnored", "d\n0 0\naaa\nBEGIN was here\nBEGIN\na\n", {{1, 1}}, 1},
      {"MarkerOnLineThreeIsSeen", "d\n0 0\nBEGIN\na\n", {{1, 1}}, 1},
      {"MarkerOnLineTwoIsSkipped", "d\nBEGIN\na\n", {}, 0},
      {"MarkerOnLineOneIsSkipped", "BEGIN\n0 0\na\n", {}, 0},
      {"LowerCaseMarkerIsNot", "d\n0 0\nbegin\na\n", {}, 0},
      {"MarkerWithTrailingBlankIsNot", "d\n0 0\nBEGIN \na\n", {}, 0},
      {"MarkerWithLeadingBlankIsNot", "d\n0 0\n BEGIN\na\n", {}, 0},
      {"OnlyFirstMarkerCounts", FigureText({"a", "BEGIN", "a"}), {{1, 1}, {1, 3}}, 5},
      {"LineCutAt255Characters", FigureText({longLine}), {{1, 1}, {255, 1}}, 255},
      {"CtrlZEndsTheText", "d\n0 0\nBEGIN\n-a\x1a-a\naaa\n", {{2, 1}}, 2},
      {"CtrlZAfterLineEnd", "d\n0 0\nBEGIN\na\n\x1a\n\naaa\n", {{1, 1}}, 1},
      {"CtrlZInHeader", "d\x1a\n0 0\nBEGIN\na\n", {}, 0},
      {"EmptyFile", "", {}, 0},
      {"TwoLineFile", "d\n0 0\n", {}, 0},
      {"OnlyMarker", "d\n0 0\nBEGIN\n", {}, 0},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the object's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// ScratchDir already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LoadFigureTable : public ScratchDir, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFigureTable, ReadsCellsAndExtent) {
  const LoadCase& c = GetParam();
  WriteFile("case.lif", c.text);
  Figure figure{};
  figure.originX = 7;
  figure.originY = 9;
  ASSERT_EQ(LoadFigure("case.lif", figure), FigureResult::Done);
  EXPECT_EQ(CellsOf(figure), c.cells);
  EXPECT_EQ(figure.extent, c.extent);
  EXPECT_EQ(figure.originX, 7) << "the loader leaves the origin alone";
  EXPECT_EQ(figure.originY, 9);
}

// GoogleTest builds the test names from these, so each case name must be unique and hold no blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, LoadFigureTable, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

using LoadFigureLimits = ScratchDir;

TEST_F(LoadFigureLimits, ThousandCellsLoadAndOneMoreIsRefused) {
  // Ten lines of 100 cells make exactly 1000, the most a figure takes.
  std::vector<std::string> lines(10, Repeat("a", 100));
  WriteFile("full.lif", FigureText(lines));
  Figure figure{};
  ASSERT_EQ(LoadFigure("full.lif", figure), FigureResult::Done);
  EXPECT_EQ(figure.count, 1000);
  EXPECT_EQ(figure.extent, 100);

  lines.push_back("--a");
  WriteFile("over.lif", FigureText(lines));
  // The figure still holds the 1000 cells of the first load, so zeros afterwards show that a
  // refused load clears it.
  EXPECT_EQ(LoadFigure("over.lif", figure), FigureResult::FigureTooLarge);
  EXPECT_EQ(figure.count, 0);
  EXPECT_EQ(figure.extent, 0);
}

TEST_F(LoadFigureLimits, LinesAfterThe255thAreIgnored) {
  // Cells beyond the 255th line neither appear nor count towards the limit.
  std::vector<std::string> lines(255, "aaa");
  // Counting this line would give 765 + 255 = 1020 cells, over the limit of 1000, and the load
  // would be refused.
  lines.push_back(Repeat("a", 255));
  WriteFile("tall.lif", FigureText(lines));
  Figure figure{};
  ASSERT_EQ(LoadFigure("tall.lif", figure), FigureResult::Done);
  EXPECT_EQ(figure.count, 765);
  EXPECT_EQ(figure.extent, 255);
  EXPECT_EQ(figure.cells[765].row, 255);
}

TEST_F(LoadFigureLimits, LongLinesAcrossBufferBlocks) {
  // 255 lines of 300 characters with CR LF ends: far more than one buffer
  // block, so lines and CR LF pairs are split between blocks.
  std::vector<std::string> lines;
  Cells expected;
  for (int row = 1; row <= 255; ++row) {
    std::string line(300, '-');
    // Row r has its cell in column r, so a character lost or doubled at a block edge would shift a
    // cell off the diagonal.
    line[row - 1] = 'a';
    line[299] = 'a';  // beyond the 255th character: skipped
    lines.push_back(line);
    expected.emplace_back(row, row);
  }
  std::string text = "A description longer than a buffer block " + Repeat("x", 20000) + "\r\n" +
                     Repeat("0", 9000) + " 0\r\nBEGIN\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile("big.lif", text);
  Figure figure{};
  ASSERT_EQ(LoadFigure("big.lif", figure), FigureResult::Done);
  EXPECT_EQ(CellsOf(figure), expected);
  EXPECT_EQ(figure.extent, 255);
}

TEST_F(LoadFigureLimits, TextPastSixteenMebibytesIsRefused) {
  // Sparse files: the pattern's one cell, then zero bytes, which take no
  // column, up to the size.
  const std::string text = FigureText({"a"});
  // 4 << 30 is 2 to the 32nd, which a size kept in 32 bits would take for 0.
  for (std::uint64_t size : {MAX_TEXT_BYTES, MAX_TEXT_BYTES + 1, std::uint64_t{4} << 30}) {
    SCOPED_TRACE(size);
    // Written anew each round, so that resizing starts from the short text and fills the rest with
    // zeros.
    WriteFile("big.lif", text);
    std::filesystem::resize_file("big.lif", size);
    Figure figure{};
    figure.count = 3;
    FigureResult expected = size <= MAX_TEXT_BYTES ? FigureResult::Done : FigureResult::CannotRead;
    EXPECT_EQ(LoadFigure("big.lif", figure), expected);
    EXPECT_EQ(figure.count, expected == FigureResult::Done ? 1 : 0);
  }
}

TEST(ReadFigureLimits, TextThatTurnsOutLongerThanTheLimitIsRefused) {
  // A file may grow after its size was checked; memory text has no size
  // check at all. Either way the reading itself stops at the limit.
  std::string text = FigureText({"a"});
  for (std::uint64_t size : {MAX_TEXT_BYTES, MAX_TEXT_BYTES + 1}) {
    SCOPED_TRACE(size);
    // The added dashes form a second row without live cells, so the text keeps its one cell
    // however long it grows.
    text.resize(size, '-');
    TextReader reader;
    OpenTextMemory(reader, text.data(), text.size());
    Figure figure{};
    EXPECT_EQ(ReadFigure(reader, figure),
              size <= MAX_TEXT_BYTES ? FigureResult::Done : FigureResult::CannotRead);
    // The bytes taken from the source: one past the limit is enough to learn that the text is too
    // long.
    EXPECT_LE(text.size() - reader.sourceLeft, MAX_TEXT_BYTES + 1);
    CloseText(reader);
  }
}

using LoadFigureFailures = ScratchDir;

TEST_F(LoadFigureFailures, FileThatCannotBeReadGivesNoCells) {
  std::filesystem::create_directory("x.lif");
  // Only regular files are read: a FIFO without a writer would block the open
  // for ever, and /dev/zero would never end.
  ASSERT_EQ(mkfifo("fifo.lif", 0600), 0);
  // What counts is the kind of the link's target: zero.lif leads to a device and dirlink.lif to a
  // folder, and both must be refused.
  std::filesystem::create_symlink("/dev/zero", "zero.lif");
  std::filesystem::create_symlink("x.lif", "dirlink.lif");
  std::vector<std::string> cases = {"missing.lif", "x.lif",    "no/such/dir.lif",
                                    "fifo.lif",    "zero.lif", "dirlink.lif"};
  // A regular file that opens but whose reading fails.
  if (std::filesystem::is_regular_file("/proc/self/mem")) cases.push_back("/proc/self/mem");
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    Figure figure{};
    // Nonzero beforehand, so the checks below prove that a failed load resets both fields.
    figure.count = 3;
    figure.extent = 3;
    EXPECT_EQ(LoadFigure(name, figure), FigureResult::CannotRead);
    EXPECT_EQ(figure.count, 0);
    EXPECT_EQ(figure.extent, 0);
  }
}

// An empty name must not touch the figure, unlike the failures above, which clear count and
// extent.
TEST_F(LoadFigureFailures, EmptyNameLeavesFigureUnchanged) {
  Figure figure{};
  figure.count = 1;
  figure.cells[1] = {4, 5};
  figure.extent = 6;
  EXPECT_EQ(LoadFigure("", figure), FigureResult::CannotRead);
  EXPECT_EQ(figure.count, 1);
  EXPECT_EQ(figure.cells[1].column, 4);
  EXPECT_EQ(figure.extent, 6);
}

TEST(FigureResultText, NamesEachCase) {
  EXPECT_STREQ(FigureResultText(FigureResult::Done), "");
  EXPECT_STREQ(FigureResultText(FigureResult::CannotRead), "Cannot Read Figure File.");
  EXPECT_STREQ(FigureResultText(FigureResult::FigureTooLarge), "Too Many Cells in Figure.");
  EXPECT_STREQ(FigureResultText(FigureResult::WorldFull), "Too Many Cells. Figure Not Placed.");
}

}  // namespace
