// Every shipped figure, checked through quilby-run against what the pattern
// is known to do, and the folder checked as the program's figure list shows
// it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "figures/catalogue.h"
#include "tests/gallery/run_figure.h"

namespace gallery {
namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted; the tests below compare them by
// position with the catalogue and with the list of checked figures.
std::vector<std::string> GalleryFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GalleryFolder())) {
    if (entry.path().extension() == ".lif") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// getline drops the line feed but would keep a carriage return, so a file with CR LF ends fails
// the exact comparison with BEGIN below. A file that cannot be opened gives no lines.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(fs::path(GalleryFolder()) / file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The behaviours below, by figure; every gallery file must be in one of them.
struct Oscillator {
  const char* file;
  // The smallest number of generations after which the same cells are live again; the test rejects
  // a multiple of the true period.
  int period;
};
// Lets GoogleTest show the file name for a failing parameter; the two overloads below do the same
// for their types.
void PrintTo(const Oscillator& o, std::ostream* os) { *os << o.file; }

struct Spaceship {
  const char* file;
  int period;
  int dx, dy;  // world cells moved each period; y grows upward
};
void PrintTo(const Spaceship& s, std::ostream* os) { *os << s.file; }

struct Methuselah {
  const char* file;
  std::map<int, std::uint32_t> population;  // generation -> live cells
};
void PrintTo(const Methuselah& m, std::ostream* os) { *os << m.file; }

const std::vector<const char*> STILL_LIFES = {"block.lif", "beehive.lif", "loaf.lif", "boat.lif",
                                              "ship.lif",  "tub.lif",     "pond.lif"};

const std::vector<Oscillator> OSCILLATORS = {
    {"blinker.lif", 2},   {"toad.lif", 2},    {"beacon.lif", 2}, {"clock.lif", 2},    {"pulsar.lif", 3},
    {"pentadec.lif", 15}, {"figure8.lif", 8}, {"galaxy.lif", 8}, {"tumbler.lif", 14}, {"queenbee.lif", 30}};

// The glider moves one cell right and one down in 4 generations, hence dy = -1; the other three
// move two cells right.
const std::vector<Spaceship> SPACESHIPS = {
    {"glider.lif", 4, 1, -1}, {"lwss.lif", 4, 2, 0}, {"mwss.lif", 4, 2, 0}, {"hwss.lif", 4, 2, 0}};

// Populations of the plane without borders, computed by an independent
// set-based Life, for the generations before anything of the pattern comes
// near the border in its gallery position (the last entry is the last such
// generation); the R-pentomino's opening 5, 6, 7, 9, 8, 9, 12 and the
// diehard's end at generation 130 are the published ones.
// clang-format off
const std::vector<Methuselah> METHUSELAHS = {
    {"rpento.lif", {{0, 5},    {1, 6},     {2, 7},     {3, 9},     {4, 8},     {5, 9},     {6, 12},
                    {7, 11},   {8, 18},    {9, 11},    {10, 11},   {50, 64},   {100, 121}, {150, 214},
                    {200, 120}, {250, 144}, {300, 168}, {350, 160}, {400, 195}, {450, 132}, {500, 174},
                    {550, 228}, {600, 213}, {650, 159}, {700, 194}, {750, 194}, {800, 228}, {850, 245},
                    {900, 204}, {932, 235}}},
    {"acorn.lif", {{0, 7},     {1, 8},     {2, 10},    {3, 11},    {4, 11},    {5, 13},    {6, 15},
                   {7, 15},    {8, 18},    {9, 20},    {10, 30},   {50, 96},   {100, 76},  {150, 149},
                   {200, 169}, {250, 149}, {300, 178}, {350, 288}, {400, 390}, {450, 283}, {500, 276},
                   {550, 243}, {600, 334}, {650, 248}, {700, 287}, {750, 295}, {800, 307}, {850, 363},
                   {900, 336}, {950, 397}, {1000, 457}, {1050, 380}, {1100, 301}, {1104, 315}}},
    {"diehard.lif", {{0, 7},   {1, 8},    {2, 8},   {3, 11},  {4, 10},  {5, 10},  {6, 12},  {7, 12},
                     {8, 16},  {9, 16},   {10, 24}, {50, 24}, {100, 23}, {125, 5}, {126, 6}, {127, 5},
                     {128, 3}, {129, 2},  {130, 0}, {200, 0}}},
    {"bhepto.lif", {{0, 7},    {1, 8},    {2, 10},   {3, 12},   {4, 14},   {5, 18},   {6, 16},
                    {7, 19},   {8, 23},   {9, 19},   {10, 22},  {50, 33},  {100, 89}, {150, 28},
                    {200, 28}, {500, 28}, {963, 28}}},
    {"pihepto.lif", {{0, 7},    {1, 7},    {2, 9},     {3, 9},     {4, 10},   {5, 12},  {6, 11},
                     {7, 16},   {8, 15},   {9, 23},    {10, 20},   {50, 101}, {100, 103}, {150, 123},
                     {200, 55}, {250, 55}, {1000, 55}}},
    {"rabbits.lif", {{0, 9},     {1, 13},    {2, 15},    {3, 20},    {4, 22},    {5, 19},    {6, 19},
                     {7, 19},    {8, 13},    {9, 16},    {10, 14},   {50, 32},   {100, 70},  {150, 86},
                     {200, 100}, {250, 165}, {300, 164}, {350, 87},  {400, 95},  {450, 142}, {500, 138},
                     {550, 131}, {600, 250}, {650, 257}, {700, 358}, {750, 234}, {800, 219}, {850, 260},
                     {900, 271}, {950, 327}, {995, 392}}},
    {"thunder.lif", {{0, 6},     {1, 7},    {2, 8},    {3, 9},    {4, 13},   {5, 16},  {6, 13},
                     {7, 19},    {8, 16},   {9, 16},   {10, 19},  {50, 24},  {100, 37}, {150, 97},
                     {200, 148}, {250, 46}, {300, 46}, {1000, 46}}}};
// clang-format on

// The figures that show the world's limits and the gun, tested one by one.
const std::vector<const char*> SINGLES = {"gosper.lif", "border.lif", "toomany.lif"};

// The folder

TEST(GalleryFolder, HoldsAtLeastThirtyFiguresWithShortPlainNames) {
  const std::vector<std::string> files = GalleryFiles();
  EXPECT_GE(files.size(), 30u);
  for (const std::string& file : files) {
    // Twelve characters are eight for the name, the dot and "lif", as in pentadec.lif.
    EXPECT_LE(file.size(), 12u) << file;
    // Taken as unsigned char because islower and isdigit are undefined for negative values other
    // than EOF.
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](unsigned char c) {
      return std::islower(c) || std::isdigit(c) || c == '.';
    })) << file;
  }
}

TEST(GalleryFolder, EveryFigureHasAShortDescriptionAndTwoOffsets) {
  for (const std::string& file : GalleryFiles()) {
    const std::vector<std::string> lines = Lines(file);
    // Description, offsets, marker and at least one row; stopping here also keeps the indexes
    // below in range.
    ASSERT_GE(lines.size(), 4u) << file;
    EXPECT_FALSE(lines[0].empty()) << file;
    EXPECT_LE(lines[0].size(), static_cast<std::size_t>(MAX_DESCRIPTION_CHARS)) << file;
    std::istringstream header(lines[1]);
    int x = 0, y = 0;
    std::string rest;
    EXPECT_TRUE(header >> x >> y) << file << ": " << lines[1];
    // A third read has to fail, which proves that nothing but blanks follows the two numbers.
    EXPECT_FALSE(header >> rest) << file << ": " << lines[1];
    // The dialog shows three characters of an offset, and 0 stands for the
    // middle: the gallery's offsets are shown whole and meant as written.
    EXPECT_TRUE(x >= 1 && x <= 510 && y >= 1 && y <= 446) << file << ": " << lines[1];
    EXPECT_EQ(lines[2], "BEGIN") << file;
  }
}

TEST(GalleryFolder, InitListsEveryFigureWithItsDescription) {
  const fs::path before = fs::current_path();
  // The pattern names no folder, so the scan runs from inside the gallery. The old directory comes
  // back right after it, so that the later lookups and tests work from where they started.
  fs::current_path(GalleryFolder());
  ScanCatalogue("*.lif", figureCatalogue);
  fs::current_path(before);
  const std::vector<std::string> files = GalleryFiles();
  // Stops on a mismatch, since the loop indexes files by the catalogue's count.
  ASSERT_EQ(figureCatalogue.count, static_cast<int>(files.size()));
  for (int i = 1; i <= figureCatalogue.count; ++i) {
    const CatalogueEntry& entry = figureCatalogue.entries[i];
    const std::string file(Text(entry.fileName));
    const std::vector<std::string> lines = Lines(file);
    // Catalogue entries are numbered from 1 and the vector from 0; the match also requires the
    // catalogue to be in the same sorted order.
    ASSERT_EQ(file, files[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(Text(entry.description), lines[0]) << file;
    // Compared as text, so the offsets line must be two plain numbers with one blank between them:
    // a leading zero or a trailing blank fails.
    EXPECT_EQ(std::to_string(entry.defaultX) + " " + std::to_string(entry.defaultY), lines[1]) << file;
  }
}

TEST(GalleryFolder, EveryFigureLandsWhollyInsideTheWorldWithRoomAround) {
  for (const std::string& file : GalleryFiles()) {
    const FigureRun start = RunFigure(file, 0);
    ASSERT_EQ(start.status, 0) << file << ": " << start.errors;
    std::size_t live = 0;
    const std::vector<std::string> lines = Lines(file);
    // Rows start at index 3, after the three header lines. Each "a" there is one live cell, so a
    // smaller number at generation 0 means that some fell outside the world.
    for (std::size_t i = 3; i < lines.size(); ++i) live += std::count(lines[i].begin(), lines[i].end(), 'a');
    EXPECT_EQ(start.cells.size(), live) << file << ": cells were clipped";
    for (const auto& [x, y] : start.cells) {
      // Ten cells narrower on each side than the offset range checked above: x from 11 to 500 and
      // y from 11 to 436.
      EXPECT_TRUE(x > 10 && x <= 500 && y > 10 && y <= 436) << file << ": cell " << x << " " << y;
    }
  }
}

// Add a new gallery file to one of the lists above, or this fails. Both sides are sorted vectors,
// so a figure listed twice and a listed file that is gone are caught as well.
TEST(GalleryFolder, EveryFigureIsCheckedForWhatItDoes) {
  std::vector<std::string> checked(STILL_LIFES.begin(), STILL_LIFES.end());
  for (const Oscillator& o : OSCILLATORS) checked.push_back(o.file);
  for (const Spaceship& s : SPACESHIPS) checked.push_back(s.file);
  for (const Methuselah& m : METHUSELAHS) checked.push_back(m.file);
  checked.insert(checked.end(), SINGLES.begin(), SINGLES.end());
  std::sort(checked.begin(), checked.end());
  EXPECT_EQ(checked, GalleryFiles());
}

// Still lifes

class StillLifeTest : public testing::TestWithParam<const char*> {};

TEST_P(StillLifeTest, IsUnchangedAfterAStep) {
  const FigureRun start = RunFigure(GetParam(), 0);
  const FigureRun next = RunFigure(GetParam(), 1);
  // Two empty worlds would compare equal, so a figure that failed to load could pass without this.
  ASSERT_FALSE(start.cells.empty());
  EXPECT_EQ(next.cells, start.cells);
}

INSTANTIATE_TEST_SUITE_P(Gallery, StillLifeTest, testing::ValuesIn(STILL_LIFES),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may not hold a dot, so block.lif becomes block.
                           return fs::path(info.param).stem().string();
                         });

// Oscillators

class OscillatorTest : public testing::TestWithParam<Oscillator> {};

TEST_P(OscillatorTest, ReturnsAfterItsPeriodAndNotBefore) {
  const Oscillator& o = GetParam();
  const FigureRun start = RunFigure(o.file, 0);
  // Rules out a shorter period: for the pulsar, generations 1 and 2 must differ from the start,
  // while 3 and 30 must match it.
  for (int g = 1; g < o.period; ++g) {
    EXPECT_NE(RunFigure(o.file, g).cells, start.cells) << "back already at generation " << g;
  }
  EXPECT_EQ(RunFigure(o.file, o.period).cells, start.cells);
  EXPECT_EQ(RunFigure(o.file, 10 * o.period).cells, start.cells);
}

INSTANTIATE_TEST_SUITE_P(Gallery, OscillatorTest, testing::ValuesIn(OSCILLATORS),
                         [](const testing::TestParamInfo<Oscillator>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// Spaceships

class SpaceshipTest : public testing::TestWithParam<Spaceship> {};

// The cells moved so that their lowest x and y are 0: the shape alone.
Cells Shape(const Cells& cells) {
  // Cells are ordered by x first, so the first one has the lowest x and only y needs the scan. The
  // set must not be empty. For example, (5, 9) and (6, 7) become (0, 2) and (1, 0).
  int minX = cells.begin()->first, minY = cells.begin()->second;
  for (const auto& [x, y] : cells) minY = std::min(minY, y);
  return Shifted(cells, -minX, -minY);
}

TEST_P(SpaceshipTest, ReturnsToItsShapeMovedByItsDisplacement) {
  const Spaceship& s = GetParam();
  const FigureRun start = RunFigure(s.file, 0);
  ASSERT_FALSE(start.cells.empty());
  for (int g = 1; g < s.period; ++g) {
    // Shapes are compared without their position, so a ship that regained its form early, but
    // elsewhere, would still be noticed.
    EXPECT_NE(Shape(RunFigure(s.file, g).cells), Shape(start.cells)) << "its shape at generation " << g;
  }
  EXPECT_EQ(RunFigure(s.file, s.period).cells, Shifted(start.cells, s.dx, s.dy));
  // And it keeps flying: forty periods on, still whole, forty steps away.
  EXPECT_EQ(RunFigure(s.file, 40 * s.period).cells, Shifted(start.cells, 40 * s.dx, 40 * s.dy));
}

INSTANTIATE_TEST_SUITE_P(Gallery, SpaceshipTest, testing::ValuesIn(SPACESHIPS),
                         [](const testing::TestParamInfo<Spaceship>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// Methuselahs

class MethuselahTest : public testing::TestWithParam<Methuselah> {};

TEST_P(MethuselahTest, KeepsItsKnownPopulationsUntilItNearsTheBorder) {
  for (const auto& [generation, population] : GetParam().population) {
    // Each listed generation gets a run of its own, and the count is compared instead of the
    // cells.
    const FigureRun run = RunFigure(GetParam().file, generation, false);
    EXPECT_EQ(run.status, 0) << run.errors;
    // A run that stopped early would report a lower generation, so this shows that the count
    // belongs to the generation asked for.
    EXPECT_EQ(run.generation, static_cast<std::uint32_t>(generation));
    EXPECT_EQ(run.count, population) << "at generation " << generation;
  }
}

INSTANTIATE_TEST_SUITE_P(Gallery, MethuselahTest, testing::ValuesIn(METHUSELAHS),
                         [](const testing::TestParamInfo<Methuselah>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// The gun and the world's limits

TEST(GosperGun, AddsOneGliderEveryThirtyGenerationsAndStaysWhole) {
  const FigureRun start = RunFigure("gosper.lif", 0);
  ASSERT_EQ(start.cells.size(), 36u);
  for (int period = 1; period <= 12; ++period) {
    const FigureRun run = RunFigure("gosper.lif", 30 * period);
    // The gun has 36 cells and each glider 5, so 12 periods give 36 + 60 = 96.
    EXPECT_EQ(run.count, 36u + 5u * static_cast<unsigned>(period)) << "after " << period << " periods";
    // std::includes needs both ranges sorted, which the order of Cells provides. It asks that each
    // cell of the gun is live again and allows the gliders as extra cells.
    EXPECT_TRUE(std::includes(run.cells.begin(), run.cells.end(), start.cells.begin(), start.cells.end()))
        << "the gun is not back after " << period << " periods";
  }
  // The gun is back every 30 generations, so the gliders it fires between
  // generations 120 and 240 stand at 240 where the first four stood at 120,
  // and those have flown 30 cells right and 30 down (a cell every 4).
  const auto gliders = [&start](const Cells& cells) {
    Cells flying;
    std::set_difference(cells.begin(), cells.end(), start.cells.begin(), start.cells.end(),
                        std::inserter(flying, flying.end()));
    return flying;
  };
  const Cells first = gliders(RunFigure("gosper.lif", 120).cells);
  // Four gliders of five cells, one for each 30 generations.
  ASSERT_EQ(first.size(), 20u);
  // Down is negative because y grows upward. Adding the first four at their old places makes the
  // eight gliders, 40 cells, expected at generation 240.
  Cells expected = Shifted(first, 30, -30);
  expected.insert(first.begin(), first.end());
  EXPECT_EQ(gliders(RunFigure("gosper.lif", 240).cells), expected);
}

TEST(BorderGlider, FliesIntoTheBottomBorderAndLeavesABlock) {
  const FigureRun start = RunFigure("border.lif", 0);
  // Still in free flight: 100 generations at one cell every 4 are 25 cells right and 25 down.
  EXPECT_EQ(RunFigure("border.lif", 100).cells, Shifted(start.cells, 25, -25));
  // Rows 1 and 2 are the lowest of the world, so the block rests against the bottom border.
  const Cells block = {{328, 1}, {328, 2}, {329, 1}, {329, 2}};
  EXPECT_EQ(RunFigure("border.lif", 108).cells, block);
  // Checked long after the crash as well, to show that the block stays and nothing else appears.
  EXPECT_EQ(RunFigure("border.lif", 1000).cells, block);
}

TEST(TooManyCells, OutgrowsTheWorldAndStopsTheRun) {
  // Asks for far more generations than the figure can reach, so the run has to end by itself.
  const FigureRun run = RunFigure("toomany.lif", 1000, false);
  // The status tells this stop from a normal end, which gives 0 in the tests above.
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.errors.find("Too Many Cells."), std::string::npos) << run.errors;
  // Generation 15 would hold 4214 cells; the run stops with the 14th.
  EXPECT_EQ(run.generation, 14u);
  // The count is that of the last complete generation, not of the one that did not fit.
  EXPECT_EQ(run.count, 1474u);
}

}  // namespace
}  // namespace gallery
