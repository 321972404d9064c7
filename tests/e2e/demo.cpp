// A small program on the window layer alone, for the end-to-end test: a menu
// that opens, a dialog whose list and buttons work, and pels drawn from a
// second thread. It tells the test what happened through its frame title.

#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "platform/pm_testing.h"
#include "platform/pmgpi.h"
#include "platform/pmres.h"

namespace {

// Runs a frame window whose title reports what last happened: a menu opening, a word picked in the
// dialog, or the end of the drawing. Menu and accelerator commands reach ClientProc as WM_COMMAND
// and go on to Command, which runs the modal dialog or starts the drawing thread. That thread
// shares hpsClient with the window thread and reports back only by a posted message. The window
// thread therefore makes each title change, and the drawing thread must be joined before hpsClient
// is released.
constexpr USHORT ID_RESOURCES = 1, ID_DEMO_MENU = 100, ID_PICK = 101, ID_DRAW = 102, ID_DIALOG = 200,
                 ID_LIST = 10;
constexpr USHORT UM_DRAWN = WM_USER + 1;

const MENUITEMDEF MENU_ITEMS[] = {
    {0, "~Demo", ID_DEMO_MENU, MIS_TEXT | MIS_SUBMENU},
    {1, "~Pick\t^P", ID_PICK, MIS_TEXT},
    {1, "~Draw\t^W", ID_DRAW, MIS_TEXT},
    {1, "~Quit\t^Q", SC_CLOSE, MIS_SYSCOMMAND},
};
const MENUDEF MENUS[] = {{ID_RESOURCES, MENU_ITEMS, std::size(MENU_ITEMS)}};
const ACCELDEF ACCELS[] = {
    {AF_CHAR | AF_CONTROL, 'P', ID_PICK},
    {AF_CHAR | AF_CONTROL, 'W', ID_DRAW},
    {AF_CHAR | AF_CONTROL, 'Q', SC_CLOSE},
};
const ACCELTABLEDEF ACCEL_TABLES[] = {{ID_RESOURCES, ACCELS, std::size(ACCELS)}};
// The buttons are large so that the test can click them by proportion.
const DLGITEMDEF DIALOG_ITEMS[] = {
    {WC_FRAME, ID_DIALOG, "Demo Dialog", 20, 20, 200, 160, FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS},
    {WC_STATIC, DID_NONE, "Pick a word", 10, 145, 180, 10, SS_TEXT | DT_CENTER | WS_GROUP | WS_VISIBLE},
    {WC_LISTBOX, ID_LIST, nullptr, 10, 40, 180, 100, WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, DID_OK, "OK", 10, 5, 80, 30, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, DID_CANCEL, "Cancel", 110, 5, 80, 30, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
};
const DLGTEMPLATEDEF DIALOGS[] = {{ID_DIALOG, DIALOG_ITEMS, std::size(DIALOG_ITEMS)}};
const ICONDEF ICONS[] = {
    {ID_RESOURCES, {"................................", "....22222222....", "....22222222...."}}};
const RESOURCES RESOURCE_TABLE = {MENUS, 1, ACCEL_TABLES, 1, DIALOGS, 1, ICONS, 1};

HAB hab;
// WM_CREATE arrives while WinCreateStdWindow is still running, so neither handle may be relied on
// there.
HWND hwndFrame, hwndClient;
HPS hpsClient;
std::thread drawer;
// Filled by PickDlgProc before it dismisses with 1 and read by Command after WinDlgBox returns,
// both on the window thread, so it needs no lock.
char picked[64];

MRESULT PickDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      for (PCSZ word : {"alpha", "beta", "gamma"})
        WinSendDlgItemMsg(dialog, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(word));
      // FALSE says that the focus was not moved here, which leaves the initial focus to the dialog
      // manager.
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        USHORT index =
            SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
        // OK without a selection leaves the dialog open and picked untouched.
        if (index == LIT_NONE) return nullptr;
        // The second short is the buffer size, which limits the copy to 63 characters and the
        // terminator.
        WinSendDlgItemMsg(dialog, ID_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof picked),
                          MPFROMP(picked));
        WinDismissDlg(dialog, 1);
      } else {
        WinDismissDlg(dialog, 0);
      }
      return nullptr;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

// A red square of 120 x 120 pels, 40 pels from the client's bottom left
// corner, one zero-length line per pel, then a word to the window thread.
void DrawSquare() {
  GpiSetColor(hpsClient, CLR_RED);
  for (LONG x = 40; x < 160; ++x)
    for (LONG y = 40; y < 160; ++y) {
      POINTL p{x, y};
      // Moving to p and drawing a line to the same p sets just that pel; x and y each run from 40
      // to 159, so 14400 pels are drawn.
      GpiMove(hpsClient, &p);
      GpiLine(hpsClient, &p);
    }
  // Posted rather than sent: this thread has no message queue, and posting does not wait for the
  // window thread, which may be blocked in join().
  WinPostMsg(hwndClient, UM_DRAWN, nullptr, nullptr);
}

void Command(USHORT id) {
  if (id == ID_PICK && WinDlgBox(HWND_DESKTOP, hwndClient, PickDlgProc, NULLHANDLE, ID_DIALOG, nullptr))
    WinSetWindowText(hwndFrame, picked);
  // A finished thread stays joinable until joined, so a second Draw does nothing. Assigning over a
  // joinable std::thread would terminate the program.
  if (id == ID_DRAW && !drawer.joinable()) drawer = std::thread(DrawSquare);
}

MRESULT ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      hpsClient = GpiCreatePS(hab, WinOpenWindowDC(hwnd), nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
      return nullptr;
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      WinFillRect(hps, &update, CLR_DARKBLUE);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_INITMENU:
      // Opening the Demo submenu gives "menu 100".
      WinSetWindowText(hwndFrame, ("menu " + std::to_string(SHORT1FROMMP(mp1))).c_str());
      return nullptr;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return nullptr;
    case UM_DRAWN: WinSetWindowText(hwndFrame, "drawn"); return nullptr;
    case WM_CLOSE:
      if (drawer.joinable()) drawer.join();
      WinReleasePS(hpsClient);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main() {
  hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // The frame's menu, icon and accelerators are looked up by ID_RESOURCES during creation, so the
  // table must be in place first.
  PmSetResources(&RESOURCE_TABLE);
  WinRegisterClass(hab, "DEMO", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "DEMO", "", 0, NULLHANDLE, ID_RESOURCES,
                                 &hwndClient);
  WinSetWindowPos(hwndFrame, HWND_TOP, 50, 50, 560, 520, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // Covers a loop that ended without WM_CLOSE; destroying a joinable std::thread at exit would
  // terminate the program.
  if (drawer.joinable()) drawer.join();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
