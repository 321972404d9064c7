#pragma once
// The main frame's resources, all with id 1: the menu, the accelerator table
// and the icon; and the command identifiers that the menu and the keys give.
//
// The two submenus carry identifiers of their own (100, 110): the menu sends
// them with WM_INITMENU, and Ctrl+F and Ctrl+O deliver them as commands, for
// which nothing happens. Quit is the system command SC_CLOSE.

#include "platform/pmres.h"

constexpr USHORT ID_MAIN_WINDOW = 1;  // the menu, the accelerator table and the icon

constexpr USHORT IDM_LIFE = 100;  // the "Li~Fe" submenu
constexpr USHORT IDM_INIT = 101;
constexpr USHORT IDM_ADD = 102;
constexpr USHORT IDM_START = 103;
constexpr USHORT IDM_STOP = 104;
constexpr USHORT IDM_OPTION = 110;  // the "~Option" submenu
constexpr USHORT IDM_DELAY = 111;
constexpr USHORT IDM_ENLARGE = 112;
constexpr USHORT IDM_SHRINK = 113;
constexpr USHORT IDM_COLOUR = 114;
constexpr USHORT IDM_ABOUT = 120;

extern const MENUDEF mainMenu;
extern const ACCELTABLEDEF mainAccelerators;
extern const ICONDEF frameIcon;
