// quilby-run as its users see it: the command line, the output, the exit
// status, and cells that agree with a plain Life of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quilby_version.h"
#include "tests/figures/scratch_dir.h"
#include "tests/tools/run_tool.h"

namespace {

using namespace run_tool;

// ---------------------------------------------------------------- Plain Life
// A full-grid Life on the same bounded world: cells live at x 1..510,
// y 1..446 and nothing is ever born outside that area.

constexpr int WIDTH = 512;
constexpr int HEIGHT = 448;

struct PlainLife {
  std::vector<unsigned char> alive = std::vector<unsigned char>(WIDTH * HEIGHT, 0);
  // The rectangle that holds every live cell; only it and its ring are
  // looked at, which keeps small figures quick.
  int left = WIDTH, right = -1, bottom = HEIGHT, top = -1;

  void Set(int x, int y) {
    if (x < 1 || x > 510 || y < 1 || y > 446) return;
    alive[y * WIDTH + x] = 1;
    left = std::min(left, x), right = std::max(right, x);
    bottom = std::min(bottom, y), top = std::max(top, y);
  }

  void Step() {
    std::vector<unsigned char> next(WIDTH * HEIGHT, 0);
    int x0 = std::max(1, left - 1), x1 = std::min(510, right + 1);
    int y0 = std::max(1, bottom - 1), y1 = std::min(446, top + 1);
    left = WIDTH, right = -1, bottom = HEIGHT, top = -1;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) n += alive[(y + dy) * WIDTH + x + dx];
        if (n == 3 || (n == 2 && alive[y * WIDTH + x])) {
          next[y * WIDTH + x] = 1;
          left = std::min(left, x), right = std::max(right, x);
          bottom = std::min(bottom, y), top = std::max(top, y);
        }
      }
    }
    alive.swap(next);
  }

  Cells Live() const {
    Cells cells;
    for (int y = bottom; y <= top; ++y)
      for (int x = left; x <= right; ++x)
        if (alive[y * WIDTH + x]) cells.emplace(x, y);
    return cells;
  }
};

// A pattern as rows of "a" and ".", row 1 first.
struct Pattern {
  const char* name;
  std::vector<std::string> rows;
};

// Writes the pattern as a figure file with header offsets x, y.
void WritePattern(const std::string& file, const Pattern& pattern, const std::string& offsets = "0 0") {
  std::string text = std::string(pattern.name) + "\r\n" + offsets + "\r\nBEGIN\r\n";
  for (const std::string& row : pattern.rows) {
    std::string line = row;
    for (char& c : line) c = c == '.' ? '-' : c;
    text += line + "\r\n";
  }
  std::ofstream(file, std::ios::binary) << text;
}

// The world cells of the pattern placed at origin (ox, oy) after q quarter
// turns counter-clockwise on the screen and the mirrors, worked out on the
// screen's own geometry.
PlainLife Placed(const Pattern& pattern, int ox, int oy, int q, bool horiz, bool vert) {
  int extent = static_cast<int>(pattern.rows.size());
  for (const std::string& row : pattern.rows) extent = std::max(extent, static_cast<int>(row.size()));
  PlainLife life;
  for (int r = 0; r < static_cast<int>(pattern.rows.size()); ++r) {
    for (int c = 0; c < static_cast<int>(pattern.rows[r].size()); ++c) {
      if (pattern.rows[r][c] != 'a') continue;
      // Screen position inside the square, 0-based from its top-left corner,
      // with down as positive.
      int across = c, down = r;
      for (int t = 0; t < q; ++t) {  // counter-clockwise: top edge to left edge
        int newAcross = down;
        int newDown = extent - 1 - across;
        across = newAcross;
        down = newDown;
      }
      if (horiz) across = extent - 1 - across;
      if (vert) down = extent - 1 - down;
      life.Set(ox + across + 1, oy - down - 1);
    }
  }
  return life;
}

const Pattern GLIDER = {"Glider", {".a.", "..a", "aaa"}};
const Pattern R_PENTOMINO = {"R-pentomino", {".aa", "aa.", ".a."}};
const Pattern ACORN = {"Acorn", {".a.....", "...a...", "aa..aaa"}};
const Pattern GOSPER_GUN = {"Gosper glider gun",
                            {"........................a...........", "......................a.a...........",
                             "............aa......aa............aa", "...........a...a....aa............aa",
                             "aa........a.....a...aa..............", "aa........a...a.aa....a.a...........",
                             "..........a.....a.......a...........", "...........a...a....................",
                             "............aa......................"}};

using QuilbyRun = ScratchDir;

TEST_F(QuilbyRun, AgreesWithPlainLife) {
  struct Case {
    const Pattern* pattern;
    std::vector<std::string> options;
    int generations;
    int ox, oy, q;
    bool horiz, vert;
  } cases[] = {
      {&GLIDER, {}, 0, 255, 223, 0, false, false},
      {&GLIDER, {"--offset", "480,30"}, 150, 480, 30, 0, false, false},  // into the corner
      {&GLIDER, {"--offset", "0,2"}, 4, 255, 2, 0, false, false},        // partly off the world
      {&GLIDER, {"--rotate", "1", "--horiz"}, 120, 255, 223, 1, true, false},
      {&R_PENTOMINO, {"--vert"}, 300, 255, 223, 0, false, true},
      {&R_PENTOMINO, {"--rotate", "3", "--offset", "500,440"}, 200, 500, 440, 3, false, false},
      {&ACORN, {"--rotate", "2", "--horiz", "--vert"}, 600, 255, 223, 2, true, true},
      {&GOSPER_GUN, {"--offset", "20,400"}, 400, 20, 400, 0, false, false},
  };
  for (const Case& c : cases) {
    std::string trace = std::string(c.pattern->name) + " for " + std::to_string(c.generations);
    for (const std::string& option : c.options) trace += " " + option;
    SCOPED_TRACE(trace);
    WritePattern("figure.lif", *c.pattern);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-g", std::to_string(c.generations), "--cells", "figure.lif"});
    RunResult run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;

    PlainLife life = Placed(*c.pattern, c.ox, c.oy, c.q, c.horiz, c.vert);
    for (int g = 0; g < c.generations; ++g) life.Step();
    Cells expected = life.Live();
    EXPECT_EQ(PrintedCells(run.out), expected);
    EXPECT_EQ(LastLine(run.out),
              "generation " + std::to_string(c.generations) + " cells " + std::to_string(expected.size()));
  }
}

TEST_F(QuilbyRun, CellsAreSortedByXThenY) {
  WritePattern("figure.lif", R_PENTOMINO);
  RunResult run = RunTool({"--cells", "-g", "30", "figure.lif"});
  ASSERT_EQ(run.status, 0);
  std::vector<std::pair<int, int>> printed;
  std::istringstream in(run.out);
  int x, y;
  while (in >> x >> y) printed.emplace_back(x, y);
  ASSERT_GT(printed.size(), 2u);
  EXPECT_TRUE(std::is_sorted(printed.begin(), printed.end()));
}

TEST_F(QuilbyRun, HeaderDefaultsAsTheDialogShowsThem) {
  // Without --offset the defaults apply through the dialog's three-character
  // fields; an empty --offset field keeps them as well.
  struct Case {
    const char* header;
    std::vector<std::string> options;
    Cells dot;  // where the dot lands
  } cases[] = {
      {"10 20", {}, {{11, 19}}},
      {"0 100", {}, {{256, 99}}},
      {"1500 1250", {}, {{501, 249}}},  // shown as "500" and "250"
      {"1000 1205", {}, {{256, 204}}},  // "000" is 0, the default origin
      {"-7 100", {}, {}},               // 65529 shows "529": x 530 is off the world
      {"12,34", {}, {{256, 222}}},      // not two integers: offsets 0
      {"10 20", {"--offset", ",5"}, {{11, 4}}},
      {"10 20", {"--offset", "7,"}, {{8, 19}}},
      {"10 20", {"--offset", ","}, {{11, 19}}},
      {"10 20", {"--offset", "0,0"}, {{256, 222}}},
      {"10 20", {"--offset", "1234,+44"}, {{124, 43}}},  // only "123" is read
  };
  for (const Case& c : cases) {
    std::string trace = c.header;
    for (const std::string& option : c.options) trace += " " + option;
    SCOPED_TRACE(trace);
    std::ofstream("dot.lif", std::ios::binary) << "Dot\n" << c.header << "\nBEGIN\na\n";
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--cells", "dot.lif"});
    RunResult run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PrintedCells(run.out), c.dot);
  }
}

TEST_F(QuilbyRun, OverflowShowsTheLastGenerationThatFitted) {
  // One line of 255 cells grows past the world's 4000 cells within a few
  // dozen generations; the plain Life says when.
  const Pattern lines = {"Line", {std::string(255, 'a')}};
  // Find the first generation that needs more than 4000 cells.
  PlainLife life = Placed(lines, 255, 223, 0, false, false);
  Cells last = life.Live();
  int reached = 0;
  for (;;) {
    life.Step();
    if (life.Live().size() > 4000) break;
    last = life.Live();
    ++reached;
    ASSERT_LT(reached, 200) << "the fixture no longer overflows";
  }
  WritePattern("lines.lif", lines);
  RunResult run = RunTool({"-g", "5000", "--cells", "lines.lif"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(LastLine(run.out),
            "generation " + std::to_string(reached) + " cells " + std::to_string(last.size()));
  EXPECT_EQ(PrintedCells(run.out), last);
  // The program's own words, named and dated as every message of the tool.
  EXPECT_EQ(run.err, "quilby-run: lines.lif: Too Many Cells. (generation " + std::to_string(reached + 1) +
                         " needs more than 4000 live cells; generation " + std::to_string(reached) +
                         " is shown)\n");

  // Stopping short of the overflow is an ordinary run.
  run = RunTool({"-g", std::to_string(reached), "lines.lif"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(LastLine(run.out),
            "generation " + std::to_string(reached) + " cells " + std::to_string(last.size()));
}

TEST_F(QuilbyRun, FiguresThatCannotBePlaced) {
  std::filesystem::create_directory("dir.lif");
  std::string big = "Big\n0 0\nBEGIN\n";
  for (int i = 0; i < 11; ++i) big += std::string(100, 'a') + "\n";
  std::ofstream("big.lif", std::ios::binary) << big;
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.lif", "Cannot Read Figure File."},
      {"dir.lif", "Cannot Read Figure File."},
      {"big.lif", "Too Many Cells in Figure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunResult run = RunTool({"-g", "3", c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
  }
}

TEST_F(QuilbyRun, BadOptions) {
  WritePattern("figure.lif", GLIDER);
  const std::vector<std::string> cases[] = {
      {},
      {"-o", "out.rle", "figure.lif", "figure.lif"},
      {"--cells", "figure.lif", "figure.lif"},
      {"-g", "x", "figure.lif"},
      {"-g", "-1", "figure.lif"},
      {"-g", "4294967296", "figure.lif"},
      {"-g", "", "figure.lif"},
      {"figure.lif", "-g"},
      {"--rotate", "4", "figure.lif"},
      {"--rotate", "-1", "figure.lif"},
      {"--rotate", "01", "figure.lif"},
      {"--offset", "12", "figure.lif"},
      {"--offset", "1a,2", "figure.lif"},
      {"--offset", "1, 2", "figure.lif"},
      {"--bogus", "figure.lif"},
      {"-x", "figure.lif"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string trace;
    for (const std::string& arg : args) trace += "[" + arg + "] ";
    SCOPED_TRACE(trace);
    RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

TEST_F(QuilbyRun, HelpVersionAndTime) {
  WritePattern("figure.lif", GLIDER);
  RunResult run = RunTool({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "quilby-run " QUILBY_VERSION "\n");

  for (const char* help : {"-h", "--help"}) {
    run = RunTool({help});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: quilby-run"), std::string::npos);
  }

  run = RunTool({"--time", "--generations", "25", "figure.lif"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "generation 25 cells 5\n");
  std::istringstream err(run.err);
  std::string word1, word2, word3;
  long generations = -1;
  double seconds = -1, rate = -1;
  err >> word1 >> generations >> word2 >> seconds >> word3 >> rate;
  EXPECT_EQ(word1, "generations");
  EXPECT_EQ(generations, 25);
  EXPECT_EQ(word2, "seconds");
  EXPECT_GE(seconds, 0);
  EXPECT_EQ(word3, "per-second");
  EXPECT_GE(rate, 0);
}

}  // namespace
