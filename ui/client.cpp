#include "ui/client.h"

#include <algorithm>
#include <cstdio>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/world.h"
#include "resources/program.h"
#include "ui/commands.h"
#include "ui/front_end_state.h"
#include "ui/message_box.h"
#include "ui/status.h"
#include "ui/viewport.h"

const EngineOutput frontEndOutput = {DrawCell, PostOverflow, PostStatus, DrawCells};

namespace {

constexpr ULONG FRAME_FLAGS = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                              FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST | FCF_ICON |
                              FCF_ACCELTABLE;
static_assert(FRAME_FLAGS == 0xC8FF);

// The cell colours (entries 1..6) and the background colours (7..12) that the
// Colour dialog offers; entry 0 is never used.
constexpr LONG COLOURS[13] = {
    0,         CLR_BLACK,  CLR_YELLOW, CLR_CYAN,     CLR_RED,   CLR_WHITE,    CLR_PALEGRAY,  // cells
    CLR_BLACK, CLR_YELLOW, CLR_BLUE,   CLR_DARKPINK, CLR_WHITE, CLR_DARKGRAY,                // background
};

constexpr char OVERFLOW_TEXT[] = "Too Many Cells. Program Stopped.";
constexpr char WORLD_NAME[] = "world, 510 by 446 cells";

// Set by WM_CLOSE: the presentation space is released and the compute thread
// parked, so nothing may be drawn any more, and the messages still queued for
// the client before the loop ends (a key pressed just after Ctrl+Q, a status
// from the last generation) are let go: no command runs, no box shows.
bool closed;

// ---------------------------------------------------------------- Creation

MRESULT CreateClient(HWND hwnd) {
  worldReady = 0;
  closed = false;
  CreateComputeThread();
  hpsClient = CreateWindowPS(hwnd);
  SetViewTransform(1, 1, 0, 0);
  GpiSetBackColor(hpsClient, CLR_BLACK);
  WinRegisterClass(hab, statusClass, StatusWndProc, CS_SIZEREDRAW, 16);
  hwndStatus = WinCreateWindow(hwnd, statusClass, "", WS_VISIBLE, 0, 0, 510, STATUS_HEIGHT, hwnd, HWND_TOP, 1,
                               nullptr, nullptr);
  // A screen reader learns what the window shows by its name; the status
  // line gives the description (PaintStatus).
  PmSetWindowRole(hwnd, PMROLE_PICTURE);
  WinSetWindowText(hwnd, WORLD_NAME);
  const HWND frame = WinQueryWindow(hwnd, QW_PARENT, FALSE);
  hwndHScroll = WinWindowFromID(frame, FID_HORZSCROLL);
  hwndVScroll = WinWindowFromID(frame, FID_VERTSCROLL);
  return 0;
}

// ---------------------------------------------------------------- Size and paint

MRESULT SizeClient(HWND hwnd, MPARAM mp2) {
  viewState.clientCx = SHORT1FROMMP(mp2);
  viewState.clientCy = SHORT2FROMMP(mp2);
  UpdateScrollBars();
  WinSetWindowPos(hwndStatus, HWND_TOP, 0, 0, viewState.clientCx, STATUS_HEIGHT,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// While the simulation runs only the background is painted here: the compute
// thread sees repaintPending and draws every cell at the top of its next
// generation. While it is stopped the cells are drawn here, once the compute
// thread has finished the generation it may still be in.
MRESULT PaintClient(HWND hwnd) {
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!closed) {
    WinFillRect(hps, &update, backColour.load());
    if (running.load() == 0) {
      WaitUntilParked();
      RedrawAll();
    }
  }
  WinEndPaint(hps);
  repaintPending.store(1);
  return 0;
}

// ---------------------------------------------------------------- Keys

// The keys that move around the world are the scroll bars' own steps, told
// to the client as the bars tell it: the arrows a line, Page Up and Page Down
// a page, Home and End the world's left and right ends, Ctrl+Home and
// Ctrl+End its top and bottom (the vertical bar's top is the world's top).
enum class Slider { Current, Start, End };
struct ScrollKey {
  USHORT vkey;
  bool ctrl;
  USHORT msg;
  USHORT code;
  Slider slider;
};
constexpr ScrollKey SCROLL_KEYS[] = {
    {VK_LEFT, false, WM_HSCROLL, SB_LINELEFT, Slider::Current},
    {VK_RIGHT, false, WM_HSCROLL, SB_LINERIGHT, Slider::Current},
    {VK_UP, false, WM_VSCROLL, SB_LINEUP, Slider::Current},
    {VK_DOWN, false, WM_VSCROLL, SB_LINEDOWN, Slider::Current},
    {VK_PAGEUP, false, WM_VSCROLL, SB_PAGEUP, Slider::Current},
    {VK_PAGEDOWN, false, WM_VSCROLL, SB_PAGEDOWN, Slider::Current},
    {VK_HOME, false, WM_HSCROLL, SB_SLIDERPOSITION, Slider::Start},
    {VK_END, false, WM_HSCROLL, SB_SLIDERPOSITION, Slider::End},
    {VK_HOME, true, WM_VSCROLL, SB_SLIDERPOSITION, Slider::Start},
    {VK_END, true, WM_VSCROLL, SB_SLIDERPOSITION, Slider::End},
};

MRESULT KeyClient(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  const USHORT vkey = SHORT2FROMMP(mp2);
  if (closed || !(flags & KC_VIRTUALKEY)) return 0;
  const ViewState& v = viewState;
  for (const ScrollKey& key : SCROLL_KEYS) {
    if (key.vkey != vkey || key.ctrl != bool(flags & KC_CTRL)) continue;
    const bool across = key.msg == WM_HSCROLL;
    const SHORT current = across ? v.hPos : SHORT(v.vMax - v.vPos);
    const SHORT slider = key.slider == Slider::Start ? 0
                         : key.slider == Slider::End ? (across ? v.hMax : v.vMax)
                                                     : current;
    WinSendMsg(hwnd, key.msg, MPFROMSHORT(across ? FID_HORZSCROLL : FID_VERTSCROLL),
               MPFROM2SHORT(USHORT(slider), key.code));
    return 0;
  }
  return 0;
}

// ---------------------------------------------------------------- Private messages

MRESULT ForwardStatus(MPARAM mp1, MPARAM mp2) {
  if (closed) return 0;
  WinSendMsg(hwndStatus, UM_SETINFO, mp1, mp2);
  WinInvalidateRect(hwndStatus, nullptr, FALSE);
  return 0;
}

// The step has already emptied the world; once the box is dismissed the client
// is repainted so that the screen no longer shows the cells of the lost
// generation.
MRESULT ReportOverflow(HWND hwnd) {
  if (closed) return 0;
  StopRun();
  ShowMessageBox(hwnd, "", OVERFLOW_TEXT);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// ---------------------------------------------------------------- Close

// The compute thread is parked before the presentation space goes, so that it
// never draws into a released surface; a second close request finds both done.
MRESULT CloseClient(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!closed) {
    closed = true;
    ParkComputeThread();
    WinReleasePS(hpsClient);
    // The handle may come back for another presentation space; nothing of
    // the client may reach that one through it.
    hpsClient = NULLHANDLE;
  }
  return WinDefWindowProc(hwnd, WM_CLOSE, mp1, mp2);
}

}  // namespace

// ---------------------------------------------------------------- Engine output

void PostOverflow() { WinPostMsg(hwndClient, UM_OVERFLOW, 0, 0); }

void PostStatus(std::uint32_t count, std::uint32_t generation) {
  WinPostMsg(hwndClient, UM_STATUS, MPFROMLONG(count), MPFROMLONG(generation));
}

// ---------------------------------------------------------------- Start-up

void InitDefaults() {
  std::copy_n("LIFE", 5, clientClass);
  std::copy_n("INFO", 5, statusClass);
  frameFlags = FRAME_FLAGS;
  StoreSettings(DEFAULT_SETTINGS);
  std::copy_n(COLOURS, 13, colourTable);
  foreColour.store(colourTable[5]);
  backColour.store(colourTable[7]);
  viewState = ViewState{};
  viewState.cellSize = 1;
  repaintPending.store(1);
  engineOutput = frontEndOutput;
  AllocateWorld();
}

HPS CreateWindowPS(HWND hwnd) {
  const HDC hdc = WinOpenWindowDC(hwnd);
  SIZEL page{0, 0};
  return GpiCreatePS(hab, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

void CreateMainWindow() {
  PmSetResources(&programResources);
  WinRegisterClass(hab, clientClass, ClientWindowProc, CS_SIZEREDRAW, 0);
  ULONG flags = frameFlags;
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_CLIPCHILDREN, &flags, clientClass, "", 0,
                                 NULLHANDLE, 1, &hwndClient);
  WinSetWindowPos(hwndFrame, HWND_TOP, 50, 50, 560, 520, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void ShutDown() {
  EndComputeThread();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  hmq = NULLHANDLE;
  hab = NULLHANDLE;
  FreeWorld();
}

void LoseDisplay(PCSZ why) {
  ParkComputeThread();
  std::fprintf(stderr, "quilby: %s\n", why);
}

// ---------------------------------------------------------------- The window procedure

MRESULT ClientWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return CreateClient(hwnd);
    case WM_SIZE: return SizeClient(hwnd, mp2);
    case WM_PAINT: return PaintClient(hwnd);
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    case WM_COMMAND:
      if (!closed) DoCommand(SHORT1FROMMP(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_INITMENU:
      if (!closed) UpdateMenu(SHORT1FROMMP(mp1), HWNDFROMMP(mp2));
      return 0;
    case WM_HSCROLL: ScrollHorizontal(SHORT2FROMMP(mp2), SHORT1FROMMP(mp2)); return 0;
    case WM_VSCROLL: ScrollVertical(SHORT2FROMMP(mp2), SHORT1FROMMP(mp2)); return 0;
    case WM_CHAR: return KeyClient(hwnd, mp1, mp2);
    case UM_STATUS: return ForwardStatus(mp1, mp2);
    case UM_OVERFLOW: return ReportOverflow(hwnd);
    case WM_CLOSE: return CloseClient(hwnd, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
