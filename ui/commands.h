#pragma once
// The main window's commands and the rules that enable its menu items.
//
// One rule decides for each item whether it may be chosen now: Init only
// while the simulation is stopped, Add while stopped and once a figure has
// been placed, Start once a figure has been placed, Enlarge Cell below cell
// size 3 and Shrink Cell above 1. UpdateMenu shows the rule when a submenu
// opens, and DoCommand obeys it again when the command arrives, whether it
// came from the menu or from its accelerator key, because the rule is the only
// thing that keeps the window thread off the world while the compute thread
// works on it. Every other item is always enabled. All of this runs on the
// window thread.

#include <cstdint>

#include "platform/pmwin.h"

// WM_INITMENU of the client: menuId is the menu about to open, hwndMenu its
// window. For the Li~Fe and ~Option submenus every item the rule covers is
// enabled or disabled; any other menu is left alone.
void UpdateMenu(USHORT menuId, HWND hwndMenu);

// Enables or disables the item id of hwndMenu, searching its submenus too
// (MM_SETITEMATTR with the MIA_DISABLED attribute).
void SetMenuItemEnabled(HWND hwndMenu, USHORT id, std::uint8_t enabled);

// Whether the rule allows command id at this moment; true for every command
// the rule does not cover.
bool CommandEnabled(USHORT id);

// WM_COMMAND of the client: carries out command id if the rule allows it.
// A command that opens a dialog (Init, Add, Delay, Colour, About) is not
// carried out while one of the program's modal dialogs or boxes is open.
// Init and Add rescan the figure files, run the Select Figure dialog and, on
// OK, place the figure once the compute thread has handed the world over; a
// figure that cannot be placed is reported in a message box and the world is
// left as it was. The submenu identifiers and unknown ids do nothing.
void DoCommand(USHORT id);
