#pragma once
// A world of its own beside the program's: the banks, the lists, the border
// flag, an output and colours, and the step's and placement's storage, owned
// together and shared with nobody, behind the Engine that the operations of
// world.h and step.h take. Two of them can step at the same time on two
// threads; one of them is used by one thread at a time. Its output draws
// nothing until its owner sets one, in colours 0 until it sets others.

#include <atomic>
#include <cstdint>

#include "engine/step.h"
#include "engine/world.h"

class IndependentWorld {
 public:
  // An empty world at generation 0 with a cleared grid. Throws std::bad_alloc
  // when memory runs out, with nothing left allocated.
  IndependentWorld();
  ~IndependentWorld();
  IndependentWorld(const IndependentWorld&) = delete;
  IndependentWorld& operator=(const IndependentWorld&) = delete;

  const Engine& engine() const { return engine_; }
  World& world() { return world_; }
  const World& world() const { return world_; }
  EngineOutput& output() { return output_; }
  void SetColours(std::int32_t fore, std::int32_t back) {
    foreColour_ = fore;
    backColour_ = back;
  }

 private:
  void Release();

  World world_{};
  bool borderMarked_ = false;
  EngineOutput output_{};
  std::atomic<std::int32_t> foreColour_{0};
  std::atomic<std::int32_t> backColour_{0};
  Engine engine_{};
};
