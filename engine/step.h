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

#include "engine/world.h"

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

// Hands draws to output the one way the front end draws, for a step and for
// a redraw alike: in one call to DrawCells when it is set, otherwise one
// DrawCell per draw, in order; nothing when both are null.
void HandOverDraws(const EngineOutput& output, const CellDraw* draws, std::uint32_t count);
inline void HandOverDraws(const CellDraw* draws, std::uint32_t count) {
  HandOverDraws(engineOutput, draws, count);
}

// The program's cell and background colours, owned by the front end and read
// by the engine once per resolution pass; atomic so the compute thread never
// sees half a store.
extern std::atomic<std::int32_t> foreColour;
extern std::atomic<std::int32_t> backColour;

// Each operation below works on the world of the engine it is given (world.h)
// and draws through that engine's output in its colours; the form without an
// engine works on programEngine, the program's world.

// Advances the world by one generation: the counting pass, ResolveGeneration,
// then generation + 1; the world afterwards is exactly what CountNeighbours,
// ResolveGeneration and the increment give (the counting here marks the live
// bytes as it goes, see step.cpp). Births are drawn in foreColour and deaths
// in backColour in the order they are decided; the draws are gathered while
// the pass decides and handed over at its end, before the step returns. When
// the next generation needs more than MAX_CELLS slots, the draws decided so
// far are handed over, PostOverflow is called once, the step ends at once,
// both lists are left empty and false is returned; otherwise true.
bool StepGeneration(const Engine& engine);
inline void StepGeneration() { StepGeneration(programEngine); }

// The counting pass and the marking pass over the current list.
void CountNeighbours(const Engine& engine);
inline void CountNeighbours() { CountNeighbours(programEngine); }

// The resolution pass; calls MarkBorder first. False when the next
// generation overflowed, as for StepGeneration.
bool ResolveGeneration(const Engine& engine);
inline void ResolveGeneration() { ResolveGeneration(programEngine); }

// Adds 1 to the eight neighbour bytes of the live cell (x, y).
void IncrementNeighbours(const Engine& engine, std::uint16_t x, std::uint16_t y);
inline void IncrementNeighbours(std::uint16_t x, std::uint16_t y) {
  IncrementNeighbours(programEngine, x, y);
}

// Resolves the nine cells of the block around (x, y), row of smaller y first,
// each row from smaller to larger x, into the new list of the resolution pass
// that ResolveGeneration last set up for the same engine; nothing after that
// pass overflowed.
void ResolveBlock(const Engine& engine, std::uint16_t x, std::uint16_t y);
inline void ResolveBlock(std::uint16_t x, std::uint16_t y) { ResolveBlock(programEngine, x, y); }

// Decides cell (x, y) from its byte and updates the byte, the new list of
// that same pass and the screen. Both pieces draw before they return.
void ResolveCell(const Engine& engine, std::uint16_t x, std::uint16_t y);
inline void ResolveCell(std::uint16_t x, std::uint16_t y) { ResolveCell(programEngine, x, y); }
