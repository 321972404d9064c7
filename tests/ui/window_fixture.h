#pragma once
// What the front end's tests share: the window services started offscreen by
// the tests' main routine, with the layer's test seams, a plain frame to own
// boxes and windows, and the pel helpers that check what the screen shows.

#include <cstdint>

#include "platform/pm_testing.h"

// A visible top-level frame of a class that does nothing, cx x cy pels; its
// client is returned through client when given.
HWND CreateTestFrame(LONG cx = 300, LONG cy = 200, HWND* client = nullptr);

// Dispatches everything pending, paints included.
void Settle();

// The number of pels of the rectangle [x0, x1) x [y0, y1) of hwnd that are not
// rgb, and the first such pel found.
struct PelCount {
  int others;
  LONG firstX;
  LONG firstY;
  ULONG firstRgb;
};
PelCount CountPelsOtherThan(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb);

// The bounding box of the pels of the rectangle that are exactly rgb; empty
// (found false) when there is none.
struct PelBox {
  bool found;
  LONG xLeft, yBottom, xRight, yTop;  // inclusive
};
PelBox FindPels(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb);
