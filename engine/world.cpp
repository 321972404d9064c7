// The world's storage, its rebuilding from the low list, the placing of
// figures and the border.

#include "engine/world.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/step.h"

World world = {{}, {}, 0, MAX_CELLS + 1, 0};
std::uint32_t* runSemaphore = nullptr;
bool borderMarked = false;

// What a placement works with: a bitmap of the grid cells it already holds,
// so that duplicates are found without trusting the grid (it is undefined
// before the first placement and stale after an overflow), and the cells
// that join.
struct PlacementScratch {
  std::bitset<GRID_COLUMNS * GRID_ROWS> taken;
  CellSlot accepted[MAX_CELLS];
};

namespace {

[[noreturn]] void OutOfMemory() {
  std::fputs("new: Out Of Memory\n", stderr);
  std::exit(EXIT_FAILURE);
}

template <typename T>
T* AllocateOrEnd() {
  T* block = new (std::nothrow) T;
  if (block == nullptr) OutOfMemory();
  return block;
}

bool InUsableArea(std::uint16_t x, std::uint16_t y) {
  return x >= 1 && x <= USABLE_COLUMNS && y >= 1 && y <= USABLE_ROWS;
}

std::size_t GridIndex(std::uint16_t x, std::uint16_t y) {
  return static_cast<std::size_t>(y) * GRID_COLUMNS + x;
}

}  // namespace

// The program's placements run on the window thread only.
PlacementScratch programPlacement;

// The program's step storage, in step.cpp.
extern StepScratch programStepScratch;

constinit const Engine programEngine = {&world,      &borderMarked,       &engineOutput,    &foreColour,
                                        &backColour, &programStepScratch, &programPlacement};

void AllocateWorld() {
  runSemaphore = AllocateOrEnd<std::uint32_t>();
  for (GridBank*& bank : world.banks) bank = AllocateOrEnd<GridBank>();
  world.lowCount = 0;
  world.highStart = MAX_CELLS + 1;
  world.generation = 0;
  borderMarked = false;
}

void FreeWorld() {
  delete runSemaphore;
  runSemaphore = nullptr;
  FreeBanks(world);
}

void FreeBanks(World& w) {
  for (GridBank*& bank : w.banks) {
    delete bank;
    bank = nullptr;
  }
}

PlacementScratch* NewPlacementScratch() { return new PlacementScratch; }
void DeletePlacementScratch(PlacementScratch* scratch) { delete scratch; }

std::uint8_t& CellByte(World& w, std::uint16_t x, std::uint16_t y) {
  return w.banks[y >> 6]->rows[y & (BANK_ROWS - 1)][x];
}

void RebuildGrid(const Engine& engine) {
  World& world = *engine.world;
  for (GridBank* bank : world.banks) std::memset(bank, 0, sizeof(GridBank));
  for (int i = 1; i <= world.lowCount; ++i) CellByte(world, world.slots[i].x, world.slots[i].y) = CELL_LIVE;
  world.generation = 0;
  *engine.borderMarked = false;
}

namespace {

// Adds count cells, cell(i) for i from 0, as PlaceFigure describes it.
template <typename CellAt>
bool PlaceCellsAt(const Engine& engine, std::size_t count, CellAt cell, bool clear) {
  World& world = *engine.world;
  std::bitset<GRID_COLUMNS* GRID_ROWS>& taken = engine.placement->taken;
  CellSlot* const accepted = engine.placement->accepted;
  // Decide first which cells join, so that a placement that does not fit can
  // leave the world untouched.
  const std::uint32_t kept = clear ? 0 : CurrentCount(world);
  taken.reset();
  if (!clear)
    ForEachCurrentCell(world, [&](std::uint16_t x, std::uint16_t y) { taken.set(GridIndex(x, y)); });

  std::uint32_t joining = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const CellSlot c = cell(i);
    if (!InUsableArea(c.x, c.y) || taken.test(GridIndex(c.x, c.y))) continue;
    if (kept + joining == MAX_CELLS) return false;
    taken.set(GridIndex(c.x, c.y));
    accepted[joining++] = c;
  }

  if (clear) {
    world.lowCount = 0;
  } else if ((world.generation & 1) != 0) {
    // The current cells are the high list: move them to the front. The ranges
    // may overlap, and the target always lies below the source.
    std::memmove(&world.slots[1], &world.slots[world.highStart], kept * sizeof(CellSlot));
    world.lowCount = static_cast<std::uint16_t>(kept);
  }
  for (std::uint32_t i = 0; i < joining; ++i) world.slots[++world.lowCount] = accepted[i];
  RebuildGrid(engine);
  return true;
}

}  // namespace

bool PlaceFigure(const Engine& engine, const Figure& figure, bool clear) {
  // A figure record holds at most MAX_FIGURE_CELLS cells, whatever count says.
  const int count = figure.count < MAX_FIGURE_CELLS ? figure.count : MAX_FIGURE_CELLS;
  return PlaceCellsAt(
      engine, count < 0 ? 0 : count,
      [&figure](std::size_t i) {
        return CellSlot{static_cast<std::uint16_t>(figure.originX + figure.cells[i + 1].column),
                        static_cast<std::uint16_t>(figure.originY - figure.cells[i + 1].row)};
      },
      clear);
}

bool PlaceCells(const Engine& engine, const CellSlot* cells, std::size_t count, bool clear) {
  return PlaceCellsAt(
      engine, count, [cells](std::size_t i) { return cells[i]; }, clear);
}

void MarkBorder(const Engine& engine) {
  World& world = *engine.world;
  std::memset(world.banks[0]->rows[0], CELL_MARKER, GRID_COLUMNS);
  std::memset(world.banks[BANK_COUNT - 1]->rows[BANK_ROWS - 1], CELL_MARKER, GRID_COLUMNS);
  for (GridBank* bank : world.banks) {
    for (auto& row : bank->rows) {
      row[0] = CELL_MARKER;
      row[GRID_COLUMNS - 1] = CELL_MARKER;
    }
  }
  *engine.borderMarked = true;
}

std::uint32_t CurrentCount(const World& w) {
  if ((w.generation & 1) == 0) return w.lowCount;
  return MAX_CELLS + 1 - w.highStart;
}
