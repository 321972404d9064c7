#pragma once
// Shared by the engine tests: a world allocated per test, the recording
// EngineOutput (output_recorder.h) installed, and helpers to set and read
// the lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/step.h"
#include "engine/world.h"
#include "tests/engine/output_recorder.h"

inline bool operator==(const CellSlot& a, const CellSlot& b) { return a.x == b.x && a.y == b.y; }

inline void PrintTo(const CellSlot& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

constexpr std::int32_t FORE = 5;
constexpr std::int32_t BACK = 7;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateWorld();
    engineOutput = {RecordDraw, RecordOverflow, RecordStatus, nullptr};
    foreColour = FORE;
    backColour = BACK;
    recorder.Reset();
  }
  void TearDown() override {
    engineOutput = {nullptr, nullptr, nullptr, nullptr};
    FreeWorld();
  }
};

// Makes cells the low list (slot 1 first) at generation 0, grid rebuilt.
inline void SetLowList(const std::vector<CellSlot>& cells) {
  world.lowCount = static_cast<std::uint16_t>(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) world.slots[i + 1] = cells[i];
  world.highStart = MAX_CELLS + 1;
  RebuildGrid();
}

// The current list in the order it was written: the low list from slot 1 up,
// the high list from slot 4000 down.
inline std::vector<CellSlot> CurrentInWrittenOrder() {
  std::vector<CellSlot> cells;
  if ((world.generation & 1) == 0) {
    for (int i = 1; i <= world.lowCount; ++i) cells.push_back(world.slots[i]);
  } else {
    for (int i = MAX_CELLS; i >= world.highStart; --i) cells.push_back(world.slots[i]);
  }
  return cells;
}

// The slots first..last, in ascending order.
inline std::vector<CellSlot> Slots(int first, int last) {
  return std::vector<CellSlot>(&world.slots[first], &world.slots[last] + 1);
}

// 2 x 2 blocks, 40 to a row on a pitch of four columns and three rows from
// (2, 2): still lifes that never touch each other, also where a row is not
// full. The rows of blocks cross the boundary between banks 0 and 1.
inline std::vector<CellSlot> Blocks(int count) {
  std::vector<CellSlot> cells;
  for (int i = 0; i < count; ++i) {
    const auto x = static_cast<std::uint16_t>(2 + 4 * (i % 40));
    const auto y = static_cast<std::uint16_t>(2 + 3 * (i / 40));
    for (CellSlot c : {CellSlot{x, y}, CellSlot{static_cast<std::uint16_t>(x + 1), y},
                       CellSlot{x, static_cast<std::uint16_t>(y + 1)},
                       CellSlot{static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1)}})
      cells.push_back(c);
  }
  return cells;
}
