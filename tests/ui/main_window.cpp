#include "tests/ui/main_window.h"

#include <gtest/gtest.h>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/step.h"
#include "engine/world.h"
#include "tests/ui/window_fixture.h"
#include "ui/client.h"
#include "ui/front_end_state.h"
#include "ui/status.h"
#include "ui/viewport.h"

namespace {

StartupSnapshot TakeSnapshot() {
  StartupSnapshot shot{};
  SWP client;
  WinQueryWindowPos(hwndClient, &client);
  shot.clientPelsNotBackground =
      CountPelsOtherThan(hwndClient, 0, STATUS_HEIGHT, client.cx, client.cy, Rgb(CLR_BLACK)).others;
  SWP status;
  WinQueryWindowPos(hwndStatus, &status);
  shot.statusBluePels = 0;
  for (LONG y = 0; y < status.cy; ++y)
    for (LONG x = 0; x < status.cx; ++x)
      if (PmQueryPel(hwndStatus, x, y) == Rgb(CLR_BLUE)) ++shot.statusBluePels;
  const auto* info = static_cast<const StatusInfo*>(WinQueryWindowPtr(hwndStatus, QWL_USER));
  shot.statusCellCount = info->cellCount;
  shot.statusGeneration = info->generation;
  return shot;
}

// The end of a test process is the end of a run: the thread parked and
// joined, the windows destroyed, the world freed. It happens after the last
// test rather than in an exit handler, because once a dialog has been shown
// Qt's own statics may be gone by the time exit handlers run.
class EndOfRun : public testing::Environment {
 public:
  void TearDown() override {
    if (hwndClient == NULLHANDLE || hmq == NULLHANDLE) return;
    ParkComputeThread();
    ShutDown();
    hmq = NULLHANDLE;
  }
};
testing::Environment* const endOfRun = testing::AddGlobalTestEnvironment(new EndOfRun);

}  // namespace

const StartupSnapshot& EnsureMainWindow() {
  static const StartupSnapshot shot = [] {
    InitDefaults();
    CreateMainWindow();
    Settle();
    return TakeSnapshot();
  }();
  return shot;
}

void ResetWorld(const std::vector<std::pair<int, int>>& cells) {
  ASSERT_LE(cells.size(), static_cast<std::size_t>(MAX_CELLS));
  EnsureMainWindow();
  StopRun();
  WaitUntilParked();
  StoreSettings(DEFAULT_SETTINGS);
  foreColour.store(CLR_WHITE);
  backColour.store(CLR_BLACK);
  world.lowCount = 0;
  world.highStart = MAX_CELLS + 1;
  for (const auto& [x, y] : cells) {
    ++world.lowCount;
    world.slots[world.lowCount] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
  }
  RebuildGrid();
  worldReady = 1;
  viewState.cellSize = 1;
  viewState.hPos = 0;
  viewState.vPos = 0;
  UpdateScrollBars();
  SetViewTransform(1, 1, 0, 0);
  WinInvalidateRect(hwndClient, nullptr, FALSE);
  Settle();
}

POINTL CellPel(int x, int y) {
  const ViewState& v = viewState;
  return {v.cellSize * x - v.hPos, v.cellSize * y - v.vPos + STATUS_HEIGHT};
}

ULONG Rgb(LONG colour) { return static_cast<ULONG>(GpiQueryRGBColor(hpsClient, 0, colour)) & 0xFFFFFF; }
