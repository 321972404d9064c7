#pragma once
// The generation step, and the engine's only way out: EngineOutput.
//
// A step is two passes over the current list. The counting pass adds 1 to the
// byte of each of the eight neighbours of every live cell, then marks every
// live byte so that its low three bits alone tell survival (3 survives). The
// resolution pass visits the 3 x 3 block around every live cell, decides each
// byte it meets from that byte alone, appends the next generation to the other
// list, gathers every birth and death as it is decided (they are handed over
// when the pass ends) and resets every byte it visits, so the grid never needs
// clearing between generations.

#include <atomic>
#include <cstdint>

// One birth or death to draw: the cell and its colour.
struct CellDraw {
  std::uint16_t x;
  std::uint16_t y;
  std::int32_t colour;
};

// What the engine calls on the world outside it. The front end, the headless
// runner and the tests each supply one. When DrawCells is set, a step hands
// its draws over in one call, and a full redraw in batches; otherwise each
// draw is one call to DrawCell. With both null nothing is drawn, at no cost
// to the step.
struct EngineOutput {
  void (*DrawCell)(std::uint16_t x, std::uint16_t y, std::int32_t colour);
  void (*PostOverflow)();
  void (*PostStatus)(std::uint32_t count, std::uint32_t generation);
  void (*DrawCells)(const CellDraw* draws, std::uint32_t count);
};

// The output in use; all members null until the owner of the engine sets it.
extern EngineOutput engineOutput;

// Hands draws to engineOutput the one way the front end draws, for a step and
// for a redraw alike: in one call to DrawCells when it is set, otherwise one
// DrawCell per draw, in order; nothing when both are null.
void HandOverDraws(const CellDraw* draws, std::uint32_t count);

// The cell and background colours, owned by the front end and read by the
// engine once per resolution pass; atomic so the compute thread never sees
// half a store.
extern std::atomic<std::int32_t> foreColour;
extern std::atomic<std::int32_t> backColour;

// Advances the world by one generation: the counting pass, ResolveGeneration,
// then generation + 1; the world afterwards is exactly what CountNeighbours,
// ResolveGeneration and the increment give (the counting here marks the live
// bytes as it goes, see step.cpp). Births are drawn in foreColour and deaths
// in backColour in the order they are decided; the draws are gathered while
// the pass decides and handed over at its end, before the step returns. When
// the next generation needs more than MAX_CELLS slots, the draws decided so
// far are handed over, PostOverflow is called once, the step ends at once and
// both lists are left empty.
void StepGeneration();

// The counting pass and the marking pass over the current list.
void CountNeighbours();

// The resolution pass; calls MarkBorder first.
void ResolveGeneration();

// Adds 1 to the eight neighbour bytes of the live cell (x, y).
void IncrementNeighbours(std::uint16_t x, std::uint16_t y);

// Resolves the nine cells of the block around (x, y), row of smaller y first,
// each row from smaller to larger x, into the new list of the resolution pass
// that ResolveGeneration last set up; nothing after that pass overflowed.
void ResolveBlock(std::uint16_t x, std::uint16_t y);

// Decides cell (x, y) from its byte and updates the byte, the new list of
// that same pass and the screen. Both pieces draw before they return.
void ResolveCell(std::uint16_t x, std::uint16_t y);
