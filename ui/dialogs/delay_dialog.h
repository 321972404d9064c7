#pragma once
// The Delay dialog (template 901): the pause after each generation, 0 to 100
// ms, on a slider with its value beside it, and the "Idle Time" check box.
//
// The dialog's only state is the Settings copy handed to WinDlgBox as its
// creation parameter, kept in the dialog's QWL_USER pointer. It changes
// delay and idleTime of that copy as the user works and never the live
// record; OK ends it with 1, Cancel and Esc with 0.
//
// The slider's arrows step the delay by 1 and its shaft by 10; dragging
// changes nothing until the slider is let go, when its position is taken.
// Every result is clamped to 0..100, and the slider and the value field are
// written only when the delay changed.

#include "platform/pmwin.h"

// The dialog procedure of template 901.
MRESULT DelayDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2);
