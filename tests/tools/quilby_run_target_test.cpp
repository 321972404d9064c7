// quilby-run over several inputs, and where its -o goes: the rule of
// tools/output_target.h case by case, checked before the run, and a
// generation that the file could not give back refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patterns/gzip_text.h"
#include "patterns/read_pattern.h"
#include "tests/figures/scratch_dir.h"
#include "tests/tools/gzipped.h"
#include "tests/tools/run_tool.h"

namespace {

using namespace run_tool;
namespace fs = std::filesystem;

using QuilbyRunTarget = ScratchDir;

const char* const GLIDER_RLE = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";
const char* const LINE_FIGURE_HEAD = "Line\n0 0\nBEGIN\n";

// The RLE that -o wrote, read back; empty cells when it is none.
Pattern ReadBack(const std::string& name) {
  std::string text = Slurp(name);
  bool unpacked = false;
  ReadError error;
  Pattern pattern;
  pattern.limits = {4000, 510, 446, "the world", "the world is"};
  PatternFormat format;
  if (!UnpackGzip(text, 1 << 24, unpacked, error) || !ReadPattern(text, pattern, error, format)) {
    ADD_FAILURE() << name << ": " << error.what;
  }
  return pattern;
}

// ---------------------------------------------------------------- Several inputs

TEST_F(QuilbyRunTarget, SeveralInputsAreRunInTurnWithNamedLines) {
  WriteFile("glider.rle", GLIDER_RLE);
  WriteFile("line.lif", LINE_FIGURE_HEAD + std::string(255, 'a') + "\n");
  WriteFile("a,b.lif", "Blinker\n0 0\nBEGIN\naaa\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"-g", "4", "glider.rle", "a,b.lif"},
       "glider.rle: generation 4 cells 5\na,b.lif: generation 4 cells 3\n",
       0},
      {{"-g", "4", "--format", "csv", "glider.rle", "a,b.lif"},
       "name,generation,cells\nglider.rle,4,5\n\"a,b.lif\",4,3\n",
       0},
      {{"-g", "4", "--format", "jsonl", "--every", "2", "glider.rle", "a,b.lif"},
       "{\"name\": \"glider.rle\", \"generation\": 0, \"cells\": 5}\n"
       "{\"name\": \"glider.rle\", \"generation\": 2, \"cells\": 5}\n"
       "{\"name\": \"glider.rle\", \"generation\": 4, \"cells\": 5}\n"
       "{\"name\": \"a,b.lif\", \"generation\": 0, \"cells\": 3}\n"
       "{\"name\": \"a,b.lif\", \"generation\": 2, \"cells\": 3}\n"
       "{\"name\": \"a,b.lif\", \"generation\": 4, \"cells\": 3}\n",
       0},
      // The worst status wins: a refused input before an overflow.
      {{"-g", "500", "line.lif", "glider.rle"}, "line.lif: ", 3},
      {{"-g", "500", "missing.lif", "line.lif", "glider.rle"}, "line.lif: ", 1},
      {{"-g", "1", "glider.rle", "missing.lif"}, "glider.rle: generation 1 cells 5\n", 1},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    const RunResult run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    if (c.status == 0) {
      EXPECT_EQ(run.out, c.out);
    } else {
      EXPECT_NE(run.out.find("glider.rle: generation "), std::string::npos) << run.out;
    }
  }
  // The lines of a folder as a spreadsheet reads them: one header, a row
  // each, the same rows as one run for each input.
  const RunResult each =
      RunShell("for f in glider.rle a,b.lif; do $RUN -g 7 --format csv \"$f\" | tail -n 1; done");
  const RunResult all = RunTool({"-g", "7", "--format", "csv", "glider.rle", "a,b.lif"});
  EXPECT_EQ(all.out, "name,generation,cells\nglider.rle," + each.out.substr(0, each.out.find('\n')) +
                         "\n\"a,b.lif\"," + LastLine(each.out) + "\n");
}

// ---------------------------------------------------------------- The file written

TEST_F(QuilbyRunTarget, GzippedRleIsWrittenAndReadBack) {
  WriteFile("glider.rle", GLIDER_RLE);
  RunResult run = RunTool({"-g", "8", "-o", "glider-8.rle.gz", "glider.rle"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = Slurp("glider-8.rle.gz");
  ASSERT_TRUE(IsGzip(bytes));
  EXPECT_EQ(ReadBack("glider-8.rle.gz").generation, 8u);
  // The run goes on from it as from the plain RLE.
  run = RunTool({"-g", "4", "--cells", "glider-8.rle.gz"});
  const RunResult plain = RunTool({"-g", "12", "--cells", "glider.rle"});
  EXPECT_EQ(run.out, plain.out);
}

// A run that would end past the largest generation an RLE may give is
// refused before it starts, and nothing is written; up to it, the file reads
// back.
TEST_F(QuilbyRunTarget, TheGenerationWrittenIsOneTheReaderTakes) {
  WriteFile("late.rle", "#CXRLE Pos=0,0 Gen=999999999999999997\nx = 3, y = 1, rule = B3/S23\n3o!\n");
  RunResult run = RunTool({"-g", "3", "-o", "out.rle", "late.rle"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("late.rle: the run would end at generation 1000000000000000000, past "
                         "999999999999999999, the last that an RLE file may give; run at most 2 generations"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists("out.rle"));
  run = RunTool({"-g", "2", "-o", "out.rle", "late.rle"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBack("out.rle").generation, 999999999999999999u);
  // Without a file to give it back, the count is only printed.
  run = RunTool({"-g", "3", "late.rle"});
  EXPECT_EQ(run.out, "generation 1000000000000000000 cells 3\n");
}

// The output's folder and kind are looked at before anything runs: no line of
// the run is printed.
TEST_F(QuilbyRunTarget, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun) {
  WriteFile("glider.rle", GLIDER_RLE);
  fs::create_directory("folder.rle");
  struct Case {
    const char* output;
    const char* says;
  } cases[] = {
      {"missing/out.rle", "missing/out.rle: cannot write: the folder missing does not exist"},
      {"glider.rle/out.rle", "glider.rle/out.rle: cannot write: glider.rle is not a folder"},
      {"folder.rle", "folder.rle: cannot write: is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const RunResult run = RunTool({"-g", "5", "--every", "1", "-o", c.output, "glider.rle"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("quilby-run: ") + c.says + "\n");
  }
}

// Links are followed and stay links; FIFOs, devices and the program's own
// standard output are written into; none of them is replaced by a file.
TEST_F(QuilbyRunTarget, LinksFifosDevicesAndStandardOutputAreWrittenThrough) {
  WriteFile("glider.rle", GLIDER_RLE);
  fs::create_directory("keep");
  WriteFile("keep/target.rle", "old\n");
  fs::create_symlink("keep/target.rle", "link.rle");
  fs::create_symlink("target.rle", "keep/inner.rle");  // relative to its own folder
  fs::create_symlink("keep/inner.rle", "chain.rle");
  fs::create_symlink("keep/new.rle", "dangling.rle");
  fs::create_symlink("loop.rle", "loop.rle");
  for (const char* link : {"link.rle", "chain.rle"}) {
    SCOPED_TRACE(link);
    WriteFile("keep/target.rle", "old\n");
    const RunResult run = RunTool({"-q", "-g", "2", "-o", link, "glider.rle"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBack("keep/target.rle").generation, 2u);
  }
  RunResult run = RunTool({"-q", "-g", "2", "-o", "dangling.rle", "glider.rle"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink("dangling.rle"));
  EXPECT_EQ(ReadBack("keep/new.rle").generation, 2u);
  run = RunTool({"-q", "-g", "2", "-o", "loop.rle", "glider.rle"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("loop.rle: cannot write: Too many levels of symbolic links"), std::string::npos)
      << run.err;

  // A FIFO, with its reader; the device that swallows everything.
  ASSERT_EQ(mkfifo("fifo.rle", 0600), 0);
  run = RunShell("cat fifo.rle > got.rle & $RUN -q -g 2 -o fifo.rle glider.rle; wait $!");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_fifo("fifo.rle"));
  EXPECT_EQ(ReadBack("got.rle").generation, 2u);
  run = RunTool({"-q", "-g", "2", "-o", "/dev/null", "glider.rle"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // Standard output as the shell opened it: a file appended to keeps what it
  // held, a pipe gets the bytes, and the printed lines come in order.
  WriteFile("log", "before\n");
  run =
      RunShell("$RUN -q -g 2 -o /dev/stdout glider.rle >> log && $RUN -g 2 -o /dev/stdout glider.rle | cat");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string log = Slurp("log");
  EXPECT_EQ(log.substr(0, 7), "before\n");
  EXPECT_NE(log.find("#CXRLE Pos="), std::string::npos) << log;
  EXPECT_EQ(run.out.find("#CXRLE Pos="), 0u) << run.out;
  EXPECT_EQ(LastLine(run.out), "generation 2 cells 5");
}

// A file in a folder its user may not write is written in place; a new file
// there is refused with why. Root may write anywhere, so as root the tool
// runs as nobody (setpriv) on files of nobody's.
TEST_F(QuilbyRunTarget, AFolderThatIsNotWritableHasItsFilesWrittenInPlace) {
  const bool root = geteuid() == 0;
  const uid_t user = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  ASSERT_EQ(chown(".", user, group), 0);
  fs::create_directory("shut");
  WriteFile("glider.rle", GLIDER_RLE);
  WriteFile("shut/mine.rle", "old\n");
  for (const char* name : {"glider.rle", "shut", "shut/mine.rle"}) ASSERT_EQ(chown(name, user, group), 0);
  ASSERT_EQ(chmod("shut", 0555), 0);
  struct stat before {};
  ASSERT_EQ(stat("shut/mine.rle", &before), 0);
  const auto run = [root](const std::string& output) {
    std::vector<std::string> args = {"-q", "-g", "2", "-o", output, "glider.rle"};
    if (root) args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", QUILBY_RUN});
    return Finish(Start(root ? "/usr/bin/setpriv" : QUILBY_RUN, args));
  };
  RunResult result = run("shut/mine.rle");
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat after {};
  ASSERT_EQ(stat("shut/mine.rle", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place, not replaced";
  EXPECT_EQ(ReadBack("shut/mine.rle").generation, 2u);
  result = run("shut/new.rle");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "quilby-run: shut/new.rle: cannot write: the folder shut is not writable (Permission denied)\n");
  EXPECT_FALSE(fs::exists("shut/new.rle"));
  chmod("shut", 0755);
}

// A replaced file keeps its owner and group. Only root may give a file to
// another user, so the case runs as root only.
TEST_F(QuilbyRunTarget, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "skipped: keeping another user's owner and group needs root";
  WriteFile("glider.rle", GLIDER_RLE);
  WriteFile("theirs.rle", "old\n");
  ASSERT_EQ(chown("theirs.rle", 1234, 5678), 0);
  ASSERT_EQ(chmod("theirs.rle", 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat("theirs.rle", &before), 0);
  const RunResult run = RunTool({"-q", "-g", "2", "-o", "theirs.rle", "glider.rle"});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat after {};
  ASSERT_EQ(stat("theirs.rle", &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 5678u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A reader that goes away ends the run at once and without a word, even when
// the caller left SIGPIPE ignored: the next line written ends it.
TEST_F(QuilbyRunTarget, AClosedPipeEndsTheRunQuietly) {
  WriteFile("blinker.rle", "x = 3, y = 1\n3o!\n");
  const RunResult run = RunShell(
      "{ trap '' PIPE; $RUN -g 4294967295 --every 1 blinker.rle 2>err; echo $? > status; } | head -n 1");
  EXPECT_EQ(run.out, "generation 0 cells 3\n");
  EXPECT_EQ(Slurp("status"), std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(Slurp("err"), "");
}

}  // namespace
