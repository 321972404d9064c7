#pragma once
// A plain, unhurried model of the generation step, written straight from its
// description: one flat grid, one byte increment per neighbour, one decision
// per visit, and the next generation written to a list of its own, so that it
// never meets the current one. The engine must agree with it on every grid
// byte, the order of the new list and the order and colour of every draw.

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/engine/engine_fixture.h"

class LiteralModel {
 public:
  struct Step {
    std::vector<CellSlot> cells;  // the new list in the order it was written
    std::vector<Draw> draws;
    bool overflowed = false;
    // Whether the new list would have run into current cells not yet
    // processed, had both shared one array.
    bool collided = false;
  };

  // cells: the low list at generation 0, slot 1 first, on a rebuilt grid.
  explicit LiteralModel(const std::vector<CellSlot>& cells)
      : bytes_(GRID_ROWS * GRID_COLUMNS, 0), grid_(reinterpret_cast<Row*>(bytes_.data())), current_(cells) {
    for (CellSlot c : cells) grid_[c.y][c.x] = CELL_LIVE;
  }

  // Adds 1 to each of the eight neighbour bytes of c.
  void Increment(CellSlot c) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) ++grid_[c.y + dy][c.x + dx];
  }

  Step Advance() {
    for (CellSlot c : current_) Increment(c);
    for (CellSlot c : current_) grid_[c.y][c.x] = (grid_[c.y][c.x] & 0x8F) | 0x89;
    for (int x = 0; x < GRID_COLUMNS; ++x) grid_[0][x] = grid_[GRID_ROWS - 1][x] = CELL_MARKER;
    for (int y = 0; y < GRID_ROWS; ++y) grid_[y][0] = grid_[y][GRID_COLUMNS - 1] = CELL_MARKER;

    Step step;
    // Newest entry first.
    std::size_t unprocessed = current_.size();
    for (auto c = current_.rbegin(); c != current_.rend() && !step.overflowed; ++c) {
      --unprocessed;
      for (int dy = -1; dy <= 1 && !step.overflowed; ++dy)
        for (int dx = -1; dx <= 1 && !step.overflowed; ++dx)
          Decide(step, static_cast<std::uint16_t>(c->x + dx), static_cast<std::uint16_t>(c->y + dy));
      if (step.cells.size() + unprocessed > MAX_CELLS) step.collided = true;
    }
    current_ = step.overflowed ? std::vector<CellSlot>{} : step.cells;
    return step;
  }

  // Whether the engine's grid holds exactly the model's bytes.
  bool SameGrid() const {
    for (int y = 0; y < GRID_ROWS; ++y)
      if (std::memcmp(grid_[y], world.banks[y / BANK_ROWS]->rows[y % BANK_ROWS], GRID_COLUMNS) != 0)
        return false;
    return true;
  }

  const std::vector<CellSlot>& Current() const { return current_; }

 private:
  void Decide(Step& step, std::uint16_t x, std::uint16_t y) {
    std::uint8_t& b = grid_[y][x];
    if ((b & 0x07) == 3) {
      if (step.cells.size() == MAX_CELLS) {
        step.overflowed = true;
        return;
      }
      step.cells.push_back({x, y});
      if ((b & CELL_LIVE) == 0) step.draws.push_back({x, y, FORE});
      b = CELL_LIVE;
    } else if ((b & 0x88) == 0x88) {
      step.draws.push_back({x, y, BACK});
      b = CELL_MARKER;
    } else {
      b &= 0x88;
    }
  }

  using Row = std::uint8_t[GRID_COLUMNS];
  std::vector<std::uint8_t> bytes_;
  Row* grid_;
  std::vector<CellSlot> current_;
};

// How the engine takes the step that ExpectSameStep compares: StepGeneration;
// its two passes; or the counting pass, the resolution pass over an empty
// list (which marks the border and opens the pass) and then, for every
// current cell newest first, ResolveBlock or the nine ResolveCell calls of its
// block, row of smaller y first.
enum class StepBy { Generation, Passes, Blocks, Cells };

// The engine's step through its named operations, one block or one cell at
// a time. The procedures keep no count of the new list; the model's length
// of it is taken to close the step, and the slots are compared afterwards.
inline void StepByPieces(StepBy by, std::size_t newCount) {
  CountNeighbours();
  std::vector<CellSlot> cells;
  ForEachCurrentCell([&](std::uint16_t x, std::uint16_t y) { cells.push_back({x, y}); });
  const bool even = (world.generation & 1) == 0;
  if (even) {
    world.lowCount = 0;
  } else {
    world.highStart = MAX_CELLS + 1;
  }
  ResolveGeneration();
  for (CellSlot c : cells) {
    if (by == StepBy::Blocks) {
      ResolveBlock(c.x, c.y);
      continue;
    }
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        ResolveCell(static_cast<std::uint16_t>(c.x + dx), static_cast<std::uint16_t>(c.y + dy));
  }
  if (even) {
    world.highStart = static_cast<std::uint16_t>(MAX_CELLS + 1 - newCount);
  } else {
    world.lowCount = static_cast<std::uint16_t>(newCount);
  }
  ++world.generation;
}

// Steps the engine once beside the model and checks that they agree; returns
// the model's step.
inline LiteralModel::Step ExpectSameStep(LiteralModel& model, StepBy by = StepBy::Generation) {
  const LiteralModel::Step expected = model.Advance();
  recorder.ClearEvents();
  switch (by) {
    case StepBy::Generation: StepGeneration(); break;
    case StepBy::Passes:
      CountNeighbours();
      ResolveGeneration();
      ++world.generation;
      break;
    case StepBy::Blocks:
    case StepBy::Cells: StepByPieces(by, expected.cells.size()); break;
  }
  EXPECT_EQ(recorder.Draws(), expected.draws);
  EXPECT_EQ(recorder.Count(Kind::Overflow), expected.overflowed ? 1 : 0);
  if (expected.overflowed) {
    EXPECT_EQ(world.lowCount, 0);
    EXPECT_EQ(world.highStart, MAX_CELLS + 1);
  } else {
    EXPECT_EQ(CurrentInWrittenOrder(), expected.cells);
    EXPECT_TRUE(model.SameGrid());
  }
  return expected;
}
