#pragma once
// The Select Figure dialog (template 905): the user picks a figure of the
// catalogue and how to place it.
//
// The dialog's only state is the FigureChoice handed to WinDlgBox as its
// creation parameter, kept in the dialog's QWL_USER pointer. The list shows
// the catalogue in its order, item k being entry k + 1, each as file name,
// blank, description. Selecting an item shows that figure's default offsets
// and makes them the chosen ones; the rotation buttons set the rotation; each
// click on a mirror box toggles its flag. OK (or Enter, or a double click in
// the list) accepts only with an item selected and both offset fields
// readable; Cancel and Esc end the dialog with 0.

#include "figures/choice.h"
#include "platform/pmwin.h"

// The dialog procedure of template 905.
MRESULT SelectFigureDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2);

// LN_SELECT: writes the selected entry's default offsets into the X and Y
// fields and into choice. Does nothing when no item is selected.
void ShowFigureDefaults(HWND dialog, FigureChoice& choice);

// OK or LN_ENTER: with an item selected, copies its text into
// choice.itemText and reads both offset fields (the first three characters
// of each; an empty field keeps the value there). Ends the dialog with 1 when
// both are numbers; otherwise shows "Error in Numerical Format." and stays
// open, a field that did read having been stored. With nothing selected it
// does nothing at all.
void AcceptFigureChoice(HWND dialog, FigureChoice& choice);
