/*
 * Points an Engine at the object's own members and allocates the banks and scratch storage that
 * Release frees.
 */
#include "engine/independent_world.h"

#include <new>

IndependentWorld::IndependentWorld() {
  engine_ = {&world_, &borderMarked_, &output_, &foreColour_, &backColour_, nullptr, nullptr};
  try {
    for (GridBank*& bank : world_.banks) bank = new GridBank{};
    engine_.step = NewStepScratch();
    engine_.placement = NewPlacementScratch();
  } catch (const std::bad_alloc&) {
    // No destructor runs after a constructor throws, so partial allocations are freed here.
    Release();
    throw;
  }
  world_.lowCount = 0;
  // The high list runs from highStart through MAX_CELLS, so this start leaves it empty.
  world_.highStart = MAX_CELLS + 1;
  world_.generation = 0;
}

IndependentWorld::~IndependentWorld() { Release(); }

void IndependentWorld::Release() {
  DeletePlacementScratch(engine_.placement);
  DeleteStepScratch(engine_.step);
  FreeBanks(world_);
  engine_.placement = nullptr;
  engine_.step = nullptr;
}
