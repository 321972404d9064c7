// Placeholder bodies so that the front end links while the layer is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/pmgpi.h"
#include "platform/pmres.h"

// Gives the window and drawing calls bodies that do no work. Each returns an empty initialiser,
// which value-initialises the result type, so handles and numbers come back 0, BOOLs FALSE and
// message results null. No body reads its arguments, writes through a pointer it is handed, keeps
// state or calls another, so the order of calls makes no difference and no window procedure ever
// runs from here. A program may hold one body of each function, so a working body takes the place
// of its line here and does not stand beside it.
HAB WinInitialize(USHORT options) { return {}; }
BOOL WinTerminate(HAB hab) { return {}; }
HMQ WinCreateMsgQueue(HAB hab, SHORT size) { return {}; }
BOOL WinDestroyMsgQueue(HMQ hmq) { return {}; }
// Answers FALSE at once without waiting and leaves *msg as it was, so a loop that runs while this
// answers TRUE ends before its first round.
BOOL WinGetMsg(HAB hab, PQMSG msg, HWND filter, USHORT first, USHORT last) { return {}; }
MRESULT WinDispatchMsg(HAB hab, PQMSG msg) { return {}; }
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return {}; }
MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return {}; }
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return {}; }
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP procedure, ULONG classStyle, USHORT windowWords) { return {}; }
// Nothing is stored through client, so the caller's variable keeps whatever it held before the
// call.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass, PCSZ title, ULONG clientStyle, HMODULE resources, USHORT id, PHWND client) { return {}; }
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind, USHORT id, PVOID controlData, PVOID presParams) { return {}; }
BOOL WinDestroyWindow(HWND hwnd) { return {}; }
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, USHORT flags) { return {}; }
BOOL WinQueryWindowPos(HWND hwnd, PSWP swp) { return {}; }
HWND WinQueryWindow(HWND hwnd, SHORT code, BOOL lock) { return {}; }
HWND WinWindowFromID(HWND parent, USHORT id) { return {}; }
BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) { return {}; }
PVOID WinQueryWindowPtr(HWND hwnd, SHORT index) { return {}; }
BOOL WinSetWindowText(HWND hwnd, PCSZ text) { return {}; }
// Answers length 0 without writing a NUL, so buffer keeps its former contents and is no empty
// string unless the caller made it one.
LONG WinQueryWindowText(HWND hwnd, LONG size, PSZ buffer) { return {}; }
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren) { return {}; }
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL update) { return {}; }
BOOL WinEndPaint(HPS hps) { return {}; }
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) { return {}; }
LONG WinDrawText(HPS hps, LONG count, PCSZ text, const RECTL* rect, LONG foreground, LONG background, USHORT flags) { return {}; }
HDC WinOpenWindowDC(HWND hwnd) { return {}; }
BOOL WinReleasePS(HPS hps) { return {}; }
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP procedure, HMODULE resources, USHORT id, PVOID createParams) { return {}; }
ULONG WinProcessDlg(HWND dialog) { return {}; }
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP procedure, HMODULE resources, USHORT id, PVOID createParams) { return {}; }
BOOL WinDismissDlg(HWND dialog, ULONG result) { return {}; }
MRESULT WinDefDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) { return {}; }
MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, USHORT msg, MPARAM mp1, MPARAM mp2) { return {}; }
BOOL WinSetDlgItemText(HWND dialog, USHORT id, PCSZ text) { return {}; }
LONG WinQueryDlgItemText(HWND dialog, USHORT id, LONG size, PSZ buffer) { return {}; }
// The points stay in the units they came in, although they are converted in place where the call
// does its work.
BOOL WinMapDlgPoints(HWND dialog, PPOINTL points, ULONG count, BOOL toPels) { return {}; }
USHORT WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) { return {}; }
HPOINTER WinQueryPointer(HWND desktop) { return {}; }
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy) { return {}; }
BOOL WinSetPointer(HWND desktop, HPOINTER pointer) { return {}; }
ULONG PmDispatchPending() { return {}; }
BOOL PmChooseMenuItem(HWND hwndMenu, USHORT id) { return {}; }
BOOL PmOpenSubmenu(HWND frame, USHORT id) { return {}; }
BOOL PmPressAccelerator(HWND frame, USHORT flags, char key) { return {}; }
// A 0 reads as a black pel under the 0xRRGGBB rule, which differs from the 0xFFFFFFFF that marks a
// place outside the window.
ULONG PmQueryPel(HWND hwnd, LONG x, LONG y) { return {}; }
ULONG PmQueryRefreshCount(HWND hwnd) { return {}; }
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL page, ULONG options) { return {}; }
BOOL GpiSetDefaultViewMatrix(HPS hps, LONG count, const MATRIXLF* matrix, LONG options) { return {}; }
BOOL GpiSetColor(HPS hps, LONG colour) { return {}; }
BOOL GpiSetBackColor(HPS hps, LONG colour) { return {}; }
BOOL GpiMove(HPS hps, const POINTL* point) { return {}; }
LONG GpiLine(HPS hps, const POINTL* point) { return {}; }
LONG GpiQueryRGBColor(HPS hps, ULONG options, LONG colour) { return {}; }
