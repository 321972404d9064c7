#include "ui/dialogs/about_box.h"

// The default processing closes the box: OK, Enter on the default button
// and Esc all end up as a command that dismisses it.
MRESULT AboutDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}
