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
#include "figures/loader.h"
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
                                              "ship.lif",  "tub.lif",     "pond.lif", "eater.lif"};

const std::vector<Oscillator> OSCILLATORS = {
    {"blinker.lif", 2},   {"toad.lif", 2},    {"beacon.lif", 2},   {"clock.lif", 2},    {"pulsar.lif", 3},
    {"pentadec.lif", 15}, {"figure8.lif", 8}, {"galaxy.lif", 8},   {"tumbler.lif", 14}, {"queenbee.lif", 30},
    {"spark.lif", 2},     {"caterer.lif", 3}, {"cross.lif", 3},    {"pinwheel.lif", 4}, {"octagon2.lif", 5},
    {"unix.lif", 6},      {"blocker.lif", 8}, {"twinbees.lif", 46}};

const std::vector<Spaceship> SPACESHIPS = {
    {"glider.lif", 4, 1, -1}, {"lwss.lif", 4, 2, 0},    {"mwss.lif", 4, 2, 0},   {"hwss.lif", 4, 2, 0},
    {"copper.lif", 10, 0, 1}, {"loafer.lif", 7, -1, 0}, {"weekend.lif", 7, 0, 2}};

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
                     {200, 148}, {250, 46}, {300, 46}, {1000, 46}}},
    {"herschel.lif", {{0, 7},    {1, 8},    {2, 13},  {3, 11},  {4, 19},  {5, 12},  {6, 17},
                      {7, 15},   {8, 16},   {9, 24},  {10, 20}, {50, 47}, {100, 105}, {128, 24},
                      {150, 24}, {500, 24}, {872, 24}}},
    {"multum.lif", {{0, 7},     {1, 8},     {2, 9},     {3, 13},    {4, 12},    {5, 17},    {6, 16},
                    {7, 22},    {8, 25},    {9, 29},    {10, 21},   {50, 69},   {100, 202}, {150, 294},
                    {200, 284}, {250, 276}, {300, 333}, {350, 347}, {400, 345}, {450, 280}, {500, 485},
                    {550, 364}, {600, 396}, {650, 434}, {700, 591}, {750, 647}, {800, 514}, {850, 624},
                    {900, 570}, {950, 765}, {970, 800}}},
    {"switch.lif", {{0, 10},    {1, 14},    {2, 13},    {3, 19},    {4, 16},    {5, 21},    {6, 20},
                    {7, 26},    {8, 24},    {9, 28},    {10, 30},   {50, 60},   {100, 102}, {150, 88},
                    {200, 56},  {250, 29},  {300, 62},  {350, 136}, {400, 151}, {450, 210}, {500, 166},
                    {523, 151}}},
    {"dozen.lif", {{0, 8},     {1, 8},     {2, 12},    {3, 14},    {4, 16},    {5, 18},    {6, 18},
                   {7, 20},    {8, 22},    {9, 26},    {10, 24},   {50, 124},  {100, 160}, {150, 356},
                   {184, 124}, {200, 124}, {500, 124}, {891, 124}}}};
// clang-format on

// Figures that end in a cycle: from the given generation on the cells come
// back every period generations (a period of 1 is a still life, and a
// population of 0 an empty world), and one generation earlier they did not.
// Gliders that reach the edge of the world end there as blocks, so those
// generations are the world's, not the open plane's.
struct Settler {
  const char* file;
  int generation;
  int period;
  std::uint32_t population;
  // What is left where the description names it, drawn as a figure file
  // draws it, in its phase at that generation.
  std::vector<const char*> shape = {};
};
void PrintTo(const Settler& s, std::ostream* os) { *os << s.file; }

// clang-format off
const std::vector<Settler> SETTLERS = {
    {"century.lif", 103, 2, 15},
    {"ttetro.lif", 9, 2, 12, {"--aaa--",
                              "-------",
                              "a-----a",
                              "a-----a",
                              "a-----a",
                              "-------",
                              "--aaa--"}},
    {"seven.lif", 14, 1, 24, {"------a------",
                              "-----a-a-----",
                              "-----a-a-----",
                              "------a------",
                              "-------------",
                              "-aa-------aa-",
                              "a--a-----a--a",
                              "-aa-------aa-",
                              "-------------",
                              "------a------",
                              "-----a-a-----",
                              "-----a-a-----",
                              "------a------"}},
    {"eatglide.lif", 37, 1, 7, {"aa--",
                                "a-a-",
                                "--a-",
                                "--aa"}},
    {"vanish.lif", 34, 1, 0},
    {"collide.lif", 39, 1, 8, {"-aa-",
                               "a--a",
                               "a--a",
                               "-aa-"}},
    {"guneater.lif", 95, 30, 66},
    {"herschel.lif", 920, 1, 22},
    {"dozen.lif", 970, 2, 112},
    {"switch.lif", 4877, 2, 538}};
// clang-format on

// Guns: the gun's own cells come back every period, and it adds one glider
// (five cells) each time. The first fired gliders stand at generation
// fired * period, before any of them has come near an edge.
struct Gun {
  const char* file;
  int period;
  std::size_t cells;  // of the gun alone
  int fired;
  int dx, dy;  // a glider's flight each four generations
};
void PrintTo(const Gun& g, std::ostream* os) { *os << g.file; }

const std::vector<Gun> GUNS = {{"gosper.lif", 30, 36, 4, 1, -1}, {"simkin.lif", 120, 36, 1, -1, 1}};

// Figures that send gliders away: at the generation given, that many
// gliders are under way and everything else that is left stands still or
// blinks.
struct GliderSource {
  const char* file;
  int generation;
  std::size_t gliders;
};
void PrintTo(const GliderSource& g, std::ostream* os) { *os << g.file; }

const std::vector<GliderSource> GLIDER_SOURCES = {{"herschel.lif", 128, 2}, {"dozen.lif", 184, 12}};

// The figures that show the world's limits, tested one by one.
const std::vector<const char*> SINGLES = {"border.lif", "toomany.lif"};

// The folder

// The user's figure folder starts as a copy of the gallery, and the list
// shows MAX_CATALOGUE_ENTRIES files: the gallery leaves room for as many of
// the user's own.
constexpr std::size_t ROOM_FOR_THE_USERS_OWN = 40;

TEST(GalleryFolder, HoldsFiftyFiguresOrMoreWithShortPlainNamesAndRoomToSpare) {
  const std::vector<std::string> files = GalleryFiles();
  EXPECT_GE(files.size(), 50u);
  EXPECT_LE(files.size(), MAX_CATALOGUE_ENTRIES - ROOM_FOR_THE_USERS_OWN);
  for (const std::string& file : files) {
    EXPECT_LE(file.size(), 12u) << file;
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](unsigned char c) {
      return std::islower(c) || std::isdigit(c) || c == '.';
    })) << file;
  }
}

TEST(GalleryFolder, EveryFigureHasAShortDescriptionAndTwoOffsets) {
  for (const std::string& file : GalleryFiles()) {
    const std::vector<std::string> lines = Lines(file);
    ASSERT_GE(lines.size(), 4u) << file;
    EXPECT_FALSE(lines[0].empty()) << file;
    EXPECT_LE(lines[0].size(), static_cast<std::size_t>(MAX_DESCRIPTION_CHARS)) << file;
    std::istringstream header(lines[1]);
    int x = 0, y = 0;
    std::string rest;
    EXPECT_TRUE(header >> x >> y) << file << ": " << lines[1];
    EXPECT_FALSE(header >> rest) << file << ": " << lines[1];
    // The dialog shows three characters of an offset, and 0 stands for the
    // middle: the gallery's offsets are shown whole and meant as written.
    EXPECT_TRUE(x >= 1 && x <= 510 && y >= 1 && y <= 446) << file << ": " << lines[1];
    EXPECT_EQ(lines[2], "BEGIN") << file;
    EXPECT_LE(lines.size() - 3, static_cast<std::size_t>(MAX_PATTERN_LINES)) << file;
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

// However long it runs, a figure stays within the world's cells: by
// generation 20000 every one has entered a cycle whose period divides
// CYCLES (the oscillators' 2 to 46 and the debris', the Simkin gun's 240 as
// its gliders end at the edge), so it never needs more than it has then.
// Only the figure that shows the overflow overflows.
TEST(GalleryFolder, EveryFigureButTheOverflowsOwnEndsInACycleWithinTheWorldsCells) {
  constexpr int SETTLED = 20000, CYCLES = 38640;  // 2^4 * 3 * 5 * 7 * 23
  for (const std::string& file : GalleryFiles()) {
    const FigureRun settled = RunFigure(file, SETTLED);
    if (file == "toomany.lif") {
      EXPECT_EQ(settled.status, 3) << settled.errors;
      continue;
    }
    const FigureRun later = RunFigure(file, SETTLED + CYCLES);
    EXPECT_EQ(settled.status, 0) << file << ": " << settled.errors;
    EXPECT_EQ(later.status, 0) << file << ": " << later.errors;
    EXPECT_EQ(later.cells, settled.cells) << file << ": no cycle from generation " << SETTLED;
  }
}

TEST(GalleryFolder, EveryFigureIsCheckedForWhatItDoes) {
  std::vector<std::string> checked(STILL_LIFES.begin(), STILL_LIFES.end());
  for (const Oscillator& o : OSCILLATORS) checked.push_back(o.file);
  for (const Spaceship& s : SPACESHIPS) checked.push_back(s.file);
  for (const Methuselah& m : METHUSELAHS) checked.push_back(m.file);
  for (const Settler& s : SETTLERS) checked.push_back(s.file);
  for (const Gun& g : GUNS) checked.push_back(g.file);
  checked.insert(checked.end(), SINGLES.begin(), SINGLES.end());
  std::sort(checked.begin(), checked.end());
  checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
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

// Figures that settle

class SettlerTest : public testing::TestWithParam<Settler> {};

TEST_P(SettlerTest, EntersItsCycleAtItsGenerationAndNotBefore) {
  const Settler& s = GetParam();
  const FigureRun settled = RunFigure(s.file, s.generation);
  EXPECT_EQ(settled.count, s.population);
  if (!s.shape.empty()) {
    Cells drawn;
    for (std::size_t row = 0; row < s.shape.size(); ++row) {
      for (std::size_t column = 0; s.shape[row][column] != 0; ++column) {
        if (s.shape[row][column] == 'a') drawn.insert({static_cast<int>(column), -static_cast<int>(row)});
      }
    }
    EXPECT_EQ(Shape(settled.cells), Shape(drawn)) << "not the shape it should leave";
  }
  for (int k = 1; k < s.period; ++k) {
    EXPECT_NE(RunFigure(s.file, s.generation + k).cells, settled.cells) << "back already after " << k;
  }
  EXPECT_EQ(RunFigure(s.file, s.generation + s.period).cells, settled.cells);
  EXPECT_EQ(RunFigure(s.file, s.generation + 100 * s.period).cells, settled.cells);
  EXPECT_NE(RunFigure(s.file, s.generation - 1).cells, RunFigure(s.file, s.generation - 1 + s.period).cells)
      << "settled already at generation " << s.generation - 1;
}

INSTANTIATE_TEST_SUITE_P(Gallery, SettlerTest, testing::ValuesIn(SETTLERS),
                         [](const testing::TestParamInfo<Settler>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

TEST(EaterEatsAGlider, AndIsLeftAsItWas) {
  const FigureRun start = RunFigure("eatglide.lif", 0);
  const FigureRun end = RunFigure("eatglide.lif", 37);
  ASSERT_EQ(end.cells.size(), 7u);
  EXPECT_TRUE(std::includes(start.cells.begin(), start.cells.end(), end.cells.begin(), end.cells.end()));
}

// Gliders

// The cells of a that are not in b.
Cells Without(const Cells& a, const Cells& b) {
  Cells rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(rest, rest.end()));
  return rest;
}

class GliderSourceTest : public testing::TestWithParam<GliderSource> {};

// Forty generations on, a glider has flown ten cells along a diagonal, and
// what stands still or blinks is where it was.
TEST_P(GliderSourceTest, SendsItsGlidersAwayAndLeavesTheRestInPlace) {
  const GliderSource& g = GetParam();
  const FigureRun now = RunFigure(g.file, g.generation);
  const FigureRun later = RunFigure(g.file, g.generation + 40);
  EXPECT_EQ(later.count, now.count);
  const Cells gone = Without(now.cells, later.cells);
  const Cells arrived = Without(later.cells, now.cells);
  EXPECT_EQ(gone.size(), 5 * g.gliders);
  EXPECT_EQ(arrived.size(), 5 * g.gliders);
  for (const auto& [x, y] : arrived) {
    const bool flown = gone.count({x - 10, y - 10}) + gone.count({x - 10, y + 10}) +
                           gone.count({x + 10, y - 10}) + gone.count({x + 10, y + 10}) >
                       0;
    EXPECT_TRUE(flown) << "cell " << x << " " << y << " came from no glider";
  }
}

INSTANTIATE_TEST_SUITE_P(Gallery, GliderSourceTest, testing::ValuesIn(GLIDER_SOURCES),
                         [](const testing::TestParamInfo<GliderSource>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// The blocks among cells: live 2 x 2 squares with no live cell around them.
Cells Blocks(const Cells& cells) {
  Cells blocks;
  for (const auto& [x, y] : cells) {
    if (!cells.count({x + 1, y}) || !cells.count({x, y + 1}) || !cells.count({x + 1, y + 1})) continue;
    std::size_t around = 0;
    for (int dx = -1; dx <= 2; ++dx) {
      for (int dy = -1; dy <= 2; ++dy) around += cells.count({x + dx, y + dy});
    }
    if (around == 4) blocks.insert({x, y});
  }
  return blocks;
}

// Every thousand generations the engine lays twenty blocks or more, and
// those it has laid stay; only the one or two it is still making change.
TEST(SwitchEngine, LaysBlocksThatStay) {
  Cells before = Blocks(RunFigure("switch.lif", 1000).cells);
  for (int generation = 2000; generation <= 4000; generation += 1000) {
    const Cells after = Blocks(RunFigure("switch.lif", generation).cells);
    EXPECT_GE(after.size(), before.size() + 20) << "at generation " << generation;
    EXPECT_LE(Without(before, after).size(), 2u) << "at generation " << generation;
    before = after;
  }
}

// Guns

class GunTest : public testing::TestWithParam<Gun> {};

TEST_P(GunTest, AddsOneGliderEachPeriodAndStaysWhole) {
  const Gun& gun = GetParam();
  const FigureRun start = RunFigure(gun.file, 0);
  ASSERT_EQ(start.cells.size(), gun.cells);
  for (int period = 1; period <= 3 * gun.fired; ++period) {
    const FigureRun run = RunFigure(gun.file, gun.period * period);
    EXPECT_EQ(run.count, gun.cells + 5u * static_cast<unsigned>(period)) << "after " << period << " periods";
    EXPECT_TRUE(std::includes(run.cells.begin(), run.cells.end(), start.cells.begin(), start.cells.end()))
        << "the gun is not back after " << period << " periods";
  }
  // The gun is back every period, so the gliders it fires in the second
  // stretch of `fired` periods stand where the first ones stood, and those
  // have flown on by a cell along the diagonal every four generations.
  const int stretch = gun.fired * gun.period;
  const Cells first = Without(RunFigure(gun.file, stretch).cells, start.cells);
  ASSERT_EQ(first.size(), 5u * static_cast<unsigned>(gun.fired));
  Cells expected = Shifted(first, stretch / 4 * gun.dx, stretch / 4 * gun.dy);
  expected.insert(first.begin(), first.end());
  EXPECT_EQ(Without(RunFigure(gun.file, 2 * stretch).cells, start.cells), expected);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GunTest, testing::ValuesIn(GUNS),
                         [](const testing::TestParamInfo<Gun>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// The world's limits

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
