#pragma once
// The Colour dialog (template 910): six cell colours and six background
// colours, as two groups of automatic radio buttons.
//
// The dialog's only state is the Settings copy handed to WinDlgBox as its
// creation parameter, kept in the dialog's QWL_USER pointer. A notification
// from a button of either group makes that button's colourTable entry the
// group's choice (foreIndex or backIndex of the copy); OK ends it with 1,
// Cancel and Esc with 0.

#include "platform/pmwin.h"

// The dialog procedure of template 910.
MRESULT ColourDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2);
