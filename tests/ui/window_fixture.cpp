/*
 * Gives the tests a window to draw in and ways to read back what was drawn. The main routine
 * starts the window services and fills hab and hmq before the tests run, and CreateTestFrame
 * registers its class against that hab. A test makes a frame, calls Settle so that its paints are
 * done, then scans pels with one of the two helpers, which go row by row from y0 upward.
 */
#include "tests/ui/window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ui/front_end_state.h"

namespace {

MRESULT PlainWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

HWND CreateTestFrame(LONG cx, LONG cy, HWND* client) {
  WinRegisterClass(hab, "TESTPLAIN", PlainWindowProc, 0, 0);
  ULONG flags = FCF_TITLEBAR;
  HWND inner = NULLHANDLE;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TESTPLAIN", "", 0, NULLHANDLE, 0, &inner);
  WinSetWindowPos(frame, HWND_TOP, 10, 10, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  if (client != nullptr) *client = inner;
  return frame;
}

void Settle() {
  while (PmDispatchPending() != 0) {
  }
}

PelCount CountPelsOtherThan(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
  PelCount count{0, -1, -1, 0};
  for (LONG y = y0; y < y1; ++y) {
    for (LONG x = x0; x < x1; ++x) {
      const ULONG pel = PmQueryPel(hwnd, x, y);
      if (pel == rgb) continue;
      // The old count is tested, so only the first mismatch takes this assignment, which sets
      // others to 1 again; later ones just raise the count.
      if (count.others++ == 0) count = {1, x, y, pel};
    }
  }
  return count;
}

PelBox FindPels(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
  PelBox box{false, 0, 0, 0, 0};
  for (LONG y = y0; y < y1; ++y) {
    for (LONG x = x0; x < x1; ++x) {
      if (PmQueryPel(hwnd, x, y) != rgb) continue;
      if (!box.found) {
        // The first match sets all four edges to its own position, so the zeros of the empty box
        // never widen it.
        box = {true, x, y, x, y};
        continue;
      }
      box.xLeft = std::min(box.xLeft, x);
      box.xRight = std::max(box.xRight, x);
      box.yBottom = std::min(box.yBottom, y);
      box.yTop = std::max(box.yTop, y);
    }
  }
  return box;
}

// The window services run offscreen at scale 1 so that pels sit where the
// tests expect them, with or without a display.
int main(int argc, char** argv) {
  // The last argument, 1, replaces a value already in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  testing::InitGoogleTest(&argc, argv);
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  return RUN_ALL_TESTS();
}
