#pragma once
// The wait pointer that the user sees while a figure is read and placed.
//
// The figures code knows no window system, so it asks for the pointer through
// these two procedures and the program supplies them:
//   - the desktop program defines them in its front end over the window
//     services (WinQueryPointer, WinQuerySysPointer with SPTR_WAIT and
//     WinSetPointer on HWND_DESKTOP), in ui/wait_pointer.cpp of quilby_ui;
//   - headless programs and the tests link the library quilby_figures_nowait,
//     in which both do nothing.
// Exactly one of the two must be linked.

#include <cstdint>

// Shows the system wait pointer and returns the pointer that was showing
// before, as an opaque value for RestorePointer.
std::uintptr_t ShowWaitPointer();

// Shows again the pointer that ShowWaitPointer returned.
void RestorePointer(std::uintptr_t previous);
