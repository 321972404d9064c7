// The engine against an independent full-grid Life of the same bounded world
// (every cell outside x 1..510, y 1..446 is dead), on random soups: the cell
// set of every generation, and the births and deaths drawn. Beside it the
// literal model checks the grid bytes, the slot order and the draw order.

#include <algorithm>
#include <random>

#include "tests/engine/engine_fixture.h"
#include "tests/engine/literal_model.h"

namespace {

// Plain Life on a full grid of 0/1 bytes, computed over the bounding box of
// the live cells grown by one and clipped to the usable area. The neighbour
// count slides along each row as a sum of column triples.
class PlainLife {
 public:
  explicit PlainLife(const std::vector<CellSlot>& cells) : alive_(SIZE, 0), before_(SIZE, 0) {
    for (CellSlot c : cells) {
      alive_[Index(c.x, c.y)] = 1;
      Include(c.x, c.y);
    }
    count_ = cells.size();
  }

  void Advance() {
    const int left = std::max(1, left_ - 1), right = std::min(USABLE_COLUMNS, right_ + 1);
    const int bottom = std::max(1, bottom_ - 1), top = std::min(USABLE_ROWS, top_ + 1);
    left_ = USABLE_COLUMNS + 1, right_ = 0, bottom_ = USABLE_ROWS + 1, top_ = 0;
    // before_ is all dead outside the old box, which lies inside the new one.
    alive_.swap(before_);
    count_ = births_ = deaths_ = 0;
    for (int y = bottom; y <= top; ++y) {
      const std::uint8_t* below = &before_[Index(0, y - 1)];
      const std::uint8_t* here = &before_[Index(0, y)];
      const std::uint8_t* above = &before_[Index(0, y + 1)];
      std::uint8_t* out = &alive_[Index(0, y)];
      int previous = below[left - 1] + here[left - 1] + above[left - 1];
      int current = below[left] + here[left] + above[left];
      for (int x = left; x <= right; ++x) {
        const int next = below[x + 1] + here[x + 1] + above[x + 1];
        const int n = previous + current + next - here[x];
        const bool live = n == 3 || (n == 2 && here[x]);
        out[x] = live;
        if (live) Include(x, y), ++count_;
        births_ += live && !here[x];
        deaths_ += !live && here[x];
        previous = current;
        current = next;
      }
    }
    for (int y = bottom; y <= top; ++y) std::fill_n(&before_[Index(left, y)], right - left + 1, 0);
  }

  bool Alive(int x, int y) const { return alive_[Index(x, y)] != 0; }
  std::size_t Count() const { return count_; }
  std::size_t Births() const { return births_; }
  std::size_t Deaths() const { return deaths_; }

 private:
  static constexpr std::size_t SIZE = std::size_t{GRID_ROWS} * GRID_COLUMNS;
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y) * GRID_COLUMNS + x; }
  void Include(int x, int y) {
    left_ = std::min(left_, x), right_ = std::max(right_, x);
    bottom_ = std::min(bottom_, y), top_ = std::max(top_, y);
  }
  std::vector<std::uint8_t> alive_, before_;
  int left_ = USABLE_COLUMNS + 1, right_ = 0, bottom_ = USABLE_ROWS + 1, top_ = 0;
  std::size_t count_ = 0, births_ = 0, deaths_ = 0;
};

struct Soup {
  int left, bottom, width, height;
  double density;
};

// Random cells of the soup's rectangle, in random order, at most MAX_CELLS.
std::vector<CellSlot> MakeSoup(const Soup& soup, std::mt19937& random) {
  std::bernoulli_distribution live(soup.density);
  std::vector<CellSlot> cells;
  for (int y = soup.bottom; y < soup.bottom + soup.height; ++y)
    for (int x = soup.left; x < soup.left + soup.width; ++x)
      if (live(random)) cells.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
  std::shuffle(cells.begin(), cells.end(), random);
  if (cells.size() > MAX_CELLS) cells.resize(MAX_CELLS);
  return cells;
}

// Against each side and in the corners of the usable area, across every
// bank boundary, and through all banks.
const std::vector<Soup> EDGE_SOUPS = {
    {1, 200, 40, 40, 0.35},  {471, 200, 40, 40, 0.35}, {200, 1, 40, 40, 0.35}, {200, 407, 40, 40, 0.35},
    {1, 1, 30, 30, 0.5},     {481, 417, 30, 30, 0.5},  {1, 417, 30, 30, 0.2},  {481, 1, 30, 30, 0.2},
    {1, 61, 510, 6, 0.3},    {1, 125, 510, 6, 0.3},    {1, 189, 510, 6, 0.25}, {1, 253, 510, 6, 0.25},
    {1, 317, 510, 6, 0.2},   {1, 381, 510, 6, 0.2},    {1, 1, 8, 446, 0.3},    {503, 1, 8, 446, 0.3},
    {250, 1, 12, 446, 0.15},
};

// Populations near the capacity: the lists meet during the step, and some
// generations do not fit.
const std::vector<Soup> CROWDED_SOUPS = {
    {150, 150, 140, 130, 0.2},  {100, 100, 200, 100, 0.19}, {1, 30, 510, 40, 0.18}, {180, 140, 90, 90, 0.45},
    {120, 120, 150, 130, 0.21}, {60, 40, 250, 80, 0.19},    {1, 1, 130, 150, 0.2},  {200, 200, 120, 160, 0.2},
};

// Smaller soups of every density, scattered over the world.
std::vector<Soup> ScatteredSoups(int count) {
  std::mt19937 random(4711);
  std::vector<Soup> soups;
  while (static_cast<int>(soups.size()) < count) {
    const int width = std::uniform_int_distribution<>(10, 80)(random);
    const int height = std::uniform_int_distribution<>(10, 80)(random);
    const int left = std::uniform_int_distribution<>(1, USABLE_COLUMNS + 1 - width)(random);
    const int bottom = std::uniform_int_distribution<>(1, USABLE_ROWS + 1 - height)(random);
    soups.push_back({left, bottom, width, height, std::uniform_real_distribution<>(0.1, 0.5)(random)});
  }
  return soups;
}

constexpr int GENERATIONS = 300;

class DifferentialTest : public EngineTest {
 protected:
  // Per grid cell: seen in the current list, drawn.
  std::vector<std::uint8_t> marks = std::vector<std::uint8_t>(std::size_t{GRID_ROWS} * GRID_COLUMNS, 0);
  std::uint8_t& Mark(std::uint16_t x, std::uint16_t y) { return marks[std::size_t{y} * GRID_COLUMNS + x]; }

  // The engine's current cells are exactly the plain Life's, each once.
  void ExpectSameCells(const PlainLife& plain) {
    ASSERT_EQ(CurrentCount(), plain.Count());
    const std::vector<CellSlot> cells = CurrentInWrittenOrder();
    for (CellSlot c : cells) {
      ASSERT_TRUE(plain.Alive(c.x, c.y)) << "(" << c.x << ", " << c.y << ") should be dead";
      ASSERT_EQ(Mark(c.x, c.y), 0) << "(" << c.x << ", " << c.y << ") is listed twice";
      Mark(c.x, c.y) = 1;
    }
    for (CellSlot c : cells) Mark(c.x, c.y) = 0;
  }

  // Every birth in foreColour and every death in backColour, each once.
  void ExpectDrawnChanges(const PlainLife& plain) {
    std::size_t births = 0, deaths = 0;
    for (const Draw& d : recorder.Draws()) {
      ASSERT_EQ(Mark(d.x, d.y), 0) << "(" << d.x << ", " << d.y << ") drawn twice";
      Mark(d.x, d.y) = 1;
      ASSERT_EQ(d.colour, plain.Alive(d.x, d.y) ? FORE : BACK) << "(" << d.x << ", " << d.y << ")";
      ++(d.colour == FORE ? births : deaths);
    }
    for (const Draw& d : recorder.Draws()) Mark(d.x, d.y) = 0;
    // Drawn once each and of the right colour; as many as changed, so all of them.
    EXPECT_EQ(births, plain.Births());
    EXPECT_EQ(deaths, plain.Deaths());
  }

  // Generations whose new list met the current one, overflowing generations,
  // soups that grew beyond 3500 cells.
  int collisions = 0, overflows = 0, crowded = 0, steps = 0;

  void Run(const std::vector<Soup>& soups, unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t s = 0; s < soups.size(); ++s) {
      const Soup& soup = soups[s];
      SCOPED_TRACE(testing::Message() << "soup " << s << " at (" << soup.left << ", " << soup.bottom << "), "
                                      << soup.width << " x " << soup.height << ", density " << soup.density);
      const std::vector<CellSlot> cells = MakeSoup(soup, random);
      SetLowList(cells);
      LiteralModel model(cells);
      PlainLife plain(cells);
      bool crowd = false;
      for (int generation = 1; generation <= GENERATIONS; ++generation) {
        SCOPED_TRACE(testing::Message() << "generation " << generation);
        plain.Advance();
        const LiteralModel::Step step = ExpectSameStep(model);
        ++steps;
        if (HasFailure()) return;
        ASSERT_EQ(step.overflowed, plain.Count() > MAX_CELLS);
        if (step.overflowed) {
          ++overflows;
          break;
        }
        collisions += step.collided;
        crowd = crowd || plain.Count() > 3500;
        ExpectSameCells(plain);
        ExpectDrawnChanges(plain);
        if (HasFailure()) return;
      }
      crowded += crowd;
    }
  }
};

TEST_F(DifferentialTest, SoupsAtTheEdgesAndBankBoundaries) { Run(EDGE_SOUPS, 1); }

TEST_F(DifferentialTest, SoupsNearTheCapacity) {
  Run(CROWDED_SOUPS, 2);
  // The soups are chosen so that these cases really occur.
  EXPECT_GT(collisions, 0);
  EXPECT_GT(overflows, 0);
  EXPECT_GT(crowded, 3);
  RecordProperty("collisions", collisions);
  RecordProperty("overflows", overflows);
}

TEST_F(DifferentialTest, ScatteredSoupsOfEveryDensity) { Run(ScatteredSoups(35), 3); }

// The same soups with the draws handed over in batches: the same draws in the
// same order, never more than one batch a step, none after an overflow.
TEST_F(DifferentialTest, BatchesHandOverTheSameDrawsNearTheCapacity) {
  engineOutput = {nullptr, RecordOverflow, RecordStatus, RecordDraws};
  Run(CROWDED_SOUPS, 2);
  EXPECT_GT(collisions, 0);
  EXPECT_GT(overflows, 0);
  EXPECT_GT(recorder.Batches(), 0);
  EXPECT_LE(recorder.Batches(), steps);
  EXPECT_EQ(recorder.batchesAfterOverflow, 0u);
}

TEST_F(DifferentialTest, BatchesHandOverTheSameDrawsOnScatteredSoups) {
  engineOutput = {nullptr, RecordOverflow, RecordStatus, RecordDraws};
  Run(ScatteredSoups(12), 4);
}

}  // namespace
