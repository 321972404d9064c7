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

// Allocates the semaphore word and the seven banks, bank 0 first, and empties
// both lists; the grid is left uninitialised. Ends the program with
// "new: Out Of Memory" if an allocation fails.
void AllocateWorld();

// Releases the semaphore word, then banks 0 to 6.
void FreeWorld();

// The grid byte of world cell (x, y); x and y are taken as unsigned 16-bit.
std::uint8_t& CellByte(std::uint16_t x, std::uint16_t y);

// Clears every grid byte (border included), marks the cells of the low list
// live and restarts the generation count at 0. Draws nothing.
void RebuildGrid();

// Adds the figure's cells at its origin, after emptying the world when clear
// is true, then rebuilds the grid with generation 0. Cells that fall outside
// the usable area are left out, and a cell already alive (or twice in the
// figure) is added once. When the result would hold more than MAX_CELLS cells
// the world is left exactly as it was and false is returned; otherwise true.
// Reads at most MAX_FIGURE_CELLS cells of the record, whatever its count.
// Not reentrant: it keeps its working set in storage of its own.
[[nodiscard]] bool PlaceFigure(const Figure& figure, bool clear);

// Writes CELL_MARKER into every border byte and touches no other byte.
void MarkBorder();

// Whether every border byte holds CELL_MARKER between steps: MarkBorder sets
// it, AllocateWorld and RebuildGrid clear it. While it is set, a step that
// adds counts to border bytes puts CELL_MARKER back into those bytes only.
extern bool borderMarked;

// The number of cells in the current list.
std::uint32_t CurrentCount();

// Calls visit(x, y) for every current cell, newest entry first: the low list
// from slot lowCount down to 1, the high list from highStart up to 4000.
template <typename Visit>
void ForEachCurrentCell(Visit&& visit) {
  if ((world.generation & 1) == 0) {
    for (int i = world.lowCount; i >= 1; --i) visit(world.slots[i].x, world.slots[i].y);
  } else {
    for (int i = world.highStart; i <= MAX_CELLS; ++i) visit(world.slots[i].x, world.slots[i].y);
  }
}
