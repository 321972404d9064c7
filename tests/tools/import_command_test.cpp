// quilby-import as the user runs it: files in and out, standard input and
// output, in-place conversion, the folder check, and refusals that leave
// every file as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ImportCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quilby-import-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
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
    const std::string command = "cd '" + dir_.string() + "' && '" QUILBY_IMPORT "' " + arguments +
                                (stdinName.empty() ? " </dev/null" : " <" + stdinName) +
                                " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    out_ = Read("out.txt");
    err_ = Read("err.txt");
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string out_, err_;
};

const char GLIDER_RLE[] = "#C no name here\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";
const char GLIDER_FIGURE[] = "glider\n253 225\nBEGIN\n-a-\n--a\naaa\n";

TEST_F(ImportCommandTest, WritesTheFigureNamedAfterTheFile) {
  Write("glider.rle", GLIDER_RLE);
  ASSERT_EQ(Run("glider.rle glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "");
}

TEST_F(ImportCommandTest, ReadsStandardInputAndWritesStandardOutput) {
  Write("in.cells", "!Name: Blinker\nOOO\n");
  ASSERT_EQ(Run("-", "in.cells"), 0) << err_;
  EXPECT_EQ(out_, "Blinker\n253 224\nBEGIN\naaa\n");
}

TEST_F(ImportCommandTest, LeavesAnExistingFigureAloneUnlessForced) {
  Write("glider.rle", GLIDER_RLE);
  Write("glider.lif", "mine\n0 0\nBEGIN\na\n");
  EXPECT_EQ(Run("glider.rle glider.lif"), 1);
  EXPECT_NE(err_.find("already exists"), std::string::npos) << err_;
  EXPECT_EQ(Read("glider.lif"), "mine\n0 0\nBEGIN\na\n");
  ASSERT_EQ(Run("--force glider.rle glider.lif"), 0) << err_;
  EXPECT_EQ(Read("glider.lif"), GLIDER_FIGURE);
}

struct RefusedInput {
  const char* label;
  const char* text;
  const char* where;  // the place the message must name
};

void PrintTo(const RefusedInput& c, std::ostream* os) { *os << c.label; }

class ImportRefusalTest : public ImportCommandTest, public testing::WithParamInterface<RefusedInput> {};

TEST_P(ImportRefusalTest, ExitsWithStatus1AndWritesNothing) {
  Write("in.rle", GetParam().text);
  EXPECT_EQ(Run("in.rle out.lif"), 1);
  EXPECT_FALSE(Exists("out.lif"));
  EXPECT_EQ(out_, "");
  EXPECT_NE(err_.find(GetParam().where), std::string::npos) << err_;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no temporary file may be left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportRefusalTest,
    testing::Values(RefusedInput{"OtherRule", "x = 1, y = 1, rule = B2/S\no!\n", "in.rle:1:22: rule B2/S"},
                    RefusedInput{"TooManyCells", "x = 250, y = 5\n250o$250o$250o$250o$250o!\n",
                                 "in.rle:2:24: more than 1000 live cells"},
                    RefusedInput{"TooWide", "x = 300, y = 1\no298bo!\n", "in.rle:2:6: pattern wider"},
                    RefusedInput{"Malformed", "x = 3, y = 1\n3o%!\n", "in.rle:2:3: unexpected '%'"},
                    RefusedInput{"NoCells", "x = 0, y = 0\n!\n", "in.rle: the pattern has no live cells"}),
    [](const testing::TestParamInfo<RefusedInput>& info) { return std::string(info.param.label); });

TEST_F(ImportCommandTest, ConvertsLife106InPlace) {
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
  EXPECT_EQ(Run("--in-place block.lif"), 1);
  EXPECT_NE(err_.find("QUILBY figure"), std::string::npos) << err_;
  EXPECT_EQ(Run("--in-place broken.lif"), 1);
  EXPECT_NE(err_.find("broken.lif:3:2:"), std::string::npos) << err_;
  EXPECT_EQ(Read("block.lif"), figure);
  EXPECT_EQ(Read("broken.lif"), broken);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ImportCommandTest, CheckNamesTheFilesInOtherFormats) {
  fs::create_directory(dir_ / "figures");
  Write("figures/block.lif", "Block\n0 0\nBEGIN\naa\naa\n");
  Write("figures/old.lif", "#Life 1.05\n#P 0 0\n**\n");
  Write("figures/pairs.LIF", "#Life 1.06\n0 0\n");
  Write("figures/glider.rle", GLIDER_RLE);
  ASSERT_EQ(Run("--check figures"), 0) << err_;
  EXPECT_NE(out_.find("old.lif: Life 1.05; convert it with: quilby-import --in-place figures/old.lif"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("pairs.LIF: Life 1.06"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("block.lif"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("glider.rle"), std::string::npos) << out_;
  EXPECT_NE(out_.find("2 of 3 .lif files"), std::string::npos) << out_;
}

TEST_F(ImportCommandTest, AnswersVersionHelpAndMistakes) {
  ASSERT_EQ(Run("--version"), 0);
  EXPECT_EQ(out_, "quilby-import 0.3\n");
  ASSERT_EQ(Run("--help"), 0);
  EXPECT_NE(out_.find("Usage: quilby-import"), std::string::npos);
  EXPECT_EQ(Run("--frobnicate x.rle"), 1);
  EXPECT_NE(err_.find("unknown option --frobnicate"), std::string::npos) << err_;
  EXPECT_EQ(Run("missing.rle out.lif"), 1);
  EXPECT_NE(err_.find("missing.rle: cannot read"), std::string::npos) << err_;
  EXPECT_FALSE(Exists("out.lif"));
  EXPECT_EQ(Run("--check"), 1);
}

}  // namespace
