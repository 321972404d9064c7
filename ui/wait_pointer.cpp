// The desktop program's wait pointer, for the catalogue scan of Init and Add
// and for the placement in ApplyFigureChoice: the system's wait pointer on
// the desktop, and back to what showed before.
#include "figures/wait_pointer.h"

#include "platform/pmwin.h"

std::uintptr_t ShowWaitPointer() {
  HPOINTER previous = WinQueryPointer(HWND_DESKTOP);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  return static_cast<std::uintptr_t>(previous);
}

void RestorePointer(std::uintptr_t previous) { WinSetPointer(HWND_DESKTOP, static_cast<HPOINTER>(previous)); }
