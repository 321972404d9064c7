// quilby-import as the user runs it: files in and out, standard input and
// output, in-place conversion, the folder check, and refusals that leave
// every file as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "quilby_version.h"
#include "tests/temp_folder.h"
#include "tests/tools/gzipped.h"

// POSIX leaves the declaration of environ to the program; posix_spawn below takes it to hand the
// tool the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A new folder for each test. The test process does not enter it, so paths here go through dir_,
// while the shell commands cd there and use relative names.
class ImportCommandTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) { folder_.Write(name, text); }
  // A file that cannot be opened reads as an empty string, so absence is tested with Exists
  // instead.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) { return fs::exists(dir_ / name); }

  // Runs quilby-import in the test's folder with the given arguments (already
  // quoted where needed) and standard input from the file stdinName, if any;
  // returns its exit status and keeps its output in out_ and err_.
  int Run(const std::string& arguments, const std::string& stdinName = "") {
    // The cd comes first, so stdinName, out.txt and err.txt are all found in the test's folder.
    // Without a stdinName the input is /dev/null, so a tool that reads standard input meets its
    // end at once instead of waiting on the terminal.
    const std::string command = "cd '" + dir_.string() + "' && '" QUILBY_IMPORT "' " + arguments +
                                (stdinName.empty() ? " </dev/null" : " <" + stdinName) +
                                " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    out_ = Read("out.txt");
    err_ = Read("err.txt");
    // Both captures go away again, so that a test counting the folder's entries sees just its own
    // files and what the tool left.
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "err.txt");
    // -1 stands for a shell that did not exit normally; it equals no status a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder folder_;
  // Declared after folder_, because members are initialised in that order and this one reads the
  // folder's path.
  const fs::path dir_ = folder_.path();
  std::string out_, err_;
};

// The comment line gives no name, so the figure's name has to come from elsewhere: from the
// input's file name, or a fallback for standard input.
const char GLIDER_RLE[] = "#C no name here\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";
// In the rows "a" is a live cell and "-" a dead one. The runs bo, 2bo and 3o become -a-, --a and
// aaa: the first is filled up with a dead cell to the width of 3.
const char GLIDER_FIGURE[] = "glider\n253 225\nBEGIN\n-a-\n--a\naaa\n";

TEST_F(ImportCommandTest, WritesTheFigureNamedAfterTheFile) {
  Write("glider.rle", GLIDER_RLE);
  ASSERT_EQ(Run("glider.rle glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "");
}

// The tool is given just "-", so it cannot learn the format from the name in.cells; the text must
// tell it. The !Name: line supplies the figure's name.
TEST_F(ImportCommandTest, ReadsStandardInputAndWritesStandardOutput) {
  Write("in.cells", "!Name: Blinker\nOOO\n");
  ASSERT_EQ(Run("-", "in.cells"), 0) << err_;
  EXPECT_EQ(out_, "Blinker\n253 224\nBEGIN\naaa\n");
}

TEST_F(ImportCommandTest, LeavesAnExistingFigureAloneUnlessForced) {
  Write("glider.rle", GLIDER_RLE);
  Write("glider.lif", "mine\n0 0\nBEGIN\na\n");
  Write("glider-2.lif", "taken too\n0 0\nBEGIN\na\n");
  EXPECT_EQ(Run("glider.rle glider.lif"), 1);
  // The clash names the figure that is there and a name that is free.
  EXPECT_EQ(err_,
            "quilby-import: glider.lif: already exists (the figure \"mine\"); choose another name, such as "
            "glider-3.lif, or add --force to replace it\n");
  EXPECT_EQ(Read("glider.lif"), "mine\n0 0\nBEGIN\na\n");
  ASSERT_EQ(Run("--force glider.rle glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
}

// The first import into a fresh figure folder meets the gallery's own
// glider: the message says whose name it is, and the name it suggests works.
TEST_F(ImportCommandTest, AClashInTheUserFolderSuggestsAFreeName) {
  Write("glider.rle", GLIDER_RLE);
  ASSERT_EQ(setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1), 0);
  const std::string figures = (dir_ / "data/quilby/figures").string();
  fs::create_directories(figures);
  Write("data/quilby/figures/glider.lif", "Glider (the gallery's)\n0 0\nBEGIN\na\n");
  EXPECT_EQ(Run("glider.rle --user-figures"), 1);
  EXPECT_EQ(err_, "quilby-import: " + figures +
                      "/glider.lif: already exists (the figure \"Glider (the gallery's)\"); import it as "
                      "glider-2.lif with --name glider-2, or add --force to replace it\n");
  ASSERT_EQ(Run("glider.rle --user-figures --name glider-2"), 0) << err_;
  EXPECT_EQ(out_, figures + "/glider-2.lif\n");
  EXPECT_EQ(Read("data/quilby/figures/glider-2.lif"), "glider\n253 225\nBEGIN\n-a-\n--a\naaa\n");
  EXPECT_EQ(Run("glider.rle --user-figures --name ../up"), 1);
  EXPECT_NE(err_.find("no '/'"), std::string::npos) << err_;
  unsetenv("XDG_DATA_HOME");
}

struct RefusedInput {
  const char* label;
  const char* text;
  const char* where;  // the place the message must name
};

// GoogleTest finds this by argument-dependent lookup and prints the label of a failing case rather
// than the bytes of the struct.
void PrintTo(const RefusedInput& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// beside the one ImportCommandTest already has.
class ImportRefusalTest : public ImportCommandTest, public testing::WithParamInterface<RefusedInput> {};

TEST_P(ImportRefusalTest, ExitsWithStatus1AndWritesNothing) {
  Write("in.rle", GetParam().text);
  EXPECT_EQ(Run("in.rle out.lif"), 1);
  EXPECT_FALSE(Exists("out.lif"));
  EXPECT_EQ(out_, "");
  EXPECT_NE(err_.find(GetParam().where), std::string::npos) << err_;
  // The one entry is in.rle, since Run has removed its two captures.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no temporary file may be left behind";
}

// Places are line:column, counted from 1. In OtherRule the rule's text starts at column 22. In
// TooManyCells four rows of 250 make exactly 1000, which still fits; the fifth run passes the
// limit, and column 24 is its "o". In TooWide 1 + 298 + 1 cells make 300, and column 6 is the last
// "o".
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportRefusalTest,
    testing::Values(RefusedInput{"OtherRule", "x = 1, y = 1, rule = B2/S\no!\n", "in.rle:1:22: rule B2/S"},
                    RefusedInput{"TooManyCells", "x = 250, y = 5\n250o$250o$250o$250o$250o!\n",
                                 "in.rle:2:24: 1250 live cells; a figure holds at most 1000"},
                    RefusedInput{"TooWide", "x = 300, y = 1\no298bo!\n",
                                 "in.rle:2:6: 300 × 1 cells; a figure is at most 255 × 255"},
                    RefusedInput{"Malformed", "x = 3, y = 1\n3o%!\n", "in.rle:2:3: unexpected '%'"},
                    RefusedInput{"NoCells", "x = 0, y = 0\n!\n", "in.rle: the pattern has no live cells"},
                    RefusedInput{"Macrocell", "[M2] (golly 3.3)\n#R B3/S23\n$$..*$\n",
                                 "in.rle: this is a Macrocell"},
                    RefusedInput{"Zip", "PK\x03\x04\x14", "in.rle: this is a zip archive"},
                    RefusedInput{"DamagedGzip", "\x1F\x8B\x08\x00\x00", "in.rle: the gzip data ends early"}),
    [](const testing::TestParamInfo<RefusedInput>& info) { return std::string(info.param.label); });

TEST_F(ImportCommandTest, ConvertsLife106InPlace) {
  // Each line is the x and y of a live cell, y growing downwards. With x and y from -1 to 1, the
  // cell 0 -1 is the middle of the top row, giving -a-.
  Write("glider.lif", "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n");
  ASSERT_EQ(Run("--in-place glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
  EXPECT_NE(out_.find("converted from Life 1.06"), std::string::npos) << out_;
}

TEST_F(ImportCommandTest, InPlaceLeavesEveryOtherFileAsItWas) {
  const char* figure = "Block\n0 0\nBEGIN\naa\naa\n";
  const char* broken = "#Life 1.05\n#P 0 0\n*x\n";
  Write("block.lif", figure);
  Write("broken.lif", broken);
  // A file that is already a figure counts as a refusal, with status 1, not as a conversion with
  // nothing to do.
  EXPECT_EQ(Run("--in-place block.lif"), 1);
  EXPECT_NE(err_.find("QUILBY figure"), std::string::npos) << err_;
  EXPECT_EQ(Run("--in-place broken.lif"), 1);
  EXPECT_NE(err_.find("broken.lif:3:2:"), std::string::npos) << err_;
  EXPECT_EQ(Read("block.lif"), figure);
  EXPECT_EQ(Read("broken.lif"), broken);
  // The two files written above are the whole folder, so neither refusal left a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ImportCommandTest, ReadsGzipInput) {
  // The expected name is glider, so both endings, .gz and .rle, must come off.
  Write("glider.rle.gz", Gzipped(GLIDER_RLE));
  ASSERT_EQ(Run("glider.rle.gz glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
  // On standard input there is no file name to fall back on and the pattern has none, hence the
  // name "Imported figure".
  ASSERT_EQ(Run("-", "glider.rle.gz"), 0) << err_;
  EXPECT_EQ(out_, "Imported figure\n253 225\nBEGIN\n-a-\n--a\naaa\n");
}

TEST_F(ImportCommandTest, CheckSortsWhatCanBeConvertedFromWhatCannotAndItsCommandsWork) {
  fs::create_directory(dir_ / "figures");
  std::string many = "#Life 1.06\n";
  // 1200 different cells, 100 to a row in 12 rows: i = 250 gives the cell 50 2. The size is within
  // 255 × 255, so the cell count alone is the reason to refuse.
  for (int i = 0; i < 1200; ++i) many += std::to_string(i % 100) + " " + std::to_string(i / 100) + "\n";
  Write("figures/block.lif", "Block\n0 0\nBEGIN\naa\naa\n");
  Write("figures/old.lif", "#Life 1.05\n#P 0 0\n**\n");
  Write("figures/rle.lif", GLIDER_RLE);
  Write("figures/packed.lif", Gzipped("#Life 1.06\n0 0\n"));
  Write("figures/many.lif", many);
  Write("figures/notes.lif", "Some notes\nabout figures\n");
  ASSERT_EQ(Run("--check figures"), 1) << err_;
  const std::size_t can = out_.find("Can be converted");
  const std::size_t cannot = out_.find("Cannot be converted");
  ASSERT_NE(can, std::string::npos) << out_;
  ASSERT_NE(cannot, std::string::npos) << out_;
  for (const char* line :
       {"  old.lif: Life 1.05; convert it with: quilby-import --in-place figures/old.lif\n",
        "  packed.lif: Life 1.06 (gzip-compressed); convert it with: quilby-import --in-place "
        "figures/packed.lif\n",
        "  rle.lif: RLE; convert it with: quilby-import --in-place figures/rle.lif\n"}) {
    EXPECT_NE(out_.find(line), std::string::npos) << line << out_;
    // A position before the second heading puts the line in the part that can be converted.
    EXPECT_LT(out_.find(line), cannot) << line;
  }
  for (const char* says :
       {"many.lif:", "1200 live cells; a figure holds at most 1000", "notes.lif: not a QUILBY figure"}) {
    EXPECT_GT(out_.find(says), cannot) << says << out_;
  }
  // Of the six files, block.lif alone is already a figure.
  EXPECT_NE(out_.find("5 of 6 .lif files in figures are not QUILBY figures"), std::string::npos) << out_;

  // Every command it suggests does what it says.
  const std::size_t all = out_.find("all of them: ");
  ASSERT_NE(all, std::string::npos) << out_;
  // "all of them: " is 13 characters long; the command runs from there to the end of that line.
  const std::string command = out_.substr(all + 13, out_.find('\n', all) - all - 13);
  ASSERT_EQ(command.rfind("quilby-import ", 0), 0u) << command;
  // Run supplies the program itself, so the 14 characters of "quilby-import " are cut off and the
  // arguments alone are passed on.
  ASSERT_EQ(Run(command.substr(14)), 0) << err_;
  ASSERT_EQ(Run("--check figures"), 1);
  EXPECT_EQ(out_.find("Can be converted"), std::string::npos) << out_;
  // old, packed and rle are figures now; many and notes remain, and keep the status at 1.
  EXPECT_NE(out_.find("2 of 6 .lif files"), std::string::npos) << out_;
  fs::remove(dir_ / "figures/many.lif");
  fs::remove(dir_ / "figures/notes.lif");
  // With those two gone, four figures are left, and the check reports success.
  EXPECT_EQ(Run("--check figures"), 0) << out_;
  EXPECT_NE(out_.find("0 of 4 .lif files in figures are not QUILBY figures"), std::string::npos) << out_;
}

TEST_F(ImportCommandTest, CheckQuotesNamesThatCouldDriveTheTerminal) {
  fs::create_directory(dir_ / "figures");
  // ESC and BEL are legal bytes in a Linux file name, so a folder can really hold this one.
  const std::string name = "new\x1B]0;owned\x07\x1B[2J.lif";
  Write("figures/" + name, "#Life 1.06\n0 0\n");
  ASSERT_EQ(Run("--check figures"), 1) << err_;
  EXPECT_TRUE(std::none_of(out_.begin(), out_.end(), [](char c) {
    return c != '\n' && static_cast<unsigned char>(c) < 0x20;
  })) << out_;
  // The doubled backslashes put a literal \x1B into the expected output: four printable characters
  // in place of the control byte.
  const std::string quoted = "$'figures/new\\x1B]0;owned\\x07\\x1B[2J.lif'";
  const std::size_t at = out_.find("quilby-import --in-place " + quoted + "\n");
  ASSERT_NE(at, std::string::npos) << out_;
  // Pasted into a shell that knows $'...' quoting, the command converts the file.
  const std::string pasted = "bash -c \"'" QUILBY_IMPORT "' --in-place " + quoted + "\"";
  // std::system runs sh, which need not know $'...', so bash is started for it. Inside the double
  // quotes sh passes $' and \x on unchanged, and bash turns them back into the bytes of the name.
  ASSERT_EQ(std::system(("cd '" + dir_.string() + "' && " + pasted + " >/dev/null").c_str()), 0);
  // The fourth character is a space where the file name has an ESC, so the name stored in the
  // figure does not carry the control byte along.
  EXPECT_EQ(Read("figures/" + name).substr(0, 4), "new ");
}

TEST_F(ImportCommandTest, CheckNamesTheFilesInOtherFormats) {
  fs::create_directory(dir_ / "figures");
  Write("figures/block.lif", "Block\n0 0\nBEGIN\naa\naa\n");
  Write("figures/old.lif", "#Life 1.05\n#P 0 0\n**\n");
  // The ending in capitals counts as .lif too, while glider.rle is left out: three files are
  // counted, and two of them are not figures.
  Write("figures/pairs.LIF", "#Life 1.06\n0 0\n");
  Write("figures/glider.rle", GLIDER_RLE);
  ASSERT_EQ(Run("--check figures"), 1) << err_;
  EXPECT_NE(out_.find("old.lif: Life 1.05; convert it with: quilby-import --in-place figures/old.lif"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("pairs.LIF: Life 1.06"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("block.lif"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("glider.rle"), std::string::npos) << out_;
  EXPECT_NE(out_.find("2 of 3 .lif files"), std::string::npos) << out_;
}

TEST_F(ImportCommandTest, InPlaceOnALinkConvertsTheFileItNames) {
  fs::create_directory(dir_ / "real");
  Write("real/glider.lif", "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n");
  fs::create_symlink("real/glider.lif", dir_ / "link.lif");
  ASSERT_EQ(Run("--in-place link.lif"), 0) << err_;
  // The link must still be a link: putting the new file in the link's own place would leave
  // real/glider.lif unconverted.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.lif"));
  // The figure takes its name from the link given on the command line, not from the file behind
  // it.
  EXPECT_EQ(Read("real/glider.lif"), "link\n253 225\nBEGIN\n-a-\n--a\naaa\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(ImportCommandTest, NamesUpToTheLimitWorkAndLongerOnesAreRefusedWithAWord) {
  Write("glider.rle", GLIDER_RLE);
  const std::string longest = std::string(250, 'g') + ".lif";  // 254 bytes, as the figure list allows
  ASSERT_EQ(Run("glider.rle " + longest), 0) << err_;
  // The figure is still called glider: the name comes from the input, not from the output file.
  EXPECT_EQ(Read(longest), GLIDER_FIGURE);
  // With .lif the first name is 304 bytes, over Linux's limit of 255 for one name. The others use
  // a file as a folder, or a folder that does not exist.
  struct Case {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"glider.rle " + std::string(300, 'g') + ".lif", "File name too long"},
      {"glider.rle glider.rle/out.lif", "Not a directory"},
      {"--force glider.rle missing/out.lif", "No such file or directory"},
      {"--check glider.rle", "cannot list: Not a directory"},
      {"--check " + std::string(300, 'd'), "cannot list: File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.substr(0, 40));
    EXPECT_EQ(Run(c.arguments), 1);
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
  }
}

TEST_F(ImportCommandTest, FailedWritesToStandardOutputAreReported) {
  Write("glider.rle", GLIDER_RLE);
  fs::create_directory(dir_ / "figures");
  Write("figures/old.lif", "#Life 1.05\n#P 0 0\n**\n");
  // A converted figure, the check's report and the version text all go to standard output. The
  // check would exit with 1 anyway because of old.lif, so there the message is what proves the
  // failure was noticed.
  for (const char* arguments : {"glider.rle", "--check figures", "--version"}) {
    SCOPED_TRACE(arguments);
    // Run sends output to a file, so the command is built here. Every write to /dev/full fails
    // with "No space left on device".
    const std::string command =
        "cd '" + dir_.string() + "' && '" QUILBY_IMPORT "' " + arguments + " >/dev/full 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(Read("err.txt").find("cannot write standard output: No space left on device"),
              std::string::npos);
  }
}

TEST_F(ImportCommandTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  Write("glider.rle", GLIDER_RLE);
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does.
  ASSERT_EQ(mkfifo((dir_ / "pipe.rle").c_str(), 0600), 0);
  // timeout turns a hang into a failure (status 124).
  const std::string command =
      "cd '" + dir_.string() + "' && timeout 60 '" QUILBY_IMPORT "' pipe.rle out.lif 2>err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(Read("err.txt").find("pipe.rle: is a pipe or FIFO"), std::string::npos) << Read("err.txt");
  EXPECT_FALSE(Exists("out.lif"));
}

// True once process pid waits for its standard input, blocked in read() on
// fd 0 or in the poll() that may come before it: /proc/PID/syscall names the
// system call a process is blocked in, then its arguments. The tool reads its
// input only after its first look at OUT.
bool WaitsForInput(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  if (!(in >> number >> fd)) return false;
  return (number == SYS_read && fd == "0x0") || number == SYS_poll || number == SYS_ppoll;
}

// OUT is looked at before the input is read; a file that appears there while
// the input is still coming is kept all the same.
TEST_F(ImportCommandTest, AFileWrittenMeanwhileIsNeverReplaced) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  const std::string out = (dir_ / "mine.lif").string();
  const std::string err = (dir_ / "err.txt").string();
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = QUILBY_IMPORT, dash = "-", target = out;
  char* argv[] = {program.data(), dash.data(), target.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  // Only a file that appears after the first look at OUT tests the race:
  // without that wait the test would pass by the early look alone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!WaitsForInput(pid)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      close(input[1]);
      waitpid(pid, nullptr, 0);
      FAIL() << "quilby-import did not come to wait for its input within 30 s (standard error: "
             << Read("err.txt") << ")";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Write("mine.lif", "mine\n0 0\nBEGIN\na\n");
  ASSERT_EQ(write(input[1], GLIDER_RLE, std::strlen(GLIDER_RLE)),
            static_cast<ssize_t>(std::strlen(GLIDER_RLE)));
  close(input[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_EQ(Read("mine.lif"), "mine\n0 0\nBEGIN\na\n");
  EXPECT_NE(Read("err.txt").find("already exists"), std::string::npos) << Read("err.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
      << "no temporary file is left";
}

TEST_F(ImportCommandTest, AnswersVersionHelpAndMistakes) {
  ASSERT_EQ(Run("--version"), 0);
  // QUILBY_VERSION is a string literal, joined to its neighbours by the compiler.
  EXPECT_EQ(out_, "quilby-import " QUILBY_VERSION "\n");
  ASSERT_EQ(Run("--help"), 0);
  EXPECT_NE(out_.find("Usage: quilby-import"), std::string::npos);
  EXPECT_EQ(Run("--frobnicate x.rle"), 1);
  EXPECT_NE(err_.find("unknown option --frobnicate"), std::string::npos) << err_;
  EXPECT_EQ(Run("missing.rle out.lif"), 1);
  EXPECT_NE(err_.find("missing.rle: cannot read"), std::string::npos) << err_;
  EXPECT_FALSE(Exists("out.lif"));
  // The option without a folder is a mistake too, not a check of the current one.
  EXPECT_EQ(Run("--check"), 1);
}

}  // namespace
