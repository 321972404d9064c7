#pragma once
// The status window: the one-line display of class "INFO" along the bottom of
// the client window. It keeps its own copy of the live-cell count and the
// generation, which reach it only through UM_SETINFO, and paints them into a
// fixed 36-character line:
//
//   "CELL :       TIME :       QUILBY 0.3"   (the version from quilby_version.h)
//           ^ 8 count (5)       ^ 21 generation (5)
//
// Each field is left-aligned NumberText of width 5; the template's blanks stay
// behind a shorter number.

#include <cstdint>
#include <string>

#include "platform/pmwin.h"

// The status window's private record, kept at window-word index 0 from
// WM_CREATE until WM_CLOSE or WM_DESTROY releases it.
struct StatusInfo {
  std::uint16_t cb;  // always 8, the record's size
  std::uint16_t cellCount;
  std::int32_t generation;
};

constexpr int STATUS_LINE_LENGTH = 36;

// The 36-character status line for the record's two numbers.
std::string StatusLine(const StatusInfo& info);

// The window procedure of class "INFO". UM_SETINFO replaces both numbers
// (the low word of mp1 and all of mp2) without repainting; WM_PAINT draws the
// line in CLR_BLUE on CLR_BACKGROUND from the top-left corner of the update
// rectangle. Once WM_CLOSE has released the record, UM_SETINFO is ignored
// and a paint only validates the window.
MRESULT StatusWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
