/*
 * Checks how a directory is turned into a list of figures, each with a file name, a description
 * and two default offsets. Most tests write real files into a scratch directory, scan it with a
 * pattern and compare the entries, which are numbered from 1 to count. The last two feed header
 * text from memory through a TextReader, which has to be opened, read and closed in that order.
 * Between them they fix what is listed and in what order, how the header numbers are read, and how
 * much may be read from a file.
 */
#include "figures/catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/figures/scratch_dir.h"

namespace {

using Catalogue = ScratchDir;

// Stops at count, so entries left beyond it by an earlier scan are not seen.
std::vector<std::string> Names(const FigureCatalogue& catalogue) {
  std::vector<std::string> names;
  for (int i = 1; i <= catalogue.count; ++i) names.emplace_back(Text(catalogue.entries[i].fileName));
  return names;
}

TEST_F(Catalogue, ListsMatchingRegularFilesInNameOrder) {
  WriteFile("glider.lif", "Glider\n0 0\nBEGIN\n-a-\n--a\naaa\n");
  WriteFile("Acorn.LIF", "Acorn\n");
  WriteFile("blinker.lif", "Blinker\n");
  WriteFile("notes.txt", "not a figure\n");
  WriteFile(".hidden.lif", "Hidden\n");
  WriteFile("glider.lif.bak", "Backup\n");
  std::filesystem::create_directory("x.lif");
  // Links are judged by their target: the one to a directory is dropped, the one to a regular file
  // is listed under its own name.
  std::filesystem::create_symlink("x.lif", "dirlink.lif");
  std::filesystem::create_symlink("glider.lif", "linked.lif");

  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  EXPECT_EQ(Names(catalogue),
            (std::vector<std::string>{"Acorn.LIF", "blinker.lif", "glider.lif", "linked.lif"}));
}

TEST_F(Catalogue, EmptyDirectoryGivesNoEntries) {
  FigureCatalogue catalogue{};
  // A count left from before must be reset by the scan even when nothing matches.
  catalogue.count = 5;
  ScanCatalogue("*.lif", catalogue);
  EXPECT_EQ(catalogue.count, 0);
}

// The description is the first line without its carriage returns, cut to thirty characters. An
// empty first line still counts as the description line, so the numbers are looked for after it.
TEST_F(Catalogue, DescriptionKeepsThirtyCharacters) {
  struct Case {
    const char* name;
    std::string firstLine;
    std::string description;
  } cases[] = {
      {"a.lif", "A description of forty-five characters, long.", "A description of forty-five ch"},
      {"b.lif", "Ten chars.", "Ten chars."},
      {"c.lif", "Thirty characters exactly, ok.", "Thirty characters exactly, ok."},
      {"d.lif", "", ""},
      {"e.lif", "Cr\r Lf\r", "Cr Lf"},
  };
  // The added "\r\n" puts a carriage return behind each line; the thirty-character case shows that
  // it takes up no room in the description.
  for (const Case& c : cases) WriteFile(c.name, c.firstLine + "\r\n1 2\n");
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  ASSERT_EQ(catalogue.count, 5);
  // The names a.lif to e.lif sort in table order, so case i is entry i + 1.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Text(catalogue.entries[i + 1].description), cases[i].description);
    EXPECT_EQ(catalogue.entries[i + 1].defaultX, 1);
    EXPECT_EQ(catalogue.entries[i + 1].defaultY, 2);
  }
}

// Two signed integers follow the first line, parted by blanks, tabs or line ends, and are kept
// modulo 65536: 70000 gives 70000 - 65536 = 4464 and -70000 gives 131072 - 70000 = 61072. Values
// up to 2147483647 in size are accepted. If either number is bad, both offsets become 0. A letter
// straight after the second number does no harm, but a sign there does.
TEST_F(Catalogue, HeaderIntegers) {
  struct Case {
    const char* afterLineOne;
    std::uint16_t x;
    std::uint16_t y;
  } cases[] = {
      {" 12\t-7 some words\n", 12, 65529},
      {"\n40 50\n", 40, 50},
      {"100\n80\n", 100, 80},
      {"100\r\n\r\n\t 80\r\n", 100, 80},
      {"0 0\n", 0, 0},
      {"+5 +6\n", 5, 6},
      {"1 2x\n", 1, 2},
      {"1500 65529\n", 1500, 65529},
      {"70000 -70000\n", 4464, 61072},
      {"2147483647 -2147483647\n", 65535, 1},
      // Not two valid integers: listed with offsets 0.
      {"12,34\n", 0, 0},
      {"12, 34\n", 0, 0},
      {"12\n", 0, 0},
      {"", 0, 0},
      {"x 1 2\n", 0, 0},
      {"1 x 2\n", 0, 0},
      {"+-5 6\n", 0, 0},
      {"5- 6\n", 0, 0},
      {"- 6\n", 0, 0},
      {"1 2-3\n", 0, 0},
      {"2147483648 1\n", 0, 0},
      {"1 -2147483648\n", 0, 0},
      {"99999999999999999999 1\n", 0, 0},
      {"1\x1a 2\n", 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    char name[16];
    // Two digits keep name order equal to table order for up to 100 cases, which the comparison
    // below relies on.
    std::snprintf(name, sizeof name, "h%02d.lif", n++);
    // BEGIN follows directly, so a case with fewer than two numbers meets a word there, not the
    // end of the file.
    WriteFile(name, std::string("Header case\n") + c.afterLineOne + "BEGIN\na\n");
  }
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  // A bad header does not keep a file out of the list.
  ASSERT_EQ(catalogue.count, n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(testing::PrintToString(cases[i].afterLineOne));
    EXPECT_EQ(catalogue.entries[i + 1].defaultX, cases[i].x);
    EXPECT_EQ(catalogue.entries[i + 1].defaultY, cases[i].y);
  }
}

// The same catalogue is filled again each time. After b.lif is gone, c.lif moves from entry 3 to
// entry 2 and must bring its own offset 3 with it, not keep the 2 of b.lif.
TEST_F(Catalogue, RescanSeesDeletedAndAddedFiles) {
  WriteFile("a.lif", "A\n1 1\n");
  WriteFile("b.lif", "B\n2 2\n");
  WriteFile("c.lif", "C\n3 3\n");
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  ASSERT_EQ(catalogue.count, 3);
  std::filesystem::remove("b.lif");
  ScanCatalogue("*.lif", catalogue);
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"a.lif", "c.lif"}));
  EXPECT_EQ(catalogue.entries[2].defaultX, 3);
  WriteFile("b2.lif", "B2\n");
  ScanCatalogue("*.lif", catalogue);
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"a.lif", "b2.lif", "c.lif"}));
}

// 250 + 4 = 254 characters plus a NUL fill the 255-byte item text; with 251 the name would lose
// its end. A name with a blank is left out because the item text ends the name at its first blank.
TEST_F(Catalogue, LongNamesKeptWholeAndNamesWithBlanksLeftOut) {
  // The longest name that the item text carries, and one more character.
  const std::string longName = std::string(250, 'n') + ".lif";
  WriteFile(longName, "Long\n5 6\n");
  WriteFile(std::string(251, 'n') + ".lif", "Too long\n");
  WriteFile("a_long_figure_name.lif", "Long too\n");
  WriteFile("with blank.lif", "Blank\n");
  WriteFile("zz.lif", "Last\n");
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"a_long_figure_name.lif", longName, "zz.lif"}));
}

TEST_F(Catalogue, UnreadableFilesAreLeftOut) {
  // A process's own memory file is a regular file whose reading fails at
  // offset 0, whoever reads it: a file that opens but cannot be read.
  if (!std::filesystem::is_regular_file("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  WriteFile("a.lif", "A\n1 2\n");
  std::filesystem::create_symlink("/proc/self/mem", "b.lif");
  WriteFile("c.lif", "C\n3 4\n");
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  // The failed file leaves no gap: c.lif becomes entry 2.
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"a.lif", "c.lif"}));
  EXPECT_EQ(catalogue.entries[2].defaultY, 4);
}

TEST_F(Catalogue, BesideHugeAndSpecialFiles) {
  WriteFile("a.lif", "A\n1 2\n");
  // Loads, but its numbers stand past the header's bound.
  WriteFile("wide.lif", "Wide " + std::string(1 << 20, 'x') + "\n10 20\nBEGIN\na\n");
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so the scan
  // must pass over both without hanging.
  ASSERT_EQ(mkfifo("fifo.lif", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.lif");
  // Sparse: a 4 GiB file costs nothing on disk, and the scan must not read it.
  WriteFile("huge.lif", "Huge\n3 4\n");
  std::filesystem::resize_file("huge.lif", std::uint64_t{4} << 30);
  WriteFile("limit.lif", "At the limit\n5 6\n");
  // The limit is inclusive: a file of exactly MAX_TEXT_BYTES is listed, and one byte more keeps
  // over.lif out.
  std::filesystem::resize_file("limit.lif", MAX_TEXT_BYTES);
  WriteFile("over.lif", "Past the limit\n7 8\n");
  std::filesystem::resize_file("over.lif", MAX_TEXT_BYTES + 1);
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  ASSERT_EQ(Names(catalogue), (std::vector<std::string>{"a.lif", "limit.lif", "wide.lif"}));
  EXPECT_EQ(catalogue.entries[2].defaultX, 5);
  // Five characters of "Wide " and 25 of the run make thirty; the offsets stay 0 because the
  // numbers are out of reach.
  EXPECT_EQ(Text(catalogue.entries[3].description), "Wide xxxxxxxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(catalogue.entries[3].defaultX, 0);
  EXPECT_EQ(catalogue.entries[3].defaultY, 0);

  // A listed file may be swapped for a FIFO or a device before it is read.
  CatalogueEntry entry{};
  // These calls bypass the scan, so the function that reads one entry has to refuse such files by
  // itself.
  EXPECT_FALSE(ReadCatalogueEntry("fifo.lif", entry));
  EXPECT_FALSE(ReadCatalogueEntry("zero.lif", entry));
}

// Three digits make name order equal number order. Of 130 files the first hundred by name are
// kept, so the last entry is f099.lif with offset 99.
TEST_F(Catalogue, FirstHundredInSearchOrder) {
  for (int i = 0; i < 130; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.lif", i);
    WriteFile(name, std::string("Figure ") + name + "\n" + std::to_string(i) + " 1\n");
  }
  FigureCatalogue catalogue{};
  ScanCatalogue("*.lif", catalogue);
  ASSERT_EQ(catalogue.count, MAX_CATALOGUE_ENTRIES);
  EXPECT_EQ(Text(catalogue.entries[1].fileName), "f000.lif");
  EXPECT_EQ(Text(catalogue.entries[100].fileName), "f099.lif");
  EXPECT_EQ(catalogue.entries[100].defaultX, 99);
}

// Leading blanks belong to the description and count towards its thirty characters. The two
// numbers may stand on different lines, and -3 is stored as 65536 - 3 = 65533.
TEST(CatalogueHeader, ReadsFromMemoryAsFromFile) {
  // The fuzz target reads headers from memory; make sure that path agrees.
  const std::string text = "  Padded description that runs on\r\n\t-3\n+4 rest\n";
  TextReader reader;
  OpenTextMemory(reader, text.data(), text.size());
  CatalogueEntry entry{};
  ReadCatalogueHeader(reader, entry);
  CloseText(reader);
  EXPECT_EQ(Text(entry.description), "  Padded description that runs");
  EXPECT_EQ(entry.defaultX, 65533);
  EXPECT_EQ(entry.defaultY, 4);
}

TEST(CatalogueHeader, ReadStopsAtTheBound) {
  // What a header may cost is bounded: a first line, or a run of blanks and
  // line ends, that goes on past MAX_HEADER_BYTES is read no further, and
  // numbers beyond the bound are not found.
  const std::string megabyte(1 << 20, 'x');
  const std::string blanks(MAX_HEADER_BYTES, ' ');
  struct Case {
    const char* name;
    std::string text;
    const char* description;
    std::uint16_t x, y;
  } cases[] = {
      {"huge first line", "Wide " + megabyte + "\n10 20\n", "Wide xxxxxxxxxxxxxxxxxxxxxxxxx", 0, 0},
      {"huge first line, no line end", "Wide " + megabyte, "Wide xxxxxxxxxxxxxxxxxxxxxxxxx", 0, 0},
      {"blanks past the bound", "Far\n" + blanks + megabyte + "10 20\n", "Far", 0, 0},
      {"numbers within the bound", "Near\n\n\n" + std::string(3000, ' ') + "10\t20\n" + megabyte, "Near", 10,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a block of one byte the reader refills at each character. The result must not depend on
    // where blocks end.
    for (std::size_t block : {std::size_t{1}, TEXT_BUFFER_SIZE}) {
      TextReader reader;
      OpenTextMemory(reader, c.text.data(), c.text.size(), block);
      CatalogueEntry entry{};
      ReadCatalogueHeader(reader, entry);
      EXPECT_FALSE(reader.failed);
      // The size less sourceLeft is what was taken from the source, including bytes buffered
      // ahead. Stopping at the bound is not an error, so failed stays false.
      EXPECT_LE(c.text.size() - reader.sourceLeft, MAX_HEADER_BYTES);
      CloseText(reader);
      EXPECT_EQ(Text(entry.description), c.description);
      EXPECT_EQ(entry.defaultX, c.x);
      EXPECT_EQ(entry.defaultY, c.y);
    }
  }
}

}  // namespace
