// quilby-run as a stage of a pipeline: what it writes it reads back, in place
// and at its generation, so a run goes on where it stopped; patterns as large
// as the world; the lines as CSV and JSON that real parsers read; quiet runs;
// and the animated GIF, frame by frame against the pictures of the same
// generations.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/figures/scratch_dir.h"
#include "tests/tools/read_picture.h"
#include "tests/tools/run_tool.h"

namespace {

using namespace run_tool;

using QuilbyRunPipeline = ScratchDir;

// Being a std::string, it can stand on the left of + "/acorn.lif"; two string literals could not
// be added that way.
const std::string GALLERY = QUILBY_GALLERY;

// A status other than 0 is recorded with what the tool wrote to standard error, but the test goes
// on, since the ASSERT macros cannot be used in a function that returns a value. A caller that
// cannot continue without the run checks the status again itself.
RunResult RunOk(const std::vector<std::string>& args) {
  RunResult run = RunTool(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return run;
}

// ---------------------------------------------------------------- Round trips

// A gun (36 × 9) with no position of its own, and a block with a glider far
// to its right: 399 columns, wider than any figure.
const char* const GUN_RLE =
    "x = 36, y = 9\n24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$2o8bo3bob2o4bobo$"
    "10bo5bo7bo$11bo3bo$12b2o!\n";
// Row 0 is the block's two cells, 395 dead ones and a cell in column 397; row 1 ends in column 398
// and row 2 fills columns 396 to 398. The glider heads down and to the right, away from the block,
// so the two never meet.
const char* const APART_RLE = "x = 399, y = 3\n2o395bo$2o396bo$396b3o!\n";

// Running first generations, writing the file, and running second more from
// it gives what one run of first + second gives: through RLE the same cells
// in the same places and the generation counted on; through plaintext, which
// has neither, the same arrangement while nothing has reached the border.
TEST_F(QuilbyRunPipeline, ARunGoesOnFromWhatItWrote) {
  WriteFile("gun.rle", GUN_RLE);
  WriteFile("apart.rle", APART_RLE);
  // The extension picks the format of all three files written and, further down, which of the two
  // sets of expectations applies.
  struct Case {
    const char* label;
    std::string input;
    const char* extension;
    int first, second;
  } cases[] = {
      {"the acorn grown past a figure's size, at the border", GALLERY + "/acorn.lif", "rle", 1000, 1000},
      {"a position and generation 0", GALLERY + "/acorn.lif", "rle", 0, 1500},
      {"a pattern without a position, centred", "gun.rle", "rle", 100, 200},
      {"a pattern wider than a figure", "apart.rle", "rle", 60, 90},
      {"plaintext keeps the arrangement", GALLERY + "/rpento.lif", "cells", 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string middle = std::string("middle.") + c.extension;
    const std::string once = std::string("once.") + c.extension;
    const std::string twice = std::string("twice.") + c.extension;
    const int total = c.first + c.second;
    // An ASSERT, because the third run reads this file: without it the comparisons below would
    // only repeat the same failure.
    ASSERT_EQ(RunOk({"-g", std::to_string(c.first), "-o", middle, c.input}).status, 0);
    const RunResult direct = RunOk({"-g", std::to_string(total), "--cells", "-o", once, c.input});
    const RunResult goneOn = RunOk({"-g", std::to_string(c.second), "--cells", "-o", twice, middle});
    // The tail of the last line from " cells" on, so that it can be joined to another generation
    // number: "generation 400 cells 9" would leave " cells 9". Were " cells" not in the line,
    // substr would throw rather than compare nonsense.
    const std::string count = LastLine(direct.out).substr(LastLine(direct.out).find(" cells"));
    if (std::string(c.extension) == "rle") {
      EXPECT_EQ(LastLine(direct.out), "generation " + std::to_string(total) + count);
      // The whole output is compared, cells and generation line alike, so both the position and
      // the generation must have passed through the middle file. The files are then compared byte
      // for byte as well.
      EXPECT_EQ(goneOn.out, direct.out);
      EXPECT_EQ(Slurp(twice), Slurp(once));
    } else {
      // Plaintext carries no generation, so the second run counts from 0 again: with 200 and 200
      // it ends at 200 where the direct run ends at 400, though the number of cells is the same.
      EXPECT_EQ(LastLine(goneOn.out), "generation " + std::to_string(c.second) + count);
      EXPECT_EQ(Normalised(PrintedCells(goneOn.out)), Normalised(PrintedCells(direct.out)));
    }
  }
}

// Where a pattern lands: a position puts it where it says (the plane's
// top-left cell (-255, -223) is the world's (1, 446)), turned and mirrored
// inside its square as a figure is; a pattern of the world's size fills it.
TEST_F(QuilbyRunPipeline, APatternLandsWhereItsPositionSays) {
  // World x is the position's x + 256 and world y is 223 minus its y, as RLE rows run downwards
  // and world y upwards. So Pos=253,221 puts a block's top-left cell at (509, 2) and its last cell
  // at (510, 1), the world's bottom-right corner.
  WriteFile("topleft.rle", "#CXRLE Pos=-255,-223\nx = 2, y = 2\n2o$2o!\n");
  WriteFile("bottomright.rle", "#CXRLE Pos=253,221 Gen=7\nx = 2, y = 2\n2o$2o!\n");
  WriteFile("corners.rle", "x = 510, y = 446\no508bo445$o508bo!\n");
  // The L of a bar down the left and a foot at the bottom right.
  WriteFile("ell.rle", "#CXRLE Pos=0,0\nx = 2, y = 3\no$o$2o!\n");
  // The ell is 2 × 3, so it turns inside a 3 × 3 square, x 256..258 and y 221..223. One quarter
  // turn lays the bar along the bottom row with the foot at (258, 222); --horiz moves the bar to
  // column 258 and leaves column 256 empty. --offset replaces the position instead of adding to
  // it: 100 puts the left column at 101, not 356, and with nothing after the comma y stays as it
  // was.
  struct Case {
    std::vector<std::string> args;
    Cells cells;
  } cases[] = {
      {{"topleft.rle"}, {{1, 446}, {2, 446}, {1, 445}, {2, 445}}},
      {{"bottomright.rle"}, {{509, 1}, {510, 1}, {509, 2}, {510, 2}}},
      {{"corners.rle"}, {{1, 446}, {510, 446}, {1, 1}, {510, 1}}},
      {{"ell.rle"}, {{256, 223}, {256, 222}, {256, 221}, {257, 221}}},
      {{"--rotate", "1", "ell.rle"}, {{256, 221}, {257, 221}, {258, 221}, {258, 222}}},
      {{"--horiz", "ell.rle"}, {{258, 223}, {258, 222}, {258, 221}, {257, 221}}},
      {{"--offset", "100,", "ell.rle"}, {{101, 223}, {101, 222}, {101, 221}, {102, 221}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Built before --cells is appended, while back() is still the input's name.
    SCOPED_TRACE(args.back() + " " + args.front());
    args.push_back("--cells");
    const RunResult run = RunOk(args);
    EXPECT_EQ(PrintedCells(run.out), c.cells);
  }
  // The file's Gen=7 is where counting starts, so 3 more generations end at 10. A block does not
  // change, so 4 cells remain even in the corner.
  EXPECT_EQ(LastLine(RunOk({"-g", "3", "bottomright.rle"}).out), "generation 10 cells 4");
}

// The transforms give a placed pattern the shape they give the same cells
// as a figure.
TEST_F(QuilbyRunPipeline, APlacedPatternTurnsAsAFigureTurns) {
  // Both files hold the same five cells in a 3 × 3 box; they differ in format and in that only the
  // RLE has a position.
  WriteFile("r.rle", "#CXRLE Pos=-30,10\nx = 3, y = 3\nb2o$2o$bo!\n");
  WriteFile("r.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  // Four rotations with no mirror, --horiz or --vert make twelve combinations, so the order in
  // which turning and mirroring are applied has to agree too.
  for (int rotation = 0; rotation < 4; ++rotation) {
    for (const char* mirror : {"", "--horiz", "--vert"}) {
      SCOPED_TRACE(std::to_string(rotation) + " " + mirror);
      std::vector<std::string> args = {"--cells", "--rotate", std::to_string(rotation)};
      // The empty string stands for no mirror and must not be passed on, or the tool would get an
      // empty argument.
      if (*mirror != '\0') args.push_back(mirror);
      std::vector<std::string> placed = args, figure = args;
      placed.push_back("r.rle");
      figure.push_back("r.lif");
      // The two patterns lie at different places in the world, so they are compared by arrangement
      // and not by coordinates.
      EXPECT_EQ(Normalised(PrintedCells(RunOk(placed).out)), Normalised(PrintedCells(RunOk(figure).out)));
    }
  }
}

// The limits are tried from just beyond them: 1 + 509 + 1 cells make 511 columns, and 446 row ends
// lead to a 447th row. At Pos=253 three cells reach x 255, one past the last column. The turned
// pattern is 500 × 2, which fits as it lies, but upright it needs 500 rows where the world has
// 446. In the messages 2:6 is the line and column of the cell that goes too far, and 1:16 is where
// "Gen=" begins.
TEST_F(QuilbyRunPipeline, APatternThatDoesNotFitTheWorldIsRefused) {
  WriteFile("wide.rle", "x = 511, y = 1\no509bo!\n");
  WriteFile("tall.rle", "x = 1, y = 447\no446$o!\n");
  WriteFile("outside.rle", "#CXRLE Pos=300,0\nx = 3, y = 1\n3o!\n");
  WriteFile("edge.rle", "#CXRLE Pos=253,0\nx = 3, y = 1\n3o!\n");
  WriteFile("turned.rle", "x = 500, y = 2\no498bo$o498bo!\n");
  WriteFile("gen.rle", "#CXRLE Pos=0,0 Gen=1e6\nx = 1, y = 1\no!\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"wide.rle"}, "wide.rle:2:6: 511 × 1 cells; the world is 510 × 446"},
      {{"tall.rle"}, "tall.rle:2:6: 1 × 447 cells; the world is 510 × 446"},
      {{"outside.rle"}, "outside.rle: the pattern would lie at x 300..302, y 0..0; the world is x -255..254"},
      {{"edge.rle"}, "edge.rle: the pattern would lie at x 253..255, y 0..0"},
      {{"--rotate", "1", "turned.rle"}, "turned.rle: the pattern would lie at x"},
      {{"gen.rle"}, "gen.rle:1:16: \"Gen=\" must be followed by a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const RunResult run = RunTool(c.args);
    EXPECT_EQ(run.status, 1);
    // Nothing on standard output shows that the refusal came before any generation was printed.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

// ---------------------------------------------------------------- Formats

// Reads quilby-run's CSV or JSON from standard input with Python's own
// parsers and prints it as the text format would; any line that is not what
// the format promises ends it with status 2.
const char* const AS_TEXT = R"(
import csv, json, sys
fmt = sys.argv[1]
if fmt == "csv":
    rows = csv.DictReader(sys.stdin)
    if rows.fieldnames != ["generation", "cells"]: sys.exit(2)
    for row in rows: print("generation %d cells %d" % (int(row["generation"]), int(row["cells"])))
else:
    for line in sys.stdin:
        item = json.loads(line)
        if set(item) - {"live"} != {"generation", "cells"}: sys.exit(2)
        for x, y in item.get("live", []): print("%d %d" % (x, y))
        print("generation %d cells %d" % (item["generation"], item["cells"]))
)";

// The text output is the reference: each other format is parsed, turned back into text by the
// script and must equal it exactly. That checks the syntax and the values at once.
TEST_F(QuilbyRunPipeline, TheLinesParseAsCsvAndJson) {
  WriteFile("as_text.py", AS_TEXT);
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  WriteFile("line.lif", "Line\n0 0\nBEGIN\n" + std::string(255, 'a') + "\n");
  const std::vector<std::vector<std::string>> runs = {
      {"-g", "50", "--every", "7", "rpento.lif"},
      {"-g", "30", "rpento.lif"},
      {"-g", "40", "--cells", "rpento.lif"},
      {"-g", "5000", "--every", "1", "line.lif"},  // ends in an overflow
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[1] + " " + args.back());
    const RunResult text = RunTool(args);
    // Without this, a run that printed nothing would agree with an equally empty CSV or JSON and
    // prove nothing.
    ASSERT_FALSE(text.out.empty());
    for (const char* format : {"csv", "json"}) {
      // The tool refuses --cells with CSV, so that pair is left out. Reading args[2] relies on
      // each entry of runs having at least three arguments.
      if (std::string(format) == "csv" && args[2] == "--cells") continue;
      SCOPED_TRACE(format);
      std::vector<std::string> formatted = args;
      // Put in front so that the input's name stays last.
      formatted.insert(formatted.begin(), {"--format", format});
      const RunResult run = RunTool(formatted);
      // Compared with the text run and not with 0, because the last run ends in an overflow and
      // must report it in each format.
      EXPECT_EQ(run.status, text.status);
      WriteFile("lines", run.out);
      const RunResult parsed = RunShell(std::string("python3 as_text.py ") + format + " < lines");
      EXPECT_EQ(parsed.status, 0) << parsed.err;
      EXPECT_EQ(parsed.out, text.out);
    }
  }
  // One check of the literal bytes, header included, which the parsed comparison does not pin
  // down. Without --every just the final generation is printed.
  EXPECT_EQ(RunTool({"--format", "csv", "-g", "7", "rpento.lif"}).out, "generation,cells\n7,11\n");
}

TEST_F(QuilbyRunPipeline, QuietPrintsNothingAndKeepsTheStatus) {
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  WriteFile("line.lif", "Line\n0 0\nBEGIN\n" + std::string(255, 'a') + "\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    // An empty string demands that standard error is empty; it cannot be treated as a prefix,
    // since any text begins with it.
    const char* err;  // what standard error holds, or begins with
  } cases[] = {
      {{"-q", "-g", "10", "--every", "2", "rpento.lif"}, 0, ""},
      {{"--quiet", "-g", "10", "-o", "out.rle", "rpento.lif"}, 0, ""},
      {{"-q", "--format", "json", "-g", "3", "rpento.lif"}, 0, ""},
      {{"-q", "-g", "5000", "line.lif"}, 3, "quilby-run: line.lif: Too Many Cells. (generation "},
      {{"-q", "missing.lif"}, 1, "quilby-run: missing.lif: Cannot Read Figure File."},
      {{"-q", "--cells", "rpento.lif"}, 1, "quilby-run: --cells prints the cells, --quiet nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const RunResult run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
    }
  }
  // Left by the second case: --quiet silences the lines but the file is still written. The line
  // end in the search keeps a longer number such as Gen=100 from matching.
  EXPECT_NE(Slurp("out.rle").find("Gen=10\n"), std::string::npos);
}

// ---------------------------------------------------------------- GIF

struct GifFacts {
  int frames = 0;
  int width = 0, height = 0;
  std::vector<int> delays;  // hundredths of a second, frame by frame
  bool loops = false;
};

// What giflib's own reader finds in the file.
GifFacts ReadGif(const std::string& file) {
  GifFacts facts;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << file << ": " << GifErrorString(error);
    return facts;
  }
  // Reads the whole file into memory; ImageCount and SavedImages are filled in by this call, so it
  // has to come before the loop.
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  facts.frames = gif->ImageCount;
  facts.width = gif->SWidth;
  facts.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Starts as zeros, so a frame without a control block yields a delay of 0 besides the failed
    // check, and delays still has one entry for each frame.
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    facts.delays.push_back(control.DelayTime);
    const SavedImage& image = gif->SavedImages[i];
    // giflib keeps extension blocks with the image that follows them, so the looping mark is
    // looked for among the blocks of the images. The length is tested before the bytes are read,
    // as the name takes exactly 11 and is not zero-terminated.
    for (int k = 0; k < image.ExtensionBlockCount; ++k) {
      const ExtensionBlock& block = image.ExtensionBlocks[k];
      facts.loops = facts.loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                                    std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0");
    }
  }
  // Frees the images and their blocks. The facts hold copies, so they remain valid afterwards.
  DGifCloseFile(gif, &error);
  return facts;
}

// The frames as ImageMagick composes them, each compared pel for pel with
// quilby-run's picture of generations[i] (same input, scale and colours).
void ExpectFramesShow(const std::string& gif, const std::vector<std::string>& look, const std::string& input,
                      const std::vector<int>& generations) {
  // Frames of a GIF may cover just the part that changed; -coalesce draws each one out to the full
  // picture, so it can be compared with a whole PNG. The files are numbered from 0, in step with
  // generations.
  const RunResult split = RunShell("convert " + gif + " -coalesce frame-%d.png");
  ASSERT_EQ(split.status, 0) << split.err;
  for (std::size_t i = 0; i < generations.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + ", generation " + std::to_string(generations[i]));
    std::vector<std::string> args = look;
    args.insert(args.end(), {"-g", std::to_string(generations[i]), "-o", "expected.png", input});
    RunTool(args);
    unsigned width = 0, height = 0, frameWidth = 0, frameHeight = 0;
    const std::vector<std::uint32_t> expected = ReadPicture("expected.png", width, height);
    const std::vector<std::uint32_t> frame =
        ReadPicture("frame-" + std::to_string(i) + ".png", frameWidth, frameHeight);
    // Equal sizes are required before the loop below, which indexes frame by the positions of
    // expected. An ASSERT here leaves this helper but not the test that called it.
    ASSERT_EQ(frameWidth, width);
    ASSERT_EQ(frameHeight, height);
    // Differences are counted and reported once, since a picture can hold millions of pels and a
    // check for each would flood the log.
    std::size_t wrong = 0;
    for (std::size_t p = 0; p < expected.size(); ++p) wrong += frame[p] != expected[p];
    EXPECT_EQ(wrong, 0u);
  }
  // Catches a surplus frame: for four generations, frame-4.png must not exist. This holds only if
  // no earlier call has left such a file behind.
  EXPECT_FALSE(std::filesystem::exists("frame-" + std::to_string(generations.size()) + ".png"));
}

TEST_F(QuilbyRunPipeline, TheGifShowsTheRunFrameByFrame) {
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  // Shared by the GIF run and by the single pictures it is compared with; a different scale or
  // colour in one of them would make the frames differ.
  const std::vector<std::string> look = {"--scale", "3", "--colours", "yellow,blue"};
  std::vector<std::string> args = look;
  args.insert(args.end(),
              {"-g", "60", "--every", "20", "--frame-delay", "50", "-o", "run.gif", "rpento.lif"});
  const RunResult run = RunOk(args);
  // Writing a GIF must not change the printed lines.
  EXPECT_EQ(run.out, RunOk({"-g", "60", "--every", "20", "rpento.lif"}).out);
  const GifFacts facts = ReadGif("run.gif");
  // Generations 0, 20, 40 and 60 give four frames. A cell is 3 pels wide, so the 510 × 446 world
  // becomes 1530 × 1338, and the 50 milliseconds asked for are stored as 5 hundredths of a second.
  EXPECT_EQ(facts.frames, 4);
  EXPECT_EQ(facts.width, 510 * 3);
  EXPECT_EQ(facts.height, 446 * 3);
  EXPECT_EQ(facts.delays, std::vector<int>(4, 5));
  EXPECT_TRUE(facts.loops);
  ExpectFramesShow("run.gif", look, "rpento.lif", {0, 20, 40, 60});
}

// Which generations get a frame: 0, every N-th and the last; without
// --every the first and the last; an overflow ends on the last generation
// that fitted.
TEST_F(QuilbyRunPipeline, TheGifHoldsTheFirstEveryNthAndTheLastGeneration) {
  WriteFile("rpento.lif", "R\n0 0\nBEGIN\n-aa\naa-\n-a-\n");
  WriteFile("line.lif", "Line\n0 0\nBEGIN\n" + std::string(255, 'a') + "\n");
  const std::vector<std::string> look = {"--scale", "1"};
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<int> generations;  // empty: from the last line printed
  } cases[] = {
      {{"-g", "0", "rpento.lif"}, 0, {0}},
      {{"-g", "33", "rpento.lif"}, 0, {0, 33}},
      {{"-g", "50", "--every", "20", "rpento.lif"}, 0, {0, 20, 40, 50}},
      {{"-g", "5000", "--every", "40", "line.lif"}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    std::vector<std::string> args = look;
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Inserted before the last argument, so that the input's name stays at the end.
    args.insert(args.end() - 1, {"-o", "run.gif"});
    const RunResult run = RunTool(args);
    ASSERT_EQ(run.status, c.status) << run.err;
    std::vector<int> generations = c.generations;
    // Where the line overflows is not written into the test: it is taken from the last line the
    // run printed.
    if (generations.empty()) {
      unsigned last = 0, count = 0;
      ASSERT_EQ(std::sscanf(LastLine(run.out).c_str(), "generation %u cells %u", &last, &count), 2);
      // The step of 40 must match the --every of the overflow case. A last generation of 130 would
      // give 0, 40, 80, 120 and 130; one of 120 is already in the list and is not added twice.
      for (unsigned g = 0; g <= last; g += 40) generations.push_back(static_cast<int>(g));
      if (last % 40 != 0) generations.push_back(static_cast<int>(last));
    }
    EXPECT_EQ(ReadGif("run.gif").frames, static_cast<int>(generations.size()));
    ExpectFramesShow("run.gif", look, c.args.back(), generations);
    // The cases share one folder. A frame left over from a longer GIF would make the surplus check
    // fail for a shorter one after it.
    for (std::size_t i = 0; i < generations.size(); ++i)
      std::filesystem::remove("frame-" + std::to_string(i) + ".png");
  }
}

// The count is generation 0, one frame for each full step, and the last generation if no step
// lands on it. 5000 every 5 gives 1 + 1000 = 1001, one too many. 4294967295 every 1 gives
// 4294967296, which would wrap to 0 in 32 bits and pass as a small number.
TEST_F(QuilbyRunPipeline, AGifOfTooManyFramesIsRefusedBeforeTheRun) {
  WriteFile("blinker.rle", "x = 3, y = 1\n3o!\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;  // empty: accepted
  } cases[] = {
      {{"-g", "5000", "--every", "1"},
       "a GIF of 5000 generations every 1 would hold 5001 frames; it holds at most 1000 (--every 6 or more)"},
      {{"-g", "5000", "--every", "5"}, "would hold 1001 frames"},
      {{"-g", "5000", "--every", "6"}, ""},
      {{"-g", "4294967295", "--every", "1"}, "would hold 4294967296 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " every " + c.args[3]);
    // The accepted case writes this file, and the refused case after it expects that there is
    // none.
    std::filesystem::remove("run.gif");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--scale", "1", "-q", "-o", "run.gif", "blinker.rle"});
    const RunResult run = RunTool(args);
    if (*c.says == '\0') {
      EXPECT_EQ(run.status, 0) << run.err;
      // 5000 / 6 is 833 in whole numbers and 833 × 6 is 4998, so generation 5000 needs a frame of
      // its own: 1 + 833 + 1 = 835.
      EXPECT_EQ(ReadGif("run.gif").frames, 1 + 5000 / 6 + 1);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
      EXPECT_FALSE(std::filesystem::exists("run.gif"));
    }
  }
}

// The input is a valid pattern, so each refusal comes from the options alone. A delay of 655360
// milliseconds is 65536 hundredths of a second, one more than the 16-bit delay field of a GIF can
// hold.
TEST_F(QuilbyRunPipeline, OptionsThatDoNotGoTogetherAreRefused) {
  WriteFile("blinker.rle", "x = 3, y = 1\n3o!\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--frame-delay", "50", "-o", "out.png"}, "--frame-delay is for a .gif output"},
      {{"--frame-delay", "655360", "-o", "out.gif"}, "frame delay must be a whole number of milliseconds"},
      {{"--format", "xml"}, "format must be text, csv or jsonl (or json), not 'xml'"},
      {{"--format", "csv", "--cells"}, "--cells prints as text or json"},
      {{"--scale", "2", "-o", "out.rle"}, "--scale and --colours are for a .png or .gif output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = c.args;
    args.push_back("blinker.rle");
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 1);
    // The options are judged before the run, so no generation line may appear.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
