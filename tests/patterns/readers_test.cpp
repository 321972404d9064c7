// The pattern readers of quilby-import: what each format yields, how the
// format is told, and every refusal with its place in the input.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "patterns/figure_text.h"
#include "patterns/gzip_text.h"
#include "patterns/read_pattern.h"
#include "tests/tools/gzipped.h"

namespace {

using Cells = std::set<std::pair<std::int64_t, std::int64_t>>;

// The cells moved so that the bounding box starts at (0, 0); the formats
// place their patterns at different origins.
Cells Normalised(const Pattern& pattern) {
  // The subtraction uses the bounds kept in the pattern, so wrong bounds fail the comparison too.
  // Example: the Life 1.06 glider has minX = -1 and minY = -1, and its cell (0, -1) becomes (1,
  // 0).
  Cells cells;
  for (const auto& [x, y] : pattern.cells) cells.insert({x - pattern.minX, y - pattern.minY});
  return cells;
}

// Pairs are (x, y) with y growing downwards, so the rows read .O. then ..O then OOO.
const Cells GLIDER = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

// One input and what it must yield. Cells are compared after Normalised, so these cases do not
// check where a pattern lies; the placement tests below do that for RLE and Life 1.05.
struct ReadCase {
  const char* label;
  const char* text;
  PatternFormat format;
  const char* name;
  Cells cells;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadPatternTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPatternTest, YieldsTheCellsAndTheName) {
  const ReadCase& c = GetParam();
  Pattern pattern;
  ReadError error;
  // No case in this table expects Unknown, so a reader that leaves the argument untouched fails
  // the check below.
  PatternFormat format = PatternFormat::Unknown;
  ASSERT_TRUE(ReadPattern(c.text, pattern, error, format))
      << error.line << ":" << error.column << ": " << error.what;
  EXPECT_EQ(format, c.format);
  EXPECT_EQ(pattern.name, c.name);
  EXPECT_EQ(Normalised(pattern), c.cells);
}

// In RleRunsSplitOverLines the count 2 and its o stand on different lines and still make one run.
// In RleRowSkipAndTextAfterEnd, 3$ goes from row 0 to row 3 and b skips column 0, giving (1, 3).
// In Life105TwoBlocksAndNegativeOrigin the block at x 4 lands at 5, because normalising takes away
// the smallest x, -1. Life106NegativesAndRepeats lists 1 1 twice and yields one cell for it.
INSTANTIATE_TEST_SUITE_P(
    EachFormat, ReadPatternTest,
    testing::Values(
        ReadCase{"RleWithNameAndRule",
                 "#N Glider\n#C the smallest spaceship\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n",
                 PatternFormat::Rle, "Glider", GLIDER},
        ReadCase{"RleTightHeaderCrLfNoRule", "x=3,y=3\r\nbo$2bo$3o!\r\n", PatternFormat::Rle, "", GLIDER},
        ReadCase{"RleRunsSplitOverLines", "x = 3, y = 3, rule = b3/s23\nbo$2b\no$o2\no!\n",
                 PatternFormat::Rle, "", GLIDER},
        ReadCase{"RleRowSkipAndTextAfterEnd", "x = 2, y = 4, rule = 23/3\no3$bo!trailing words\n",
                 PatternFormat::Rle, "", Cells{{0, 0}, {1, 3}}},
        ReadCase{"RleCommentsBeforeNameFirstNameKept",
                 "#C made by hand\n#N First\n#N Second\nx = 1, y = 1\no!", PatternFormat::Rle, "First",
                 Cells{{0, 0}}},
        ReadCase{"RleOnQuilbysBoundedPlane",
                 "#CXRLE Pos=-255,-223\nx = 3, y = 3, rule = B3/S23:P510,446\nbo$2bo$3o!\n",
                 PatternFormat::Rle, "", GLIDER},
        ReadCase{"PlaintextWithNameAndBlankRow", "!Name: Two dots\n!\nO.\n\n.O  \n", PatternFormat::Plaintext,
                 "Two dots", Cells{{0, 0}, {1, 2}}},
        ReadCase{"PlaintextWithoutComments", ".O.\n..O\nOOO", PatternFormat::Plaintext, "", GLIDER},
        ReadCase{"Life105TwoBlocksAndNegativeOrigin",
                 "#Life 1.05\n#D Glider and block\n#D second line\n#N\n#P -1 -1\n.*\n..*\n***\n"
                 "#P 4 -1\n**\n**\n",
                 PatternFormat::Life105, "Glider and block",
                 Cells{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {5, 0}, {6, 0}, {5, 1}, {6, 1}}},
        ReadCase{"Life105BarePAndRuleLine", "#Life 1.05\r\n#R 23/3\r\n#P\r\n.*.\r\n..*\r\n***\r\n",
                 PatternFormat::Life105, "", GLIDER},
        ReadCase{"Life106NegativesAndRepeats", "#Life 1.06\n0 -1\n1 0\n-1 1\n  0\t1 \n1 1\n1 1\n\n",
                 PatternFormat::Life106, "", GLIDER}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// An RLE's "#CXRLE Pos=" puts the top-left corner of its box, rows after a
// '$' start at that column again.
TEST(ReadRle, PlacesThePatternAtItsPosition) {
  // The absolute place matters here, so the cells are not normalised: b takes column -7, the first
  // o is at (-6, 12), and after '$' the next o is at (-7, 13).
  Pattern pattern;
  ReadError error;
  ASSERT_TRUE(ReadRle("#CXRLE Pos=-7,12 Gen=40\nx = 2, y = 2\nbo$o!\n", pattern, error)) << error.what;
  EXPECT_EQ(pattern.cells, (Cells{{-6, 12}, {-7, 13}}));
}

// Coordinates matter within a format: Life 1.05 blocks land where #P says.
TEST(ReadLife105, PlacesEachBlockAtItsCorner) {
  Pattern pattern;
  ReadError error;
  ASSERT_TRUE(ReadLife105("#Life 1.05\n#P 3 -2\n*.*\n#P -7 9\n*\n", pattern, error));
  EXPECT_EQ(pattern.cells, (Cells{{3, -2}, {5, -2}, {-7, 9}}));
}

struct SniffCase {
  const char* label;
  const char* text;
  PatternFormat format;
};

void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.label; }

class SniffFormatTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffFormatTest, TellsTheFormatFromTheContent) {
  EXPECT_EQ(SniffFormat(GetParam().text), GetParam().format);
}

// The BEGIN marker outweighs a first line that looks like another format: a figure described as x
// = 1, y = 1 is not taken for RLE, nor one described as [M2] notes for a macrocell. An x = 1
// inside a #C comment is no RLE header; the header line below the comments decides.
INSTANTIATE_TEST_SUITE_P(
    Formats, SniffFormatTest,
    testing::Values(
        SniffCase{"Life105", "#Life 1.05\n#P 0 0\n*\n", PatternFormat::Life105},
        SniffCase{"Life106WithCr", "#Life 1.06\r\n0 0\r\n", PatternFormat::Life106},
        SniffCase{"RleAfterComments", "#C x = 1\n#N name\n\nx = 1, y = 1\no!\n", PatternFormat::Rle},
        SniffCase{"PlaintextComment", "!Name: a\n.O\n", PatternFormat::Plaintext},
        SniffCase{"PlaintextRow", "OO\nOO\n", PatternFormat::Plaintext},
        SniffCase{"PlaintextAfterBlankLines", "\r\n\n..O\n", PatternFormat::Plaintext},
        SniffCase{"Figure", "Block\n0 0\nBEGIN\naa\naa\n", PatternFormat::Figure},
        SniffCase{"FigureWithNotesBeforeMarker", "x = 1, y = 1\n12 -7\nnotes\nBEGIN\na\n",
                  PatternFormat::Figure},
        SniffCase{"Macrocell", "[M2] (golly 3.3)\n#R B3/S23\n", PatternFormat::Macrocell},
        SniffCase{"FigureDescribedLikeMacrocell", "[M2] notes\n0 0\nBEGIN\na\n", PatternFormat::Figure},
        SniffCase{"Zip", "PK\x03\x04rest", PatternFormat::Zip},
        SniffCase{"Gzip", "\x1F\x8B\x08", PatternFormat::Gzip},
        SniffCase{"Empty", "", PatternFormat::Unknown},
        SniffCase{"Prose", "Hello there\n", PatternFormat::Unknown}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.label); });

// line and column count from 1; 0, 0 marks a refusal of the input as a whole, as for archives,
// macrocell files and ready figures. says need only occur somewhere in the message.
struct RefusalCase {
  const char* label;
  // A std::string, because the zip and gzip samples contain zero bytes; their explicit lengths, 8
  // and 4, keep what a C string would cut off.
  std::string text;
  int line;
  int column;
  const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhatAndWhere) {
  const RefusalCase& c = GetParam();
  Pattern pattern;
  ReadError error;
  PatternFormat format = PatternFormat::Unknown;
  ASSERT_FALSE(ReadPattern(c.text, pattern, error, format));
  EXPECT_EQ(error.line, c.line) << error.what;
  EXPECT_EQ(error.column, c.column) << error.what;
  EXPECT_NE(error.what.find(c.says), std::string::npos) << error.what;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// HugeRunMeasuredWithoutALoop has 3 + 999999999 = 1000000002 live cells in 3 + 999999997 +
// 999999999 = 1999999999 columns, and its place is the tag of the second live run, column 22. In
// TallerThan255, 255$ goes from row 0 to row 255, so the next o makes the height 256. In
// Life106WiderThan255, x from -100 to 155 makes 155 + 100 + 1 = 256 columns. RleHugeRunCount is
// refused at its tenth digit, while counts of nine digits are still read.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"RleOtherRule", "x = 3, y = 1, rule = B36/S23\n3o!\n", 1, 22, "not Conway's Life"},
        RefusalCase{"RleOldRuleLine", "#r 34/3\nx = 3, y = 1\n3o!\n", 1, 3, "not Conway's Life"},
        RefusalCase{"Life105OtherRule", "#Life 1.05\n#R 34/34\n#P 0 0\n*\n", 2, 3, "not Conway's Life"},
        RefusalCase{"Life106OtherRule", "#Life 1.06\n#R 23/36\n0 0\n", 2, 3, "not Conway's Life"},
        // Four rows of 255 and one of 2 make 1022 cells; the 1001st is the
        // 236th of row 4, whose run has its 'o' at column 19 of line 2.
        // The limits: the place is where they were first broken, the message
        // gives the size of the whole pattern.
        RefusalCase{"MoreThan1000Cells", "x = 255, y = 5\n255o$255o$255o$255o$2o!\n", 2, 19,
                    "1022 live cells; a figure holds at most 1000"},
        RefusalCase{"PlaintextMoreThan1000Cells", Repeat(std::string(250, 'O') + "\n", 4) + "O.O\n", 5, 1,
                    "1002 live cells; a figure holds at most 1000"},
        RefusalCase{"WiderThan255", "x = 256, y = 1\no254bo!\n", 2, 6,
                    "256 × 1 cells; a figure is at most 255 × 255"},
        RefusalCase{"TallerThan255", "x = 1, y = 256\no255$o!\n", 2, 6, "1 × 256 cells"},
        RefusalCase{"HugeRunMeasuredWithoutALoop", "x = 1, y = 1\n3o999999997b999999999o!\n", 2, 22,
                    "1000000002 live cells in 1999999999 × 1; a figure holds at most 1000 in 255 × 255"},
        RefusalCase{"Life106WiderThan255", "#Life 1.06\n-100 0\n155 0\n", 3, 1, "256 × 1 cells"},
        // Past the limits a repeated cell still counts once.
        RefusalCase{"Life106RepeatsCountedOnce",
                    "#Life 1.06\n" + Repeat("0 0\n", 3) +
                        [] {
                          std::string pairs;
                          // i % 100 and i / 100 fill 100 columns and 12 rows, so the count breaks
                          // its limit while the size stays inside 255 × 255.
                          for (int i = 0; i < 1200; ++i)
                            pairs += std::to_string(i % 100) + " " + std::to_string(i / 100) + "\n0 0\n";
                          return pairs;
                        }(),
                    2005, 1, "1200 live cells; a figure holds at most 1000"},
        RefusalCase{"Life105TallerThan255", "#Life 1.05\n#P 0 -200\n*\n#P 0 55\n*\n", 5, 1, "1 × 256 cells"},
        RefusalCase{"RuleWithItsCommaShownWhole", "x = 1, y = 1, rule = B36/S23:P510,446\no!\n", 1, 22,
                    "rule B36/S23:P510,446 is not"},
        RefusalCase{"OtherBoundedPlane", "x = 1, y = 1, rule = B3/S23:T510,446\no!\n", 1, 22,
                    "rule B3/S23:T510,446 is not"},
        RefusalCase{"BadPosition", "#CXRLE Pos=1\nx = 1, y = 1\no!\n", 1, 8, "Pos="},
        RefusalCase{"Macrocell", "[M2] (golly 3.3)\n#R B3/S23\n$$..*$\n", 0, 0, "Macrocell"},
        RefusalCase{"Zip", std::string("PK\x03\x04\x14\0\0\0", 8), 0, 0, "zip archive"},
        RefusalCase{"GzipNotUnpacked", std::string("\x1F\x8B\x08\0", 4), 0, 0, "gzip"},
        RefusalCase{"RleUnknownCharacter", "x = 3, y = 3\nbo$2bo$3ox!\n", 2, 10, "unexpected 'x'"},
        RefusalCase{"RleControlByte", "x = 1, y = 1\no\x1A!\n", 2, 2, "the byte 0x1A"},
        RefusalCase{"RleWithoutEnd", "x = 3, y = 1\n3o\n", 2, 3, "without '!'"},
        RefusalCase{"RleHeaderWithoutY", "x = 3\n3o!\n", 1, 1, "both x and y"},
        RefusalCase{"RleHeaderNotANumber", "x = three, y = 1\n3o!\n", 1, 5, "whole number"},
        RefusalCase{"RleHeaderEmptyValue", "x = 3, y =\n3o!\n", 1, 11, "whole number"},
        RefusalCase{"RleHugeRunCount", "x = 1, y = 1\n99999999999o!\n", 2, 10, "run count too large"},
        RefusalCase{"RleBlankInsideRun", "x = 3, y = 1\n3 o!\n", 2, 2, "blank between"},
        RefusalCase{"PlaintextStrayCharacter", "!Name: x\n.O.\n.*.\n", 3, 2, "unexpected '*'"},
        RefusalCase{"Life105BadPosition", "#Life 1.05\n#P 1 y\n*\n", 2, 6, "two integers"},
        RefusalCase{"Life105StrayCharacter", "#Life 1.05\n#P 0 0\n.O.\n", 3, 2, "unexpected 'O'"},
        RefusalCase{"Life106MissingY", "#Life 1.06\n0 0\n12\n", 3, 3, "expected an integer y"},
        RefusalCase{"Life106TrailingText", "#Life 1.06\n0 0 0\n", 2, 5, "after the pair"},
        RefusalCase{
            "Life106HugeCoordinate", "#Life 1.06\n12345678901 0\n", 2, 1,
            "x 12345678901 is beyond the reader's limit: a coordinate is at most 1000000000 either way"},
        RefusalCase{"Life106HugeY", "#Life 1.06\n0 -2147483648\n", 2, 3,
                    "y -2147483648 is beyond the reader's limit"},
        RefusalCase{"Life106JustPastTheLimit", "#Life 1.06\n1000000001 0\n", 2, 1, "x 1000000001 is beyond"},
        RefusalCase{"Life105HugeBlockCorner", "#Life 1.05\n#P 0 2147483647\n*\n", 2, 6,
                    "y 2147483647 is beyond"},
        RefusalCase{"AlreadyAFigure", "Block\n0 0\nBEGIN\naa\naa\n", 0, 0, "already a QUILBY figure"},
        RefusalCase{"UnknownFormat", "<html>\n", 1, 1, "cannot tell the format"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// Figure text

TEST(MakeFigureText, CentresThePatternAndDrawsItsBoundingBox) {
  Pattern pattern;
  ReadError error;
  ASSERT_TRUE(ReadLife106("#Life 1.06\n10 20\n13 20\n10 21\n", pattern, error));
  std::string text;
  ASSERT_TRUE(MakeFigureText(pattern, "fallback", text, error));
  // Width 4, height 2: columns 1..4 land on x 254..257 and rows 1..2 on
  // y 223..222, so the figure's middle is the world's middle (255, 223).
  EXPECT_EQ(text, "fallback\n253 224\nBEGIN\na--a\na---\n");
}

TEST(MakeFigureText, KeepsTheLargestPatternInsideTheWorld) {
  Pattern pattern;
  ReadError error;
  // Two opposite corners are enough for a box of 255 × 255, the largest size allowed, without
  // nearing the limit of 1000 cells.
  AddPatternCell(pattern, 0, 0, 1, 1);
  AddPatternCell(pattern, 254, 254, 1, 1);
  ASSERT_TRUE(FinishPattern(pattern, error));
  std::string text;
  ASSERT_TRUE(MakeFigureText(pattern, "big", text, error));
  // Columns 1..255 from x 128 to 382, rows 1..255 from y 350 down to 96.
  EXPECT_EQ(text.substr(0, text.find("BEGIN")), "big\n127 351\n");
}

TEST(MakeFigureText, RefusesAnEmptyPattern) {
  Pattern pattern;
  ReadError error;
  std::string text;
  EXPECT_FALSE(MakeFigureText(pattern, "name", text, error));
  EXPECT_NE(error.what.find("no live cells"), std::string::npos);
}

struct DescriptionCase {
  const char* label;
  std::string name;
  std::string fallback;
  std::string description;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.label; }

class FigureDescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(FigureDescriptionTest, FitsTheFigureList) {
  const DescriptionCase& c = GetParam();
  EXPECT_EQ(FigureDescription(c.name, c.fallback), c.description);
}

// The limit of 30 counts bytes: 29 x and a two-byte letter would make 31, so the whole letter goes
// and 29 bytes stay. A name of blanks and tabs gives way to the fallback. The two bytes C2 9B
// become one blank, not two. The literals are split after a hex escape because b and c are hex
// digits and would otherwise be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, FigureDescriptionTest,
    testing::Values(DescriptionCase{"ShortNameKept", "Glider", "file", "Glider"},
                    DescriptionCase{"CutTo30", "Gosper glider gun, the first known gun", "f",
                                    "Gosper glider gun, the first k"},
                    DescriptionCase{"FallbackWhenBlank", "  \t", "rpento", "rpento"},
                    DescriptionCase{"ControlBytesBecomeBlanks",
                                    "a\x1A"
                                    "b\tc",
                                    "f", "a b c"},
                    // U+009B and a lone 0x9B both start a terminal's control
                    // sequence; the 0x9B inside "ě" (C4 9B) is part of a letter.
                    DescriptionCase{"C1ControlsBecomeBlanks",
                                    "a\xC2\x9B"
                                    "b\x9B"
                                    "c\xC4\x9B",
                                    "f", "a b c\xC4\x9B"},
                    // 29 ASCII characters and a two-byte letter: the letter does not fit.
                    DescriptionCase{"NoHalfLetter", std::string(29, 'x') + "\xC3\xA9", "f",
                                    std::string(29, 'x')}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.label); });

TEST(IsConwayRule, AcceptsTheWaysOfWritingB3S23Only) {
  // Letters may stand in either case and either order, and the order of the digits does not
  // matter. Without letters the survival digits come first: 23/3 is accepted while 3/23 below is
  // not. Of the bounded planes here only P510,446 passes.
  for (const char* rule :
       {"B3/S23", "b3/s23", "S23/B3", "23/3", " B3 / S32 ", "32/3", "B3/S23:P510,446", "b3/s23:p510,446"}) {
    EXPECT_TRUE(IsConwayRule(rule)) << rule;
  }
  for (const char* rule : {"B36/S23", "B3/S234", "3/23", "B3", "", "B3/S2x3", "Life", "B3/S23:P510",
                           "B3/S23:T510,446", "B3/S23:P100,100", "B3/S23:"}) {
    EXPECT_FALSE(IsConwayRule(rule)) << rule;
  }
}

// Gzip input

TEST(UnpackGzip, UnpacksMembersAndLeavesOtherDataAlone) {
  // Both gzip cases must give back this one text. Packing its first line and the rest apart checks
  // that unpacking goes on past the end of the first member.
  const std::string rle = "#N Glider\nx = 3, y = 3\nbo$2bo$3o!\n";
  struct Case {
    const char* label;
    std::string data;
    std::string text;
    bool unpacked;
  } cases[] = {
      {"OneMember", Gzipped(rle), rle, true},
      {"TwoMembersAsCatMakesThem", Gzipped("#N Glider\n") + Gzipped("x = 3, y = 3\nbo$2bo$3o!\n"), rle, true},
      {"NotGzip", rle, rle, false},
      {"Empty", "", "", false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts as the opposite of the expected value, so the check fails if UnpackGzip does not set
    // it, also for input that is not gzip.
    bool unpacked = !c.unpacked;
    ReadError error;
    // The data is unpacked in place, hence the loop over non-const cases. The limit is 16 ×
    // 1048576 = 16777216 bytes, far above these texts.
    ASSERT_TRUE(UnpackGzip(c.data, 16u << 20, unpacked, error)) << error.what;
    EXPECT_EQ(c.data, c.text);
    EXPECT_EQ(unpacked, c.unpacked);
  }
}

TEST(UnpackGzip, RefusesDamagedTruncatedAndOversizedData) {
  // These are 1048576 letters. The limit 2u << 20 leaves room for them, so the first three cases
  // fail for their own reasons; (1u << 20) - 1 is one byte short.
  const std::string packed = Gzipped(std::string(1 << 20, 'O'));
  std::string damaged = packed;
  damaged[packed.size() / 2] ^= 0x55;
  // A gzip member ends with four checksum bytes and four length bytes; the sixth byte from the end
  // is inside the checksum.
  damaged[packed.size() - 6] ^= 0x55;  // the checksum, should the stream still inflate
  struct Case {
    const char* label;
    std::string data;
    std::size_t limit;
    const char* says;
  } cases[] = {
      {"Truncated", packed.substr(0, packed.size() / 2), 2u << 20, "ends early"},
      {"Damaged", damaged, 2u << 20, "damaged gzip data"},
      {"DataAfterTheEnd", packed + "junk", 2u << 20, "after the end"},
      {"UnpacksPastTheLimit", packed, (1u << 20) - 1, "more than 1048575 bytes"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Kept to prove that a refusal leaves the input as it was, even if the damage shows up after
    // part of it has been inflated.
    const std::string before = c.data;
    // Starts true, so the last check fails unless the refusal sets it to false.
    bool unpacked = true;
    ReadError error;
    EXPECT_FALSE(UnpackGzip(c.data, c.limit, unpacked, error));
    EXPECT_NE(error.what.find(c.says), std::string::npos) << error.what;
    EXPECT_EQ(c.data, before);
    EXPECT_FALSE(unpacked);
  }
}

}  // namespace
