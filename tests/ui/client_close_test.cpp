// Closing the main window while the compute thread runs: the thread is parked
// before the presentation space goes, later messages are let go, and the
// shut-down ends and joins the thread before the world is freed.

#include <gtest/gtest.h>

#include <vector>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/world.h"
#include "resources/main_window.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/client.h"
#include "ui/front_end_state.h"
#include "ui/status.h"
#include "ui/viewport.h"

namespace {

int boxesShown = 0;

USHORT CountBox(HWND, PCSZ, PCSZ, USHORT, USHORT) {
  ++boxesShown;
  return MBID_OK;
}

TEST(ClientClose, WhileRunningParksTheThreadAndEndsTheLoop) {
  // Blinkers across the world, at full speed, so that the thread is drawing
  // when the close request comes.
  std::vector<std::pair<int, int>> blinkers;
  for (int y = 10; y < 440; y += 12)
    for (int x = 10; x < 500; x += 15)
      for (int dx = 0; dx < 3; ++dx) blinkers.push_back({x + dx, y});
  ResetWorld(blinkers);
  // In the regular class: what is tested is the close, not how much of a
  // busy machine an idle-time thread gets before it reaches generation 24.
  Settings fast = settings;
  fast.delay = 0;
  fast.idleTime = 0;
  StoreSettings(fast);
  SetComputePriority();
  StartRun();
  ASSERT_TRUE(DispatchUntil([] {
    return static_cast<const StatusInfo*>(WinQueryWindowPtr(hwndStatus, QWL_USER))->generation >= 24;
  }));

  // The window manager's close: the system command, which the frame turns
  // into WM_CLOSE for the client.
  WinPostMsg(hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  QMSG msg;
  while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);
  EXPECT_EQ(running.load(), 0);

  // The thread is parked: the world no longer changes, which the end of the
  // thread in ShutDown shows below.
  const std::uint32_t generation = world.generation;

  // What may still reach the client after its close is let go: no box, no
  // drawing through the released presentation space, no status.
  PmSetMessageBoxHook(CountBox);
  WinPostMsg(hwndClient, UM_OVERFLOW, 0, 0);
  WinPostMsg(hwndClient, UM_STATUS, MPFROMLONG(1), MPFROMLONG(2));
  WinInvalidateRect(hwndClient, nullptr, FALSE);
  WinSendMsg(hwndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_LINEUP));
  // A key pressed just after the close: Start must not wake the thread again.
  WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_START), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  Settle();
  PmSetMessageBoxHook(nullptr);
  EXPECT_EQ(boxesShown, 0);
  EXPECT_EQ(running.load(), 0);
  // A second close request (a double click on Close) is as harmless.
  WinSendMsg(hwndClient, WM_CLOSE, 0, 0);
  while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);

  // ShutDown ends the thread, which ends only in its next wait: a thread that
  // had gone on after the close, or that the Start above had woken, would
  // have stepped the world by the time it is gone. The generation outlives
  // the world's banks.
  ShutDown();
  EXPECT_EQ(world.generation, generation);
}

}  // namespace
