#pragma once
// The world: a bounded grid of cell bytes and the list of the live cells.
//
// The grid is 512 columns by 448 rows, kept in seven separately allocated
// banks of 64 rows; bank k holds rows 64k..64k+63. Its outermost ring (columns
// 0 and 511, rows 0 and 447) is a permanent border, so the usable area is
// x 1..510, y 1..446 and neighbour access never needs a bounds test.
//
// A cell byte is CELL_LIVE (0x80) for a live cell, carries CELL_MARKER (0x08)
// on the border and on some dead cells, and holds a neighbour count in its low
// bits only while a generation step runs. Between steps every byte is 0x00,
// 0x08 or 0x80, and 0x80 exactly for the cells of the current list.
//
// The live cells live in one array of 4000 slots holding two lists that grow
// towards each other: the low list from slot 1 upward (slots 1..lowCount) and
// the high list from slot 4000 downward (slots highStart..4000; 4001 means
// empty). The parity of generation picks the current one: even, the low list;
// odd, the high list. A step reads the current list and writes the next
// generation into the other.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/figure.h"

constexpr int BANK_COUNT = 7;
constexpr int BANK_ROWS = 64;
constexpr int GRID_COLUMNS = 512;
constexpr int GRID_ROWS = BANK_COUNT * BANK_ROWS;  // 448
constexpr int MAX_CELLS = 4000;
constexpr int USABLE_COLUMNS = 510;
constexpr int USABLE_ROWS = 446;

constexpr std::uint8_t CELL_LIVE = 0x80;
constexpr std::uint8_t CELL_MARKER = 0x08;

struct GridBank {
  std::uint8_t rows[BANK_ROWS][GRID_COLUMNS];
};

struct CellSlot {
  std::uint16_t x;
  std::uint16_t y;
};

struct World {
  GridBank* banks[BANK_COUNT];
  CellSlot slots[MAX_CELLS + 1];  // 1-based: slots[0] is never used
  std::uint16_t lowCount;
  std::uint16_t highStart;
  std::uint32_t generation;
};

// The one world of the program.
extern World world;

// The word that the run-control semaphore lives in; allocated with the world.
extern std::uint32_t* runSemaphore;

// Whether every border byte holds CELL_MARKER between steps: MarkBorder sets
// it, AllocateWorld and RebuildGrid clear it. While it is set, a step that
// adds counts to border bytes puts CELL_MARKER back into those bytes only.
extern bool borderMarked;

// ------------------------------------------------------------ A world's engine

struct EngineOutput;      // step.h
struct StepScratch;       // step.cpp: the row table, the list copy, the draws
struct PlacementScratch;  // world.cpp: the cells a placement has taken

// A world and everything the engine keeps beside it: its border flag, where
// its draws go and in which colours, and the working storage of its step and
// its placement. Every operation that changes a world takes one, so that
// worlds that share nothing can step at the same time on different threads.
// programEngine is the program's own, over world, borderMarked, engineOutput
// and the colours of step.h; each operation that takes an Engine also has a
// form without one, a one-line call on programEngine.
struct Engine {
  World* world;
  bool* borderMarked;
  const EngineOutput* output;
  const std::atomic<std::int32_t>* foreColour;
  const std::atomic<std::int32_t>* backColour;
  StepScratch* step;
  PlacementScratch* placement;
};

// The engine of the program's one world.
extern const Engine programEngine;

// ------------------------------------------------------------ Operations

// Allocates the semaphore word and the seven banks, bank 0 first, and empties
// both lists; the grid is left uninitialised. Ends the program with
// "new: Out Of Memory" if an allocation fails.
void AllocateWorld();

// Releases the semaphore word, then banks 0 to 6.
void FreeWorld();

// Releases banks 0 to 6 of w and sets their pointers null.
void FreeBanks(World& w);

// The step's and the placement's storage for an engine of another world than
// the program's; only the engine knows their layout. New throws
// std::bad_alloc when memory runs out.
StepScratch* NewStepScratch();
void DeleteStepScratch(StepScratch* scratch);
PlacementScratch* NewPlacementScratch();
void DeletePlacementScratch(PlacementScratch* scratch);

// The grid byte of world cell (x, y); x and y are taken as unsigned 16-bit.
std::uint8_t& CellByte(World& w, std::uint16_t x, std::uint16_t y);
inline std::uint8_t& CellByte(std::uint16_t x, std::uint16_t y) { return CellByte(world, x, y); }

// Clears every grid byte (border included), marks the cells of the low list
// live, restarts the generation count at 0 and clears the border flag. Draws
// nothing.
void RebuildGrid(const Engine& engine);
inline void RebuildGrid() { RebuildGrid(programEngine); }

// Adds the figure's cells at its origin, after emptying the world when clear
// is true, then rebuilds the grid with generation 0. Cells that fall outside
// the usable area are left out, and a cell already alive (or twice in the
// figure) is added once. When the result would hold more than MAX_CELLS cells
// the world is left exactly as it was and false is returned; otherwise true.
// Reads at most MAX_FIGURE_CELLS cells of the record, whatever its count.
// Not reentrant for one engine: it keeps its working set in the engine's
// placement storage.
[[nodiscard]] bool PlaceFigure(const Engine& engine, const Figure& figure, bool clear);
[[nodiscard]] inline bool PlaceFigure(const Figure& figure, bool clear) {
  return PlaceFigure(programEngine, figure, clear);
}

// PlaceFigure for count world cells given by their coordinates, in that
// order, with the same rules: cells outside the usable area are left out, a
// cell already alive is added once, and a result of more than MAX_CELLS cells
// leaves the world as it was and gives false.
[[nodiscard]] bool PlaceCells(const Engine& engine, const CellSlot* cells, std::size_t count, bool clear);

// Writes CELL_MARKER into every border byte, touches no other byte and sets
// the border flag.
void MarkBorder(const Engine& engine);
inline void MarkBorder() { MarkBorder(programEngine); }

// The number of cells in the current list.
std::uint32_t CurrentCount(const World& w);
inline std::uint32_t CurrentCount() { return CurrentCount(world); }

// Calls visit(x, y) for every current cell, newest entry first: the low list
// from slot lowCount down to 1, the high list from highStart up to 4000.
template <typename Visit>
void ForEachCurrentCell(const World& w, Visit&& visit) {
  if ((w.generation & 1) == 0) {
    for (int i = w.lowCount; i >= 1; --i) visit(w.slots[i].x, w.slots[i].y);
  } else {
    for (int i = w.highStart; i <= MAX_CELLS; ++i) visit(w.slots[i].x, w.slots[i].y);
  }
}
template <typename Visit>
void ForEachCurrentCell(Visit&& visit) {
  ForEachCurrentCell(world, visit);
}
