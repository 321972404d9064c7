#pragma once
// Window services: the anchor block and the message queue, window classes and
// windows, messages, painting, menus and accelerators, dialogs, message boxes
// and mouse pointers, under their usual names.
//
// Handles are small integers into the layer's own tables; 0 (NULLHANDLE) is
// never a valid one, and a call given a handle that names nothing does nothing
// and answers FALSE or 0. A window's handle is never given to another window
// while anyone could still hold it: a destroyed window's handle names nothing
// from then on. Every call belongs to the window thread (the thread
// that called WinInitialize) except WinPostMsg, WinReleasePS and the drawing
// calls of pmgpi.h (GpiCreatePS aside), which any thread may make. A
// window-thread call made from another thread does nothing and answers FALSE
// or 0; in particular WinSendMsg from another thread sends nothing.
//
// Coordinates are in pels with the origin at the bottom left of the parent
// (of the screen for HWND_DESKTOP), y growing upward; a RECTL covers xLeft up
// to but not including xRight, yBottom up to but not including yTop.
//
// Windows and dialogs work the same without a screen
// (QT_QPA_PLATFORM=offscreen). What tests need beyond these calls, the test
// seams, is in pm_testing.h, which the program's own code does not see.

#include <cstdint>

#include "platform/doscalls.h"

// ---------------------------------------------------------------- Types

using BOOL = LONG;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;
using PULONG = ULONG*;

using LHANDLE = ULONG;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HWND = LHANDLE;
using HPS = LHANDLE;
using HDC = LHANDLE;
using HMODULE = LHANDLE;
using HPOINTER = LHANDLE;
using PHWND = HWND*;
constexpr LHANDLE NULLHANDLE = 0;

// A message parameter or result: 32 bits of data or a pointer, whichever the
// message carries. Build and take them apart with the helpers below only.
using MPARAM = void*;
using MRESULT = void*;
constexpr MPARAM MPVOID = nullptr;

struct POINTL {
  LONG x;
  LONG y;
};
using PPOINTL = POINTL*;

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
using PRECTL = RECTL*;

struct SIZEL {
  LONG cx;
  LONG cy;
};
using PSIZEL = SIZEL*;

// One message as the queue holds it.
struct QMSG {
  HWND hwnd;
  USHORT msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};
using PQMSG = QMSG*;

// A window or dialog procedure.
using PFNWP = MRESULT (*)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------- Message parameters

inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high) { return MPFROMLONG(ULONG(low) | ULONG(high) << 16); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMHWND(HWND hwnd) { return MPFROMLONG(hwnd); }
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp)); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }
inline PVOID PVOIDFROMMP(MPARAM mp) { return mp; }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }
inline MRESULT MRFROMLONG(ULONG l) { return MPFROMLONG(l); }
inline MRESULT MRFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MRESULT MRFROM2SHORT(USHORT low, USHORT high) { return MPFROM2SHORT(low, high); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return SHORT2FROMMP(mr); }

// ---------------------------------------------------------------- Special handles and indices

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;

// WinQueryWindow
constexpr SHORT QW_PARENT = 5;
constexpr SHORT QW_OWNER = 6;

// WinSetWindowPtr / WinQueryWindowPtr: the first pointer of the window words.
constexpr SHORT QWL_USER = 0;

// Frame controls, found with WinWindowFromID(frame, ...).
constexpr USHORT FID_MENU = 0x8005;
constexpr USHORT FID_VERTSCROLL = 0x8006;
constexpr USHORT FID_HORZSCROLL = 0x8007;
constexpr USHORT FID_CLIENT = 0x8008;

// Dialog results and the ids of the OK and Cancel buttons.
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
// The id of a dialog item that needs none (static text, group boxes).
constexpr USHORT DID_NONE = 0xFFFF;

// ---------------------------------------------------------------- Styles

// Window styles (high word), for every kind of window.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG WS_GROUP = 0x00010000;

// Class styles for WinRegisterClass. CS_SIZEREDRAW: every size change
// invalidates the whole window.
constexpr ULONG CS_SIZEREDRAW = 0x0004;

// Frame creation flags (the third argument of WinCreateStdWindow).
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_VERTSCROLL = 0x0040;
constexpr ULONG FCF_HORZSCROLL = 0x0080;
constexpr ULONG FCF_TASKLIST = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;
constexpr ULONG FCF_ACCELTABLE = 0x8000;

// Dialog frame style: a thin border, no title bar.
constexpr ULONG FS_DLGBORDER = 0x0080;

// Push buttons, check boxes and radio buttons (low word). The kind is the low
// four bits; BS_DEFAULT marks the button that Enter presses.
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_RADIOBUTTON = 0x0003;
constexpr ULONG BS_AUTORADIOBUTTON = 0x0004;
constexpr ULONG BS_DEFAULT = 0x0400;

// Entry fields (low word).
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_READONLY = 0x0040;

// Scroll bars (low word).
constexpr ULONG SBS_HORZ = 0x0000;
constexpr ULONG SBS_VERT = 0x0001;

// Static controls (low word): the kind is the low four bits; a text's
// alignment is given with the DT_ flags below.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0005;

// Text alignment, for WinDrawText and static text. DT_LEFT | DT_TOP is 0.
constexpr USHORT DT_LEFT = 0x0000;
constexpr USHORT DT_TOP = 0x0000;
constexpr USHORT DT_CENTER = 0x0100;
constexpr USHORT DT_RIGHT = 0x0200;
constexpr USHORT DT_VCENTER = 0x0400;
constexpr USHORT DT_BOTTOM = 0x0800;
constexpr USHORT DT_ERASERECT = 0x8000;

// Menu item styles and attributes (the records are in pmres.h).
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIA_DISABLED = 0x4000;

// Accelerator flags: AF_CHAR | AF_CONTROL is Ctrl with a letter; AF_SYSCOMMAND
// makes a command that is no menu item a WM_SYSCOMMAND.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_SYSCOMMAND = 0x0100;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;

// WinSetWindowPos flags.
constexpr USHORT SWP_SIZE = 0x0001;
constexpr USHORT SWP_MOVE = 0x0002;
constexpr USHORT SWP_ZORDER = 0x0004;
constexpr USHORT SWP_SHOW = 0x0008;
constexpr USHORT SWP_HIDE = 0x0010;
constexpr USHORT SWP_ACTIVATE = 0x0080;

// ---------------------------------------------------------------- Messages

// mp1 the control data of WinCreateWindow (0 from WinCreateStdWindow); the
// first message a window gets. A nonzero result cancels the creation.
constexpr USHORT WM_CREATE = 0x0001;
// The window is about to go; nothing after it.
constexpr USHORT WM_DESTROY = 0x0002;
// The size changed: mp1 the old, mp2 the new size, cx in the low word, cy in
// the high word. Comes after WM_CREATE, before the first WM_PAINT at that size.
constexpr USHORT WM_SIZE = 0x0007;
// mp1 the command id in the low word; mp2 the source (CMDSRC_) in the low word.
// Posted by push buttons, menu items and accelerators.
constexpr USHORT WM_COMMAND = 0x0020;
// As WM_COMMAND, for system commands (SC_CLOSE); goes to the frame.
constexpr USHORT WM_SYSCOMMAND = 0x0021;
// Generated when the window has an invalid region and nothing else waits (see
// WinGetMsg); at most once per screen refresh for each window.
constexpr USHORT WM_PAINT = 0x0023;
// Asks a frame's client whether the frame should erase it (TRUE). This layer
// never sends it: every window's image keeps its pels, and WM_PAINT paints
// what is invalid. Procedures may still answer it.
constexpr USHORT WM_ERASEBACKGROUND = 0x0024;
// Asks the window to close; the default procedure posts WM_QUIT.
constexpr USHORT WM_CLOSE = 0x0029;
// Ends WinGetMsg with FALSE.
constexpr USHORT WM_QUIT = 0x002A;
// mp1 the control id in the low word and the notification code in the high
// word; mp2 the control window. Sent by a control to its owner.
constexpr USHORT WM_CONTROL = 0x0030;
// Sent to the client before a submenu shows (and before an accelerator of one
// of its items takes effect): mp1 the submenu's id, mp2 its menu window.
constexpr USHORT WM_INITMENU = 0x0031;
// Scroll bar actions, sent to the owner: mp1 the scroll bar's id in the low
// word; mp2 the slider position in the low word and the SB_ code in the high.
// The frame passes those of its scroll bars on to the client.
constexpr USHORT WM_HSCROLL = 0x0032;
constexpr USHORT WM_VSCROLL = 0x0033;
// A key pressed in a frame that neither its accelerators nor its menu bar
// take, posted to the frame's client: mp1 the KC_ flags in the low word; mp2
// the character in the low word and, with KC_VIRTUALKEY, the VK_ code of the
// key in the high word. Only the keys that move around (the VK_ codes below)
// are reported.
constexpr USHORT WM_CHAR = 0x007A;
// The first message of a dialog: mp1 the window meant to get the focus, mp2
// the creation parameter of WinDlgBox or WinLoadDlg. TRUE: the procedure
// placed the focus itself.
constexpr USHORT WM_INITDLG = 0x003B;
// The program's own messages start here (UM_OVERFLOW is WM_USER + 2).
constexpr USHORT WM_USER = 0x1000;

// Sources of WM_COMMAND and WM_SYSCOMMAND (low word of mp2).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// System commands.
constexpr USHORT SC_CLOSE = 0x8004;

// Scroll bar codes (high word of mp2 of WM_HSCROLL and WM_VSCROLL). Line and
// page codes come from the arrows and the shaft; SB_SLIDERTRACK while the
// slider is dragged, SB_SLIDERPOSITION when it is let go; SB_ENDSCROLL when
// the mouse button is released.
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINELEFT = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_LINERIGHT = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGELEFT = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_PAGERIGHT = 4;
constexpr USHORT SB_SLIDERTRACK = 5;
constexpr USHORT SB_SLIDERPOSITION = 6;
constexpr USHORT SB_ENDSCROLL = 7;

// WM_CHAR flags (low word of mp1) and virtual keys (high word of mp2).
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT VK_PAGEUP = 0x0011;
constexpr USHORT VK_PAGEDOWN = 0x0012;
constexpr USHORT VK_END = 0x0013;
constexpr USHORT VK_HOME = 0x0014;
constexpr USHORT VK_LEFT = 0x0015;
constexpr USHORT VK_UP = 0x0016;
constexpr USHORT VK_RIGHT = 0x0017;
constexpr USHORT VK_DOWN = 0x0018;

// Button notification (WM_CONTROL): a click on a check box or radio button,
// after an automatic one has changed its own mark.
constexpr USHORT BN_CLICKED = 1;

// List box notifications (WM_CONTROL): the selection changed; Enter in the
// list or a double click on an item.
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_ENTER = 5;

// Button messages. BM_SETCHECK: mp1 1 checked, 0 not; a radio button checked
// this way unchecks the others of its group. BM_QUERYCHECK answers 1 or 0.
// BM_CLICK clicks the button as the user would (test seam: the notifications
// follow as for a mouse click).
constexpr USHORT BM_CLICK = 0x0120;
constexpr USHORT BM_QUERYCHECK = 0x0124;
constexpr USHORT BM_SETCHECK = 0x0125;

// List box messages.
// LM_INSERTITEM: mp1 LIT_END (or a 0-based index), mp2 the NUL-ended text;
// answers the new item's index.
constexpr USHORT LM_QUERYITEMCOUNT = 0x0160;
constexpr USHORT LM_INSERTITEM = 0x0161;
// LM_SELECTITEM: mp1 the index, mp2 TRUE to select; LN_SELECT follows.
constexpr USHORT LM_SELECTITEM = 0x0164;
// LM_QUERYSELECTION: mp1 LIT_FIRST; answers the selected index or LIT_NONE.
constexpr USHORT LM_QUERYSELECTION = 0x0165;
// LM_QUERYITEMTEXT: mp1 the index in the low word, the buffer size in the
// high word; mp2 the buffer. Copies the text NUL-ended, cut to the buffer;
// answers the length copied.
constexpr USHORT LM_QUERYITEMTEXT = 0x0168;
// The special indices travel as the 16-bit value 0xFFFF: compare the low word
// of a result as USHORT (SHORT1FROMMR(result) == LIT_NONE).
constexpr USHORT LIT_END = 0xFFFF;
constexpr USHORT LIT_FIRST = 0xFFFF;
constexpr USHORT LIT_NONE = 0xFFFF;

// Scroll bar messages. SBM_SETSCROLLBAR: mp1 the slider position, mp2 the
// first value in the low word and the last in the high word. SBM_SETPOS: mp1
// the position, kept within the range. SBM_QUERYPOS answers the position;
// SBM_QUERYRANGE the first value in the low word, the last in the high word.
// A scroll bar moves only when told: user actions are reported, not applied.
constexpr USHORT SBM_SETSCROLLBAR = 0x01A0;
constexpr USHORT SBM_SETPOS = 0x01A1;
constexpr USHORT SBM_QUERYPOS = 0x01A2;
constexpr USHORT SBM_QUERYRANGE = 0x01A3;

// Menu messages, sent to a menu window (the menu bar, WinWindowFromID(frame,
// FID_MENU), or a submenu, WinWindowFromID(menu bar, submenu id)).
// MM_SETITEMATTR: mp1 the item id in the low word and TRUE in the high word to
// search the submenus too; mp2 the mask of attributes in the low word and
// their new values in the high word. Answers TRUE if the item was found.
// MM_QUERYITEMATTR: mp1 as above, mp2 the mask; answers the item's attributes
// within the mask (0 if there is no such item).
constexpr USHORT MM_SETITEMATTR = 0x0192;
constexpr USHORT MM_QUERYITEMATTR = 0x0193;

// Message box styles and results. Style 0 is MB_OK | MB_NOICON |
// MB_APPLMODAL: one OK button, no icon, modal to the program.
constexpr USHORT MB_OK = 0x0000;
constexpr USHORT MB_APPLMODAL = 0x0000;
constexpr USHORT MB_NOICON = 0x0000;
constexpr USHORT MB_MOVEABLE = 0x4000;
constexpr USHORT MBID_OK = 1;
constexpr USHORT MBID_ERROR = 0xFFFF;

// System pointers.
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_WAIT = 3;

// ---------------------------------------------------------------- Anchor block and queue

// Chooses the display WinInitialize will open, from the environment, and is
// called before it. A platform the user names (QT_QPA_PLATFORM) is taken as
// it is; where a Wayland desktop also offers X11 (XWayland), X11 is chosen,
// since the program places its own windows and Wayland refuses that. Answers
// null when there is a display to open, else why there is none, such as
// "DISPLAY is not set". An X server that DISPLAY names is asked once whether
// it answers: "no X server answers at DISPLAY=:5" when it does not.
PCSZ PmChooseDisplay();

// What the program does when its display goes away under it (the X server
// ends, or closes the program's connection, or another program destroys one
// of its windows): hook runs on the window thread with why, such as "the
// display connection was lost", and then the process ends with status 1
// without running any destructor or exit handler, so nothing is torn down
// under a thread that still draws. Call after WinInitialize; the hook must
// not need the display.
void PmSetDisplayLostHook(void (*hook)(PCSZ why));

// Names the desktop entry that starts the program (its id without
// ".desktop"), before WinInitialize: a desktop, Wayland's above all, ties
// the program's windows to that entry's name and icon.
void PmSetDesktopEntry(PCSZ id);

// Asks for the classic look: every window WinInitialize's window services
// make is then drawn as on the 16-colour desktop, in the sixteen colours of
// the colour table (pmgpi.h) with unsmoothed text. It changes how windows
// look, never what they do or what a window procedure draws. Called before
// WinInitialize; without it the windows take the desktop's own look.
void PmUseClassicLook();

// Starts the window services for the calling thread, which becomes the window
// thread; options are ignored. Answers the anchor block (0 if already started).
HAB WinInitialize(USHORT options);

// Destroys every window and ends the window services. TRUE on success.
BOOL WinTerminate(HAB hab);

// Creates the one message queue of the window thread (size is ignored: the
// queue grows as needed). Answers its handle.
HMQ WinCreateMsgQueue(HAB hab, SHORT size);

// Destroys every window, then the queue and what it still holds. TRUE.
BOOL WinDestroyMsgQueue(HMQ hmq);

// Waits for the next message and fills *msg. Posted messages come first, in
// the order they were posted; then WM_PAINT for a window with an invalid
// region; user input is turned into messages meanwhile. A window gets at most
// one WM_PAINT per screen refresh, and a WM_PAINT due goes ahead of a message
// that another thread posted (see WinPostMsg), so that a window kept busy by
// such posts is still painted. Answers FALSE when the message is WM_QUIT,
// TRUE otherwise. The filter arguments are ignored.
BOOL WinGetMsg(HAB hab, PQMSG msg, HWND filter, USHORT first, USHORT last);

// Calls the procedure of msg->hwnd with the message; answers its result.
MRESULT WinDispatchMsg(HAB hab, PQMSG msg);

// Puts a message at the end of the queue and returns at once, from any
// thread; never waits for the window thread. hwnd 0 posts a message for no
// window (WM_QUIT). A message posted from another thread than the window
// thread, while one for the same window and of the same kind posted from such
// a thread still waits, is not queued again: the waiting one takes the new
// mp1 and mp2, so the window gets the newest values and a fast thread cannot
// fill the queue. The window thread's own posts are each queued. FALSE if
// hwnd names no window or the queue has no room (more than a million
// messages wait); a message answered TRUE for is delivered unless its window
// is destroyed first.
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Calls the window's procedure at once and answers its result.
MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The default processing of a message: WM_CLOSE posts WM_QUIT; WM_PAINT
// validates the window; WM_SYSCOMMAND goes to the window's frame; the rest
// answer 0.
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------- Classes and windows

// Registers (or re-registers) a window class: its procedure, class style and
// the bytes of window words each window of it gets (zero-filled). TRUE.
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP procedure, ULONG classStyle, USHORT windowWords);

// Creates the main frame window: a top-level window with, as *createFlags
// asks, the menu, accelerator table and icon of resource id (pmres.h), the
// scroll bars FID_HORZSCROLL and FID_VERTSCROLL, a sizing border and an entry
// in the task list; its title is "QUILBY", followed by " - " and title when
// title is not empty. Then creates the client, a window of clientClass,
// whose WM_CREATE runs inside this call; *client receives its handle. The
// frame shows (WS_VISIBLE) once WinSetWindowPos gives it a size. The window
// manager's close is the system command SC_CLOSE, which the frame turns into
// WM_CLOSE for the client. Answers the frame, or 0 when the class is unknown.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE resources, USHORT id, PHWND client);

// Creates a child window of a registered class inside parent, at (x, y) of
// parent, owned by owner, with the given id. Sends WM_CREATE (mp1 the control
// data), then WM_SIZE when the size is not 0. Answers the window or 0.
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND insertBehind, USHORT id, PVOID controlData, PVOID presParams);

// Sends WM_DESTROY to the window and its children and destroys them. TRUE.
BOOL WinDestroyWindow(HWND hwnd);

// Moves, sizes, shows, hides or activates the window as flags say. A size
// change sends WM_SIZE to the window (to the client for a frame) before this
// call returns. TRUE.
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, USHORT flags);

// The window related to hwnd by code (QW_PARENT, QW_OWNER); lock is ignored.
HWND WinQueryWindow(HWND hwnd, SHORT code, BOOL lock);

// The child of parent with the given id (frame controls, dialog items,
// submenus of a menu), or 0.
HWND WinWindowFromID(HWND parent, USHORT id);

// Stores or reads the pointer at byte index of the window words (QWL_USER:
// the first). Dialog windows have room for one pointer. FALSE or null if the
// pointer does not fit in the window's words.
BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, SHORT index);

// The window's text: a frame's title (shown after "QUILBY - "), a control's
// text; for a window of a registered class, what a screen reader reads as its
// name (see below). TRUE.
BOOL WinSetWindowText(HWND hwnd, PCSZ text);

// ---------------------------------------------------------------- Assistive technology

// What a screen reader (or other assistive technology) learns of a window of
// a registered class: what kind of thing it is, its name, which is its window
// text (WinSetWindowText), and a description. The layer's own windows
// (frames, dialogs, their controls, message boxes) tell theirs themselves. A
// text or description that changes often is told at most a few times a
// second, its last value always. FALSE when hwnd names no such window.
constexpr ULONG PMROLE_NONE = 0;        // a plain area (the default)
constexpr ULONG PMROLE_PICTURE = 1;     // shows a picture that changes
constexpr ULONG PMROLE_STATUSLINE = 2;  // a status line: its window text is what it shows
BOOL PmSetWindowRole(HWND hwnd, ULONG role);
BOOL PmSetWindowDescription(HWND hwnd, PCSZ description);

// ---------------------------------------------------------------- Painting

// Adds rect (the whole window when null) to the window's invalid region, and
// those of its children when includeChildren. A WM_PAINT follows.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);

// Begins painting: answers a presentation space on the window (hps is
// ignored; one is lent for the paint), fills *update with the bounding
// rectangle of the invalid region, and makes the window valid.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL update);

// Ends the paint and takes back the lent presentation space (which is taken
// back after WM_PAINT in any case). TRUE.
BOOL WinEndPaint(HPS hps);

// Fills rect, in the presentation space's device pels, with colour (a CLR_
// index of pmgpi.h). TRUE.
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);

// Draws count characters of text in rect, in device pels: DT_ERASERECT first
// fills rect with background; DT_LEFT or DT_CENTER, DT_TOP or DT_VCENTER place
// the text. Colours are CLR_ indices. Answers the characters drawn.
LONG WinDrawText(HPS hps, LONG count, PCSZ text, const RECTL* rect, LONG foreground, LONG background,
                 USHORT flags);

// Opens the device context of the window, for GpiCreatePS.
HDC WinOpenWindowDC(HWND hwnd);

// Releases a presentation space (one from GpiCreatePS included); drawing
// through it afterwards does nothing. TRUE.
BOOL WinReleasePS(HPS hps);

// ---------------------------------------------------------------- Dialogs

// Creates the dialog of template id (pmres.h) without showing it: its frame
// and every item as a real control, at the template's places in dialog units
// (origin bottom left, units from the dialog font). The dialog's parent is
// parent (HWND_DESKTOP: its place is on the screen), its owner owner. Sends
// WM_INITDLG with mp2 = createParams. Answers the dialog, or 0 when there is
// no such template.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP procedure, HMODULE resources, USHORT id, PVOID createParams);

// Shows the dialog modally and runs a message loop, which keeps dispatching
// posted messages and paints of every window, until WinDismissDlg; answers its
// result. Keys and clicks that came before the dialog shows still reach the
// windows they were typed for. While it is open, the other windows take no
// clicks and their keys act on nothing but reach the dialog in their turn
// (a message box over the dialog takes the dialog's input so too). Enter
// presses the push button with the focus,
// else the default one (Enter in a list box is the list's LN_ENTER); Esc is
// WM_COMMAND DID_CANCEL. Once the dialog is gone the owner's window is
// activated again, unless another modal dialog or box is still open: then
// that one (the innermost) is. A WM_QUIT arriving meanwhile ends the loop with
// result 0 and stays in the queue.
ULONG WinProcessDlg(HWND dialog);

// WinLoadDlg, WinProcessDlg, WinDestroyWindow: answers the dialog's result.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP procedure, HMODULE resources, USHORT id, PVOID createParams);

// Ends the dialog's loop with result (the dialog hides at once). TRUE.
BOOL WinDismissDlg(HWND dialog, ULONG result);

// Default processing for dialogs: WM_COMMAND dismisses the dialog with the
// command id as result; WM_CLOSE posts WM_COMMAND DID_CANCEL; WM_INITDLG
// answers FALSE; the rest as WinDefWindowProc.
MRESULT WinDefDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2);

// WinSendMsg to the dialog item id.
MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, USHORT msg, MPARAM mp1, MPARAM mp2);

// The text of dialog item id (entry fields, static text, buttons). Query
// copies at most size − 1 characters and a NUL and answers the length.
BOOL WinSetDlgItemText(HWND dialog, USHORT id, PCSZ text);
LONG WinQueryDlgItemText(HWND dialog, USHORT id, LONG size, PSZ buffer);

// ---------------------------------------------------------------- Message boxes

// Shows text with caption in a modal box with one OK button and no icon
// (style 0) and waits, dispatching posted messages and paints meanwhile,
// until the user presses OK (or Enter or Esc); then activates the owner
// again, or the innermost modal dialog still open, as WinProcessDlg does.
// Answers MBID_OK. A test can put a recorder in its place (pm_testing.h).
USHORT WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style);

// ---------------------------------------------------------------- Mouse pointers

// The pointer showing now over the desktop.
HPOINTER WinQueryPointer(HWND desktop);

// The system pointer id (SPTR_WAIT, SPTR_ARROW); copy is ignored.
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);

// Shows pointer over every window of the program until the next call. TRUE.
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
