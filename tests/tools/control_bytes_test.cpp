// Text from inside a file never reaches the terminal raw: whatever a pattern
// file holds in its rule, name, comments or description, neither tool writes
// a control byte other than the line end to standard output or standard
// error. Where a message quotes such text it shows it escaped, in the one
// form the tools use for names too, and cut when it is long.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patterns/shown_text.h"
#include "tests/figures/scratch_dir.h"
#include "tests/tools/run_tool.h"

namespace {

using namespace run_tool;

using ControlBytes = ScratchDir;

// A title change, a bell and a colour change, as a hostile file would carry
// them; shown escaped, it reads as ESCAPED.
const std::string HOSTILE = "\x1B]0;PWNED\x07\x1B[31mRED";
const std::string ESCAPED = "\\x1B]0;PWNED\\x07\\x1B[31mRED";

bool HasControlBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
  });
}

struct Place {
  const char* what;
  std::string text;  // the file's contents
  bool quoted;       // a message quotes the hostile text, escaped
};

TEST_F(ControlBytes, NeitherToolWritesThemRaw) {
  const Place places[] = {
      {"RLE header rule", "x = 3, y = 1, rule = B3/S23" + HOSTILE + "\n3o!\n", true},
      {"RLE #r line", "#r B3/S23" + HOSTILE + "\nx = 3, y = 1\n3o!\n", true},
      {"RLE header value", "x = 3" + HOSTILE + ", y = 1\n3o!\n", true},
      {"RLE #N name", "#N Name" + HOSTILE + "\nx = 3, y = 1\n3o!\n", false},
      {"RLE #C comment", "#C " + HOSTILE + "\nx = 3, y = 1\n3o!\n", false},
      {"RLE name in C1 controls",
       "#N Name\xC2\x9B"
       "31m\x9B"
       "2J\nx = 3, y = 1\n3o!\n",
       false},
      {"Life 1.06 #R rule", "#Life 1.06\n#R 23/3" + HOSTILE + "\n0 0\n1 0\n2 0\n", true},
      {"Life 1.06 #D description", "#Life 1.06\n#D " + HOSTILE + "\n0 0\n1 0\n2 0\n", false},
      {"Life 1.05 #R rule", "#Life 1.05\n#R 23/3" + HOSTILE + "\n#P 0 0\n***\n", true},
      {"Life 1.05 #D description", "#Life 1.05\n#D " + HOSTILE + "\n#P 0 0\n***\n", false},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    WriteFile("hostile.rle", place.text);
    const std::vector<RunResult> runs = {Finish(Start(QUILBY_IMPORT, {"hostile.rle"})),
                                         Finish(Start(QUILBY_RUN, {"hostile.rle"}))};
    for (const RunResult& run : runs) {
      EXPECT_FALSE(HasControlBytes(run.out)) << run.out;
      EXPECT_FALSE(HasControlBytes(run.err)) << run.err;
      if (place.quoted) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(ESCAPED), std::string::npos) << run.err;
      }
    }
  }
}

// The files quilby-run writes carry the input's name (the plaintext's
// "!Name:", the figure's description); its C0 and C1 controls, as bytes or
// as UTF-8, become blanks there.
TEST_F(ControlBytes, NoWriterCopiesThemIntoAFile) {
  const std::string name = std::string("name\x1B[2J\xC2\x9B") + "31m\x9B" + "2J.rle";
  WriteFile(name, "x = 3, y = 1, rule = B3/S23\n3o!\n");
  for (const char* output : {"out.cells", "out.lif", "out.rle"}) {
    SCOPED_TRACE(output);
    const RunResult run = Finish(Start(QUILBY_RUN, {"-g", "1", "-o", output, name}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string written = Slurp(output);
    EXPECT_FALSE(HasControlBytes(written)) << written;
  }
  EXPECT_EQ(Slurp("out.cells").substr(0, 25), "!Name: name [2J 31m 2J, g");
}

TEST_F(ControlBytes, TheFolderCheckShowsThemEscaped) {
  std::filesystem::create_directory("figures");
  WriteFile("figures/rule.lif", "x = 3, y = 1, rule = B3/S23" + HOSTILE + "\n3o!\n");
  WriteFile("figures/life106.lif", "#Life 1.06\n#R 23/3" + HOSTILE + "\n0 0\n");
  WriteFile("figures/name.lif", "#N " + HOSTILE + "\nx = 1, y = 1\no!\n");
  const RunResult run = Finish(Start(QUILBY_IMPORT, {"--check", "figures"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(HasControlBytes(run.out)) << run.out;
  EXPECT_FALSE(HasControlBytes(run.err)) << run.err;
  EXPECT_NE(run.out.find("rule.lif:1:22: RLE, refused: rule $'B3/S23" + ESCAPED + "'"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("life106.lif:2:3: Life 1.06, refused: rule $'23/3" + ESCAPED + "'"),
            std::string::npos)
      << run.out;
}

// A rule of 10 kB is cut to its first characters and its length; a cut never
// splits a character.
TEST(ShownText, IsCutToAReadableLength) {
  const std::string longRule = "B3/S23" + std::string(10234, 'x');
  EXPECT_EQ(ShownText(longRule), longRule.substr(0, MAX_SHOWN_CHARACTERS) + "... (10240 bytes)");
  const std::string wide = std::string(MAX_SHOWN_CHARACTERS - 1, 'a') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(ShownText(wide), std::string(MAX_SHOWN_CHARACTERS - 1, 'a') + "\xC3\xA9... (" +
                                 std::to_string(wide.size()) + " bytes)");
  const std::string hostile = std::string(MAX_SHOWN_CHARACTERS, '\x1B') + "tail";
  EXPECT_EQ(ShownText(hostile).find("tail"), std::string::npos);
  EXPECT_EQ(ShownText("B3/S23"), "B3/S23");
}

}  // namespace
