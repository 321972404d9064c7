#pragma once
// The window layer's test seams, for the tests and the benchmark: the build
// offers this header only to what links quilby_pm_testing, so the program's
// own code cannot include it. The seams are part of the layer, compiled the
// same for the program and the tests.
//
// Tests send messages, read the controls back with the query messages of
// pmwin.h, run dialogs with WinLoadDlg and WinProcessDlg or drive them
// through a dialog hook, replace the message box with a recorder, choose menu
// items and press accelerator keys as a user would, read the pels of a window
// and show a window again as the window system does. The queries of a
// window's place, text and colours that only the tests make are here too.

#include "platform/pmgpi.h"
#include "platform/pmwin.h"

// Dispatches every posted message, pending WM_PAINT and waiting user-input
// event, until nothing is left to do, without waiting; WM_QUIT is left in the
// queue. Paints are not held to one per screen refresh here, so a test sees
// every invalidation painted. Answers how many messages were dispatched.
ULONG PmDispatchPending();

// Called by WinProcessDlg (so by WinDlgBox) once the dialog shows, before its
// loop runs, with the dialog and its template id: a test posts messages to
// it here (BM_CLICK, LM_SELECTITEM, ...) to drive it. Null: no hook.
using PFNDLGHOOK = void (*)(HWND dialog, USHORT templateId);
void PmSetDialogHook(PFNDLGHOOK hook);

// When set, WinMessageBox calls recorder instead of showing a box and answers
// its result. Null: real boxes again.
using PFNMSGBOXHOOK = USHORT (*)(HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style);
void PmSetMessageBoxHook(PFNMSGBOXHOOK recorder);

// Chooses item id of menu window hwndMenu (submenus searched) as a click on
// it would: nothing if it is disabled, else its WM_COMMAND or WM_SYSCOMMAND is
// posted. Does not send WM_INITMENU (opening the submenu does). TRUE if posted.
BOOL PmChooseMenuItem(HWND hwndMenu, USHORT id);

// Opens the submenu id of the frame's menu bar as a click on the action bar
// would (WM_INITMENU first) and closes it again. TRUE if there is such a menu.
BOOL PmOpenSubmenu(HWND frame, USHORT id);

// Presses the accelerator key with flags (AF_CONTROL, AF_SHIFT) and key (an
// upper-case letter) in the frame, through the same rule as a real key press.
// TRUE if a command was posted.
BOOL PmPressAccelerator(HWND frame, USHORT flags, char key);

// Types a key into the frame as the keyboard would: it waits in the queue
// behind what was posted before it, and is judged and delivered when its turn
// comes (to a menu or a modal window opened meanwhile, if one is). key is an
// upper-case letter, with AF_CONTROL and AF_SHIFT in flags, or one of the
// keys below.
// TRUE if it was queued.
constexpr char PMKEY_DOWN = 1;
constexpr char PMKEY_RETURN = '\r';
constexpr char PMKEY_ESCAPE = 0x1B;
BOOL PmTypeKey(HWND frame, USHORT flags, char key);

// The pel (x, y) of the window, origin bottom left, as 0xRRGGBB: what the
// screen shows at the next refresh. 0xFFFFFFFF outside the window.
ULONG PmQueryPel(HWND hwnd, LONG x, LONG y);

// How many times the screen has been refreshed from the window's image.
ULONG PmQueryRefreshCount(HWND hwnd);

// Shows rect (origin bottom left; the whole window when null) of the
// top-level window hwnd again, as the window system does when the window is
// uncovered or restored: the event takes the same way as the window system's
// own, so its windows get WM_PAINT for their parts of rect. FALSE when hwnd
// is no top-level window that has been shown.
BOOL PmExposeWindow(HWND hwnd, const RECTL* rect);

// A window's place as WinQueryWindowPos reports it, relative to its parent.
struct SWP {
  USHORT fs;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
};
using PSWP = SWP*;

// Fills *swp with the window's place and size relative to its parent. TRUE.
BOOL WinQueryWindowPos(HWND hwnd, PSWP swp);

// The window's text (WinSetWindowText): a frame's title as shown, a
// control's text. Copies at most size − 1 characters and a NUL, answering the
// length copied.
LONG WinQueryWindowText(HWND hwnd, LONG size, PSZ buffer);

// Converts count points from dialog units of the dialog to pels (toPels TRUE)
// or back. TRUE.
BOOL WinMapDlgPoints(HWND dialog, PPOINTL points, ULONG count, BOOL toPels);

// The colour index as 0xRRGGBB.
LONG GpiQueryRGBColor(HPS hps, ULONG options, LONG colour);
