#pragma once
// The frame's menu and its accelerators (pm_menu.cpp): the menu bar made
// from the menu template, the menu windows' procedure, the commands that
// items and accelerator keys issue, and the keyboard on the action bar. The
// menus are Qt's own; their signals become WM_INITMENU and the items'
// commands here.
//
// The menu bar keeps every item of the menu (Window::menuItems, table/pm_table.h),
// so attributes can be found by id with or without the submenus.

#include <QtCore/Qt>

class QMenuBar;

#include "platform/table/pm_table.h"

namespace pm {

// The frame's menu bar from the menu template; its windows' procedure
// answers MM_SETITEMATTR and MM_QUERYITEMATTR.
HWND CreateMenuBar(Window& frame, const MENUDEF& menu);
// Issues the command of menu item id of the frame's menu bar, as the item's
// style asks, unless it is disabled: sent at once when send is set (an item
// chosen by a typed key whose turn has come), else posted. False if nothing
// was issued.
bool IssueMenuCommand(HWND menuBar, USHORT id, USHORT source, bool send);

// The frame's accelerator rule; also the test seam PmPressAccelerator. The
// command is sent at once when send is set (a typed key whose turn has come),
// else posted. TRUE if a command was issued.
BOOL PressAccelerator(Window& frame, USHORT flags, char key, bool send = false);

// A key pressed in the frame while the keyboard has left the highlight on an
// action-bar item without a submenu (Right from the last submenu): Enter
// chooses the item, Left, Right and Esc move on or leave the bar. True when
// the key was the bar's.
bool MenuBarKey(QWidget& frame, int key, Qt::KeyboardModifiers modifiers);

// Alt+key typed in the frame, in its turn: the menu bar's item whose mnemonic
// the key is opens with its first item highlighted (an item without a
// submenu is chosen), as Qt's own shortcut for it would. True when the key
// was a mnemonic.
bool MenuBarMnemonic(QWidget& frame, int key);

// The keyboard moves the bar's highlight to item (F10, Alt, the arrows). The
// mouse highlights items too; a highlight is the keyboard's until the
// pointer moves, wherever the pointer rests.
void HighlightByKeyboard(QMenuBar& bar, QAction* item);

}  // namespace pm
