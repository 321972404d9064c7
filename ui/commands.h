#pragma once
// The main window's commands and the rules that enable its menu items.

#include "platform/pmwin.h"

// WM_INITMENU of the client: menuId is the menu about to open, hwndMenu its
// window.
void UpdateMenu(USHORT menuId, HWND hwndMenu);

// WM_COMMAND of the client: carries out command id.
void DoCommand(USHORT id);
