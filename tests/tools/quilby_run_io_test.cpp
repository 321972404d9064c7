// quilby-run's input and output: every kind of input gives what the same
// pattern gives from a plain file, every output reads back as the cells it
// was written from, the series agrees with single runs, and a signal ends a
// long run with its output written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "patterns/read_pattern.h"
#include "tests/figures/scratch_dir.h"
#include "tests/tools/gzipped.h"
#include "tests/tools/read_picture.h"
#include "tests/tools/run_tool.h"

namespace {

using namespace run_tool;

using QuilbyRunIo = ScratchDir;

// The glider as a figure that sits where quilby-import centres a 3 × 3
// pattern, and the same glider in every format that quilby-run reads.
const char* const GLIDER_FIGURE = "Glider\n253 225\nBEGIN\n-a-\n--a\naaa\n";
const char* const GLIDER_RLE = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";

TEST_F(QuilbyRunIo, EveryInputGivesWhatThePlainFileGives) {
  WriteFile("glider.lif", GLIDER_FIGURE);
  WriteFile("glider.rle", GLIDER_RLE);
  WriteFile("glider.cells", "!Name: Glider\n.O.\n..O\nOOO\n");
  WriteFile("glider105.lif", "#Life 1.05\n#D Glider\n#P -1 -1\n.*.\n..*\n***\n");
  WriteFile("glider106.lif", "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n");
  WriteFile("glider.rle.gz", Gzipped(GLIDER_RLE));
  WriteFile("glider-rle.lif", std::string(GLIDER_RLE));  // a pattern is told by its content, not its name
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const RunResult plain = RunTool({"-g", "9", "--cells", "glider.lif"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(LastLine(plain.out), "generation 9 cells 5");

  const char* const commands[] = {
      "$RUN -g 9 --cells glider.rle",
      "$RUN -g 9 --cells glider.cells",
      "$RUN -g 9 --cells glider105.lif",
      "$RUN -g 9 --cells glider106.lif",
      "$RUN -g 9 --cells glider.rle.gz",
      "$RUN -g 9 --cells glider-rle.lif",
      "cat glider.lif | $RUN -g 9 --cells /dev/stdin",
      "cat glider.rle | $RUN -g 9 --cells -",
      "$RUN -g 9 --cells - < glider.rle.gz",
      "$RUN -g 9 --cells /dev/stdin < glider.lif",
      "$RUN -g 9 --cells fifo & cat glider.rle > fifo; wait $!",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const RunResult run = RunShell(command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err, "");
  }
}

// A download that went wrong is an error a loop can see; a pattern that is
// empty on purpose is an empty world.
TEST_F(QuilbyRunIo, InputInNoFormatIsRefusedAndAnEmptyPatternRuns) {
  WriteFile("notes.lif", "Just some notes\n12 14\nno marker here\n");
  WriteFile("empty.rle", "");
  WriteFile("blank.lif", " \n\n");
  std::string program = Slurp(QUILBY_RUN).substr(0, 300);  // 300 bytes of an executable
  WriteFile("program.rle", program);
  struct Case {
    const char* file;
    const char* says;  // empty when the run is good
  } cases[] = {
      {"notes.lif", "notes.lif: not a QUILBY figure (no \"BEGIN\" line) and in no pattern format"},
      {"empty.rle", "empty.rle: is empty; expected a QUILBY figure or a pattern"},
      {"blank.lif", "blank.lif: is empty;"},
      {"program.rle", "program.rle: not a QUILBY figure (no \"BEGIN\" line)"},
      {"nothing.lif", ""},
      {"nothing.rle", ""},
      {"nothing106.lif", ""},
  };
  WriteFile("nothing.lif", "Nothing yet\n0 0\nBEGIN\n");
  WriteFile("nothing.rle", "#N Nothing\nx = 0, y = 0, rule = B3/S23\n!\n");
  WriteFile("nothing106.lif", "#Life 1.06\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = RunTool({"-g", "3", c.file});
    if (*c.says == '\0') {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "generation 3 cells 0\n");
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.find("quilby-run: "), 0u) << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
  }
}

TEST_F(QuilbyRunIo, RefusedInputsSayWhyAndRunNothing) {
  { std::ofstream sparse("huge.rle", std::ios::binary); }
  ASSERT_EQ(truncate("huge.rle", (16 << 20) + 1), 0);
  std::string figure = "Big\n0 0\nBEGIN\n";
  for (int i = 0; i < 11; ++i) figure += std::string(100, 'a') + "\n";
  WriteFile("big.lif", figure);
  // A pattern may be as large as the world, but no larger.
  WriteFile("wide.rle", "x = 600, y = 1\no598bo!\n");
  WriteFile("many.rle", "x = 500, y = 9\n500o$500o$500o$500o$500o$500o$500o$500o$500o!\n");
  WriteFile("copperhead.rle", "#N Copperhead\nx = 8, y = 12, rule = B3/S23\nb2o2b2o$3b2o$3b2o$obo2bobo$o\n");
  WriteFile("glider.mc", "[M2] (golly 3.3)\n#R B3/S23\n$$..*$...*$.***$\n");
  WriteFile("glider.zip", std::string("PK\x03\x04\x14\0\0\0\0\0", 10));
  WriteFile("bad.rle.gz", Gzipped(GLIDER_RLE).substr(0, 20));
  struct Case {
    const char* command;
    const char* says;
  } cases[] = {
      {"$RUN -g 3 /dev/zero", "/dev/zero: Cannot Read Figure File. (is a device"},
      {"$RUN -g 3 - < /dev/zero", "standard input: Cannot Read Figure File. (holds more than 16777216 bytes"},
      {"$RUN -g 3 huge.rle",
       "huge.rle: Cannot Read Figure File. (holds 16777217 bytes; a pattern file is at most"},
      {"$RUN -g 3 .", "Cannot Read Figure File. (is a folder"},
      {"$RUN -g 3 missing.lif", "missing.lif: Cannot Read Figure File. (cannot read: No such file"},
      {"$RUN -g 3 big.lif",
       "big.lif: Too Many Cells in Figure. (1100 live cells; a figure holds at most 1000)"},
      {"$RUN -g 3 wide.rle", "wide.rle:2:6: 600 × 1 cells; the world is 510 × 446"},
      {"$RUN -g 3 many.rle", "many.rle:2:44: 4500 live cells; the world holds at most 4000"},
      {"$RUN -g 3 copperhead.rle", "copperhead.rle:3:29: the pattern ends without '!'"},
      {"$RUN -g 3 glider.mc", "glider.mc: this is a Macrocell (.mc) file"},
      {"$RUN -g 3 glider.zip", "glider.zip: this is a zip archive"},
      {"$RUN -g 3 bad.rle.gz", "bad.rle.gz: the gzip data ends early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = RunShell(c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST_F(QuilbyRunIo, FailedWritesAreReported) {
  WriteFile("glider.lif", GLIDER_FIGURE);
  struct Case {
    const char* command;
    const char* says;
  } cases[] = {
      {"$RUN -g 3 glider.lif > /dev/full", "cannot write standard output: No space left on device"},
      {"$RUN -g 3 -o missing/out.rle glider.lif", "missing/out.rle: cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = RunShell(c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

// The picture encoders are a library of their own beside the installed tool.
// A copy of quilby-run without it still runs, and refuses a picture before
// the run, with why, rather than after it.
TEST_F(QuilbyRunIo, WithoutItsPictureLibraryAPictureIsRefusedBeforeTheRun) {
  WriteFile("glider.lif", GLIDER_FIGURE);
  ASSERT_EQ(RunShell("cp \"$RUN\" ./alone").status, 0);
  const RunResult plain = RunShell("./alone -g 4 glider.lif");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "generation 4 cells 5\n");
  for (const char* picture : {"out.png", "out.gif"}) {
    SCOPED_TRACE(picture);
    const RunResult run = RunShell(std::string("./alone -g 4 -o ") + picture + " glider.lif");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("quilby-run: cannot load the picture encoders: "), std::string::npos) << run.err;
    EXPECT_NE(access(picture, F_OK), 0);
  }
}

// -o as an ordinary user sees it: a file its user may not write is refused
// and left as it was, a replaced file keeps its mode, and the input may be
// its own output. Root may write any file, so when the test runs as root the
// tool runs as nobody (setpriv), in a folder and on files of nobody's.
TEST_F(QuilbyRunIo, OutputKeepsReadOnlyFilesAndModes) {
  const bool root = geteuid() == 0;
  const uid_t user = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  ASSERT_EQ(chown(".", user, group), 0);
  struct Case {
    const char* what;
    const char* target;  // written before with mode, unless it is the input
    mode_t mode;
    int status;
    bool replaced;
  } cases[] = {
      {"read-only", "keep.rle", 0444, 1, false},
      {"read-only to its user, writable to its group", "group.rle", 0464, 1, false},
      {"private", "private.rle", 0600, 0, true},
      {"shared with the group", "shared.rle", 0640, 0, true},
      {"the input itself", "glider.rle", 0640, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("glider.rle", GLIDER_RLE);
    if (std::string(c.target) != "glider.rle") WriteFile(c.target, "precious\n");
    for (const char* name : {"glider.rle", c.target}) ASSERT_EQ(chown(name, user, group), 0);
    ASSERT_EQ(chmod(c.target, c.mode), 0);
    std::vector<std::string> args = {"-g", "4", "-o", c.target, "glider.rle"};
    if (root) args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", QUILBY_RUN});
    const RunResult run = Finish(Start(root ? "/usr/bin/setpriv" : QUILBY_RUN, args));
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string now = Slurp(c.target);
    EXPECT_EQ(now.find("x = 3, y = 3") != std::string::npos, c.replaced) << now;
    if (!c.replaced) {
      EXPECT_EQ(now, "precious\n");
      EXPECT_NE(run.err.find(std::string(c.target) + ": is read-only"), std::string::npos) << run.err;
    }
    struct stat info {};
    ASSERT_EQ(stat(c.target, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
  }
}

// ---------------------------------------------------------------- Outputs

// World cells from the bounded plane's coordinates, where the world's
// top-left cell (1, 446) is (-255, -223).
Cells WorldCells(const Pattern& pattern) {
  Cells cells;
  for (const auto& [x, y] : pattern.cells)
    cells.emplace(static_cast<int>(x + 256), static_cast<int>(223 - y));
  return cells;
}

using run_tool::Normalised;

Cells Normalised(const Pattern& pattern) {
  Cells flipped;  // plaintext rows grow downward, world rows upward
  for (const auto& [x, y] : pattern.cells) flipped.emplace(static_cast<int>(x), static_cast<int>(-y));
  return Normalised(flipped);
}

struct RunCase {
  std::vector<std::string> args;
  const char* label;
};

TEST_F(QuilbyRunIo, EveryOutputReadsBackAsTheCellsItWasWrittenFrom) {
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  WriteFile("corner.lif", "Glider\n480 30\nBEGIN\n-a-\n--a\naaa\n");
  WriteFile("gun.rle",
            "x = 36, y = 9\n24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$2o8bo3bob2o4bobo$"
            "10bo5bo7bo$11bo3bo$12b2o!\n");
  const RunCase runs[] = {
      {{"-g", "300", "rpento.lif"}, "R-pentomino in the middle"},
      {{"-g", "150", "corner.lif"}, "a glider that ends in the corner"},
      {{"-g", "7", "--offset", "2,446", "rpento.lif"}, "at the top and left edges"},
      {{"-g", "200", "--rotate", "1", "gun.rle"}, "a gun and its gliders"},
  };
  for (const RunCase& r : runs) {
    SCOPED_TRACE(r.label);
    std::vector<std::string> args = r.args;
    args.push_back("--cells");
    const RunResult plain = RunTool(args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Cells cells = PrintedCells(plain.out);
    ASSERT_FALSE(cells.empty());

    for (const char* file : {"out.rle", "out.cells", "out.lif"}) {
      SCOPED_TRACE(file);
      std::vector<std::string> written = r.args;
      written.insert(written.end(), {"-o", file});
      const RunResult run = RunTool(written);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, LastLine(plain.out) + "\n");
      const std::string text = Slurp(file);
      Pattern pattern;
      ReadError error;
      if (std::string(file) == "out.rle") {
        ASSERT_TRUE(ReadRle(text, pattern, error)) << error.what;
        EXPECT_NE(text.find("rule = B3/S23:P510,446\n"), std::string::npos) << text;
        EXPECT_EQ(WorldCells(pattern), cells);
      } else if (std::string(file) == "out.cells") {
        // Plaintext has no place for a position: the cells come back in the
        // same arrangement.
        ASSERT_TRUE(ReadPlaintext(text, pattern, error)) << error.what;
        EXPECT_EQ(Normalised(pattern), Normalised(cells));
      } else {
        const RunResult back = RunTool({"--cells", "out.lif"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(PrintedCells(back.out), cells);
      }
    }
  }
}

TEST_F(QuilbyRunIo, AFigureOutputThatBreaksAFiguresLimitsIsRefused) {
  // A vertical blinker in column 2 turns into a horizontal one from x = 1,
  // where no figure can put a cell; a block and a glider flying away from
  // it grow wider than 255.
  WriteFile("edge.lif", "Blinker\n1 200\nBEGIN\na\na\na\n");
  WriteFile("apart.rle", "x = 248, y = 3\n2o244bo$2o245bo$245b3o!\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-g", "1", "-o", "out.lif", "edge.lif"}, "out.lif: a live cell at x = 1"},
      {{"-g", "40", "-o", "out.lif", "apart.rle"}, "cells; a figure is at most 255 × 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const RunResult run = RunTool(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("out.lif"));
    EXPECT_TRUE(std::filesystem::exists("run.out"));
  }
}

TEST_F(QuilbyRunIo, ThePictureShowsTheWholeWorldCellForCell) {
  WriteFile("corner.lif", "Glider\n480 30\nBEGIN\n-a-\n--a\naaa\n");
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  struct Case {
    std::vector<std::string> options;
    const char* figure;
    unsigned scale;
    std::uint32_t fore, back;
  } cases[] = {
      {{}, "corner.lif", 2, 0xFFFFFF, 0x000000},
      {{"--scale", "3", "--colours", "Yellow,blue"}, "rpento.lif", 3, 0xFFFF00, 0x0000FF},
      {{"--scale", "1", "--colours", "grey,grey"}, "rpento.lif", 1, 0xCCCCCC, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure + std::string(" at scale ") + std::to_string(c.scale));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-g", "120", "--cells", "-o", "out.png", c.figure});
    const RunResult run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Cells cells = PrintedCells(run.out);
    unsigned width = 0, height = 0;
    const std::vector<std::uint32_t> pels = ReadPicture("out.png", width, height);
    ASSERT_EQ(width, 510 * c.scale);
    ASSERT_EQ(height, 446 * c.scale);
    int wrong = 0;
    for (unsigned py = 0; py < height; ++py) {
      for (unsigned px = 0; px < width; ++px) {
        const int x = static_cast<int>(px / c.scale) + 1;
        const int y = 446 - static_cast<int>(py / c.scale);
        const std::uint32_t expected = cells.count({x, y}) != 0 ? c.fore : c.back;
        wrong += pels[py * width + px] != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(QuilbyRunIo, TheSeriesAgreesWithSingleRuns) {
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  const RunResult series = RunTool({"-g", "50", "--every", "7", "rpento.lif"});
  ASSERT_EQ(series.status, 0) << series.err;
  std::string expected;
  for (int g : {0, 7, 14, 21, 28, 35, 42, 49, 50}) {
    const RunResult single = RunTool({"-g", std::to_string(g), "rpento.lif"});
    expected += single.out;
  }
  EXPECT_EQ(series.out, expected);

  // A run that overflows ends with the last generation that fitted, once.
  WriteFile("line.lif", "Line\n0 0\nBEGIN\n" + std::string(255, 'a') + "\n");
  const RunResult overflow = RunTool({"-g", "5000", "--every", "1", "line.lif"});
  EXPECT_EQ(overflow.status, 3);
  std::istringstream lines(overflow.out);
  std::string line;
  unsigned next = 0, generation = 0, count = 0;
  while (std::getline(lines, line)) {
    ASSERT_EQ(std::sscanf(line.c_str(), "generation %u cells %u", &generation, &count), 2) << line;
    EXPECT_EQ(generation, next++);
  }
  const RunResult single = RunTool({"-g", std::to_string(generation + 1), "line.lif"});
  EXPECT_EQ(single.status, 3);
  EXPECT_EQ(LastLine(single.out), LastLine(overflow.out));
  EXPECT_EQ(LastLine(single.out),
            "generation " + std::to_string(generation) + " cells " + std::to_string(count));
}

// ---------------------------------------------------------------- Signals

TEST_F(QuilbyRunIo, ASignalEndsALongRunWithItsOutputWritten) {
  // A blinker for four billion generations runs for minutes; the progress
  // line says that the run has started.
  WriteFile("blinker.rle", "x = 3, y = 1\n3o!\n");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove("out.rle");
    const pid_t pid = Start(QUILBY_RUN, {"-g", "4294967295", "--progress", "-o", "out.rle", "blinker.rle"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Slurp("run.err").find("generation") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, signal);
    const RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 128 + signal);
    const std::string last = LastLine(run.out);
    unsigned generation = 0, count = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "generation %u cells %u", &generation, &count), 2) << run.out;
    EXPECT_GT(generation, 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\033[K") << "the progress line is cleared";
    Pattern pattern;
    ReadError error;
    ASSERT_TRUE(ReadRle(Slurp("out.rle"), pattern, error)) << error.what;
    EXPECT_EQ(pattern.cells.size(), 3u);
    // The blinker stands vertical at odd generations.
    EXPECT_EQ(pattern.maxY - pattern.minY, generation % 2 == 1 ? 2 : 0);
  }
}

// ---------------------------------------------------------------- Golly

// bgolly's lines "GENERATION: POPULATION" (thousands separated by commas) as
// quilby-run's CSV rows "GENERATION,POPULATION".
std::string GollySeries(const std::string& out) {
  std::istringstream lines(out.substr(0, out.find("(->")));
  std::string line, rows;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos || line.empty() || line[0] < '0' || line[0] > '9') continue;
    for (char ch : line) {
      if (ch != ',' && ch != ' ') rows += ch == ':' ? ',' : ch;
    }
    rows += '\n';
  }
  return rows;
}

// The RLE output replayed by Golly's headless bgolly on the same bounded
// plane gives the same population in every generation, also when the file
// was written in the middle of a run: bgolly takes its "Gen=" and counts on
// to the same generations, and so does quilby-run reading it back. Skipped
// where bgolly is not installed.
TEST_F(QuilbyRunIo, GollyReplaysTheRleOutputOnTheBoundedPlane) {
  if (RunShell("command -v bgolly").status != 0)
    GTEST_SKIP() << "bgolly is not installed (Debian package golly)";
  struct Case {
    const char* figure;
    int from, generations;
  } cases[] = {{"acorn.lif", 0, 1000}, {"gosper.lif", 0, 600},    {"rpento.lif", 0, 1500},
               {"border.lif", 0, 300}, {"acorn.lif", 1000, 1000}, {"rpento.lif", 700, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure + std::string(" from ") + std::to_string(c.from));
    const std::string figure = std::string(QUILBY_GALLERY) + "/" + c.figure;
    const int total = c.from + c.generations;
    ASSERT_EQ(RunTool({"-g", std::to_string(c.from), "-o", "start.rle", figure}).status, 0);
    const RunResult ours = RunTool({"-g", std::to_string(total), "--every", "1", "--format", "csv", figure});
    ASSERT_EQ(ours.status, 0) << ours.err;
    // The rows from generation `from` on.
    std::string expected = ours.out;
    expected.erase(0, expected.find("\n" + std::to_string(c.from) + ",") + 1);
    const RunResult golly = RunShell("bgolly -m " + std::to_string(total) + " start.rle");
    ASSERT_EQ(golly.status, 0) << golly.err;
    EXPECT_EQ(GollySeries(golly.out), expected);
    const RunResult goneOn =
        RunTool({"-g", std::to_string(c.generations), "--every", "1", "--format", "csv", "start.rle"});
    EXPECT_EQ(goneOn.out, "generation,cells\n" + expected);
  }
}

}  // namespace
