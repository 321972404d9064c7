#pragma once
// The program's own main window for the tests that drive it: created once per
// test process as start-up creates it, with the compute thread parked.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pm_testing.h"

// What the screen and the status window showed right after start-up, before
// any test ran: the first paint comes before any figure is placed.
struct StartupSnapshot {
  int clientPelsNotBackground;  // above the status strip
  int statusBluePels;
  std::uint16_t statusCellCount;
  std::int32_t statusGeneration;
};

// Creates the main window on the first call and answers what start-up showed.
const StartupSnapshot& EnsureMainWindow();

// Stops the run, waits for the compute thread to park, makes cells the
// current generation (generation 0), resets the view to cell size 1 with no
// offsets and the default colours, and repaints.
void ResetWorld(const std::vector<std::pair<int, int>>& cells);

// The client pel that world cell (x, y) maps to under the current view.
POINTL CellPel(int x, int y);

// The 0xRRGGBB of a colour index.
ULONG Rgb(LONG colour);

// Dispatches until done() holds; false if it did not within a generous bound.
template <typename Done>
bool DispatchUntil(Done done);

#include <chrono>
#include <thread>

template <typename Done>
bool DispatchUntil(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    PmDispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
