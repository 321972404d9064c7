#pragma once
// The About box (template 900): the program's name and version and who made
// it. It keeps no state; OK, Enter and Esc close it.

#include "platform/pmwin.h"

// The dialog procedure of template 900: default processing for everything.
MRESULT AboutDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2);
