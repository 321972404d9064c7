/*
 * Follows a chosen figure from its item text to living cells. A test writes a pattern file, wraps
 * its name in a choice with offsets, turns and mirrors, and applies it either replacing the world
 * or adding to it; the cells are then read back and compared. The world is a global that outlives
 * each test, so the fixture empties it before the next one starts. Failures must be reported by
 * result code and leave both cells and generation untouched.
 */
#include "figures/choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "figures/catalogue.h"
#include "tests/figures/scratch_dir.h"

namespace {

using WorldCells = std::set<std::pair<int, int>>;

// Collects into a set, so comparisons do not depend on the order in which the current list is
// visited.
WorldCells CurrentCells() {
  WorldCells cells;
  ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) { cells.emplace(x, y); });
  return cells;
}

// A zero-filled choice over a buffer of its own, as the command makes it.
struct Choice {
  // The choice points into this buffer of the same object, so a copied Choice would still point at
  // the text of the original.
  char text[ITEM_TEXT_SIZE] = {};
  FigureChoice choice{};

  explicit Choice(const std::string& itemText) {
    // Copies at most ITEM_TEXT_SIZE - 1 characters; the last byte keeps its initial zero, so
    // longer text is cut but still ends in a NUL.
    std::strncpy(text, itemText.c_str(), ITEM_TEXT_SIZE - 1);
    choice.cb = FIGURE_CHOICE_CB;
    choice.itemText = text;
  }
};

// Writes lines as the pattern of figure file name.
void WriteFigure(const std::string& name, const std::vector<std::string>& lines) {
  // The offsets 0 0 leave the origin to the choice or, failing that, to the built-in default.
  std::string text = name + " figure\n0 0\nBEGIN\n";
  for (const std::string& line : lines) text += line + "\n";
  // The stream is a temporary, so the file is written out and closed when the statement ends,
  // before a test opens it.
  std::ofstream(name, std::ios::binary) << text;
}

class ApplyFigure : public ScratchDir {
 protected:
  void SetUp() override {
    // Has to run first, so that l.lif is written into the scratch directory.
    ScratchDir::SetUp();
    // The banks are allocated once and kept for later tests; placing an empty figure with true
    // then removes what an earlier test left.
    if (world.banks[0] == nullptr) AllocateWorld();
    Figure empty{};
    ASSERT_TRUE(PlaceFigure(empty, true));
    // The L: a bar down the left side with a foot to the right at the bottom.
    WriteFigure("l.lif", {"a", "a", "aa"});
  }
};

// The L has cells (1, 1), (1, 2), (1, 3) and (2, 3) as column and row. An offset of 0 means the
// default, 255 across or 223 up, chosen separately for each axis. A quarter turn goes
// counter-clockwise within a 3 by 3 square, (c, r) to (r, 4 - c), so the foot (2, 3) moves to (3,
// 2) and lands at (13, 18). Mirroring before turning would give another shape, which fixes the
// order.
TEST_F(ApplyFigure, OriginTransformsAndOrder) {
  struct Case {
    const char* name;
    std::uint8_t rotation, horiz, vert;
    std::uint16_t offsetX, offsetY;
    WorldCells expected;  // world (origin x + column, origin y - row)
  } cases[] = {
      {"default origin", 0, 0, 0, 0, 0, {{256, 222}, {256, 221}, {256, 220}, {257, 220}}},
      {"x default, y chosen", 0, 0, 0, 0, 100, {{256, 99}, {256, 98}, {256, 97}, {257, 97}}},
      {"both chosen", 0, 0, 0, 10, 20, {{11, 19}, {11, 18}, {11, 17}, {12, 17}}},
      {"quarter turn", 1, 0, 0, 10, 20, {{11, 17}, {12, 17}, {13, 17}, {13, 18}}},
      {"turn before mirror", 1, 1, 0, 10, 20, {{13, 17}, {12, 17}, {11, 17}, {11, 18}}},
      {"both mirrors", 0, 1, 1, 10, 20, {{13, 17}, {13, 18}, {13, 19}, {12, 19}}},
      {"half turn", 2, 0, 0, 10, 20, {{13, 17}, {13, 18}, {13, 19}, {12, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice made("l.lif l.lif figure");
    made.choice.rotation = c.rotation;
    made.choice.mirrorHoriz = c.horiz;
    made.choice.mirrorVert = c.vert;
    made.choice.offsetX = c.offsetX;
    made.choice.offsetY = c.offsetY;
    // Applied with true, so the cells of one case do not mix with those of the next.
    ASSERT_EQ(ApplyFigureChoice(made.choice, true), FigureResult::Done);
    EXPECT_EQ(CurrentCells(), c.expected);
    EXPECT_EQ(world.generation, 0u);
  }
}

TEST_F(ApplyFigure, InitReplacesAndAddJoins) {
  WriteFigure("dot.lif", {"a"});
  Choice l("l.lif L");
  l.choice.offsetX = 10;
  l.choice.offsetY = 20;
  ASSERT_EQ(ApplyFigureChoice(l.choice, true), FigureResult::Done);
  Choice dot("dot.lif Dot");
  dot.choice.offsetX = 50;
  dot.choice.offsetY = 50;
  ASSERT_EQ(ApplyFigureChoice(dot.choice, false), FigureResult::Done);
  EXPECT_EQ(CurrentCells(), (WorldCells{{11, 19}, {11, 18}, {11, 17}, {12, 17}, {51, 49}}));
  ASSERT_EQ(ApplyFigureChoice(dot.choice, true), FigureResult::Done);
  EXPECT_EQ(CurrentCells(), (WorldCells{{51, 49}}));
}

TEST_F(ApplyFigure, FigureWithoutCells) {
  WriteFigure("dot.lif", {"a"});
  // The marker is case-sensitive: lowercase "begin" does not start a pattern, so the file loads as
  // a figure with no cells.
  std::ofstream("nomarker.lif") << "No marker\n0 0\nbegin\na\n";
  Choice dot("dot.lif");
  ASSERT_EQ(ApplyFigureChoice(dot.choice, true), FigureResult::Done);
  // The number must be even, because an odd generation would make the high list current and the
  // dot would vanish from view.
  world.generation = 2;  // as if two generations had been computed (a still cell)

  Choice none("nomarker.lif No marker");
  ASSERT_EQ(ApplyFigureChoice(none.choice, false), FigureResult::Done);
  EXPECT_EQ(CurrentCells(), (WorldCells{{256, 222}})) << "Add changes no cell";
  EXPECT_EQ(world.generation, 0u) << "but restarts the count";

  ASSERT_EQ(ApplyFigureChoice(none.choice, true), FigureResult::Done);
  EXPECT_TRUE(CurrentCells().empty()) << "Init empties the world";
}

// Loading has to succeed before the world is touched, so each failure is tried both with and
// without clearing.
TEST_F(ApplyFigure, FailuresLeaveTheWorldAsItWas) {
  std::vector<std::string> big(11, std::string(100, 'a'));  // 1100 cells
  WriteFigure("big.lif", big);
  std::filesystem::create_directory("dir.lif");
  WriteFigure("gone.lif", {"aaa"});

  WriteFigure("fifo.lif", {"aaa"});
  WriteFigure("zero.lif", {"aaa"});
  WriteFigure("grown.lif", {"aaa"});

  // Scan first, then lose or swap the files before they are placed: for a
  // FIFO or a device, whose reading would block or never end, and for a file
  // that has grown past the limit.
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  // The six are big, fifo, gone, grown, l and zero; the directory is not listed.
  ASSERT_EQ(catalogue.count, 6);
  std::filesystem::remove("gone.lif");
  std::filesystem::remove("fifo.lif");
  ASSERT_EQ(mkfifo("fifo.lif", 0600), 0);
  std::filesystem::remove("zero.lif");
  std::filesystem::create_symlink("/dev/zero", "zero.lif");
  std::filesystem::resize_file("grown.lif", MAX_TEXT_BYTES + 1);

  struct Case {
    const char* itemText;
    FigureResult result;
  } cases[] = {
      {"gone.lif gone.lif figure", FigureResult::CannotRead},
      {"missing.lif", FigureResult::CannotRead},
      {"dir.lif", FigureResult::CannotRead},
      {"fifo.lif fifo.lif figure", FigureResult::CannotRead},
      {"zero.lif zero.lif figure", FigureResult::CannotRead},
      {"grown.lif grown.lif figure", FigureResult::CannotRead},
      {" l.lif", FigureResult::CannotRead},  // no name at all
      {"big.lif", FigureResult::FigureTooLarge},
  };
  Choice l("l.lif");
  for (const Case& c : cases) {
    for (bool clear : {true, false}) {
      SCOPED_TRACE(std::string(c.itemText) + (clear ? " Init" : " Add"));
      ASSERT_EQ(ApplyFigureChoice(l.choice, true), FigureResult::Done);
      // An even value other than 0 keeps the low list current and would reveal a failing call that
      // restarts the count.
      world.generation = 4;
      WorldCells before = CurrentCells();
      Choice failing(c.itemText);
      EXPECT_EQ(ApplyFigureChoice(failing.choice, clear), c.result);
      EXPECT_EQ(CurrentCells(), before);
      EXPECT_EQ(world.generation, 4u);
    }
  }
}

// Each block has 25 * 40 = 1000 cells, so four of them fill the world. They start 100 apart and
// are 40 wide, columns 2 to 41, 102 to 141 and so on, so they do not overlap. The first offset is
// 1 because 0 would select the default.
TEST_F(ApplyFigure, AddBeyondTheWorldsCellsPlacesNothing) {
  WriteFigure("block.lif", std::vector<std::string>(25, std::string(40, 'a')));  // 1000 cells
  Choice block("block.lif");
  const std::uint16_t origins[] = {1, 101, 201, 301};
  for (std::uint16_t x : origins) {
    block.choice.offsetX = x;
    block.choice.offsetY = 100;
    // The first block clears the world; the other three are added to it.
    ASSERT_EQ(ApplyFigureChoice(block.choice, x == 1), FigureResult::Done);
  }
  ASSERT_EQ(CurrentCount(), 4000u);
  WorldCells full = CurrentCells();

  // Columns 402 to 441 lie inside the grid and are free, so all 1000 cells would be new.
  block.choice.offsetX = 401;
  EXPECT_EQ(ApplyFigureChoice(block.choice, false), FigureResult::WorldFull);
  EXPECT_EQ(CurrentCells(), full);
  // The same figure over cells that are already alive adds nothing and fits.
  block.choice.offsetX = 301;
  EXPECT_EQ(ApplyFigureChoice(block.choice, false), FigureResult::Done);
  EXPECT_EQ(CurrentCount(), 4000u);
}

TEST_F(ApplyFigure, EveryListedNameLoadsThroughTheItemText) {
  // The item text is the name, a blank and the description, cut to the
  // 255-byte buffer with its NUL, as the dialog hands it over.
  WriteFigure(std::string(250, 'n') + ".lif", {"a"});
  WriteFigure("short.lif", {"a"});
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  // The third file is l.lif from the fixture.
  ASSERT_EQ(catalogue.count, 3);
  for (int i = 1; i <= catalogue.count; ++i) {
    const CatalogueEntry& entry = catalogue.entries[i];
    SCOPED_TRACE(std::string(Text(entry.fileName)));
    // For the 254-character name the cut removes the blank and the description, so the name has to
    // end at the NUL instead.
    Choice made(std::string(Text(entry.fileName)) + " " + std::string(Text(entry.description)));
    EXPECT_EQ(ApplyFigureChoice(made.choice, true), FigureResult::Done);
  }
}

// The word ends at the first blank or at the NUL and is limited to 255 characters. A leading blank
// gives an empty word, and a tab is an ordinary character.
TEST(FirstWord, Table) {
  const std::string longWord(300, 'w');
  struct Case {
    std::string text;
    std::string word;
  } cases[] = {
      {"glider.lif Glider gun", "glider.lif"},
      {"glider.lif", "glider.lif"},
      {"glider.lif\tA tab is not a blank", "glider.lif\tA"},
      {"", ""},
      {" glider.lif", ""},
      {longWord, longWord.substr(0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstWord(c.text.c_str()), c.word);
  }
}

}  // namespace
