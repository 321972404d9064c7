#pragma once
// Resource records: the menus, accelerator tables, dialog templates and icons
// the program defines as data (in resources/) and the window services read by
// id. Each table reads like the one it was written from.
//
// The program binds its table once with PmSetResources before it creates the
// frame; WinCreateStdWindow, WinLoadDlg and WinDlgBox then find records by id
// (their resources argument is 0, the program's own). Tests bind tables of
// their own.

#include "platform/pmwin.h"

// One menu item. level 0 is the action bar; an item of level 1 belongs to the
// submenu of the nearest level-0 item before it that has MIS_SUBMENU.
// text: "~" before the mnemonic letter, "\t" before the accelerator hint.
struct MENUITEMDEF {
  USHORT level;
  PCSZ text;
  USHORT id;
  USHORT style;  // MIS_TEXT, MIS_SUBMENU, MIS_SYSCOMMAND
};

struct MENUDEF {
  USHORT id;
  const MENUITEMDEF* items;
  USHORT count;
};

// One accelerator: flags (AF_CHAR | AF_CONTROL), key (the letter, 'A' to 'Z';
// either case matches) and the command it gives.
struct ACCELDEF {
  USHORT flags;
  USHORT key;
  USHORT command;
};

struct ACCELTABLEDEF {
  USHORT id;
  const ACCELDEF* entries;
  USHORT count;
};

// Dialog item classes.
constexpr USHORT WC_FRAME = 1;
constexpr USHORT WC_BUTTON = 3;
constexpr USHORT WC_STATIC = 5;
constexpr USHORT WC_ENTRYFIELD = 6;
constexpr USHORT WC_LISTBOX = 7;
constexpr USHORT WC_SCROLLBAR = 8;

// One item of a dialog template, in dialog units with the origin at the
// bottom left of the dialog (of the parent for the frame). text may be null.
struct DLGITEMDEF {
  USHORT cls;
  USHORT id;
  PCSZ text;
  SHORT x, y, cx, cy;
  ULONG style;
};

// A dialog template: items[0] is the dialog frame (WC_FRAME, FS_DLGBORDER),
// whose text, if any, names the dialog's window to the desktop (FS_DLGBORDER
// shows no title bar); the rest are its controls in tab and group order. A
// control is shown when it has WS_VISIBLE. WS_GROUP starts a group: the radio
// buttons of one group are exclusive. WS_TABSTOP controls are reached by Tab,
// in template order; the first of them has the focus when the dialog opens.
struct DLGTEMPLATEDEF {
  USHORT id;
  const DLGITEMDEF* items;
  USHORT count;
};

// A 32 x 32 icon: 32 rows from top to bottom, 32 characters each, every one a
// colour: '0' to '9' and 'A' to 'F' the indices 0 to 15 of pmgpi.h, 'W' white,
// 'K' black, '.' transparent.
struct ICONDEF {
  USHORT id;
  PCSZ rows[32];
};

// The colour of one character of an icon row as 0xAARRGGBB, the way the frame
// shows it: 0, transparent, for '.' and any character that names no colour.
ULONG PmIconPel(char c);

// Everything the program defines.
struct RESOURCES {
  const MENUDEF* menus;
  USHORT menuCount;
  const ACCELTABLEDEF* accelTables;
  USHORT accelTableCount;
  const DLGTEMPLATEDEF* dialogs;
  USHORT dialogCount;
  const ICONDEF* icons;
  USHORT iconCount;
};

// Makes table the program's resources (null: none). The table must outlive
// every window made from it.
void PmSetResources(const RESOURCES* table);
