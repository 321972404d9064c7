#pragma once
// What the window-layer tests share: the layer started once per test
// program, offscreen; a small set of resources of their own; a window class
// that records every message; and a watchdog, so that a loop that never ends
// fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/pm_testing.h"
#include "platform/pmgpi.h"
#include "platform/pmres.h"

namespace fixture {

inline HAB hab = NULLHANDLE;
inline HMQ hmq = NULLHANDLE;

// ---------------------------------------------------------------- Resources

constexpr USHORT ID_FRAME = 1;
constexpr USHORT ID_DIALOG = 500;

// Menu 1: two submenus and a plain action-bar item. IDM_UNLISTED is the
// command of an accelerator that no menu item has; IDM_MISSING names nothing.
constexpr USHORT IDM_FILE = 100, IDM_INIT = 101, IDM_START = 103, IDM_OPTION = 110, IDM_BIG = 112,
                 IDM_ABOUT = 120, IDM_UNLISTED = 150, IDM_MISSING = 999;
inline const MENUITEMDEF MENU_ITEMS[] = {
    {0, "~File", IDM_FILE, MIS_TEXT | MIS_SUBMENU},
    {1, "~Init\t^I", IDM_INIT, MIS_TEXT},
    {1, "~Start\t^S", IDM_START, MIS_TEXT},
    {1, "~Quit\t^Q", SC_CLOSE, MIS_SYSCOMMAND},
    {0, "~Option", IDM_OPTION, MIS_TEXT | MIS_SUBMENU},
    {1, "~Big\t^B", IDM_BIG, MIS_TEXT},
    {0, "About", IDM_ABOUT, MIS_TEXT},
};
inline const MENUDEF MENUS[] = {{ID_FRAME, MENU_ITEMS, std::size(MENU_ITEMS)}};

inline const ACCELDEF ACCELS[] = {
    {AF_CHAR | AF_CONTROL, 'F', IDM_FILE},  {AF_CHAR | AF_CONTROL, 'I', IDM_INIT},
    {AF_CHAR | AF_CONTROL, 'S', IDM_START}, {AF_CHAR | AF_CONTROL, 'Q', SC_CLOSE},
    {AF_CHAR | AF_CONTROL, 'B', IDM_BIG},   {AF_CHAR | AF_CONTROL, 'N', IDM_UNLISTED},
};
inline const ACCELTABLEDEF ACCEL_TABLES[] = {{ID_FRAME, ACCELS, std::size(ACCELS)}};

// Dialog 500: one control of every kind.
constexpr USHORT ID_LIST = 10, ID_CHECK = 11, ID_RADIO_A = 21, ID_RADIO_B = 22, ID_RADIO_C = 23,
                 ID_RADIO_D = 24, ID_ENTRY = 30, ID_READONLY = 31, ID_SCROLL = 40, ID_TITLE = 50;
inline const DLGITEMDEF DIALOG_ITEMS[] = {
    {WC_FRAME, ID_DIALOG, nullptr, 15, 5, 200, 170, FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS},
    {WC_STATIC, ID_TITLE, "Title", 10, 155, 80, 12, SS_TEXT | DT_CENTER | WS_GROUP | WS_VISIBLE},
    {WC_LISTBOX, ID_LIST, nullptr, 10, 20, 130, 130, WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, DID_OK, "OK", 6, 4, 28, 12, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, DID_CANCEL, "Cancel", 56, 4, 38, 12, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {WC_STATIC, DID_NONE, "First", 145, 120, 50, 50, SS_GROUPBOX | WS_GROUP | WS_VISIBLE},
    {WC_BUTTON, ID_RADIO_A, "A", 150, 150, 40, 12, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {WC_BUTTON, ID_RADIO_B, "B", 150, 135, 40, 12, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {WC_STATIC, DID_NONE, "Second", 145, 85, 50, 35, SS_GROUPBOX | WS_GROUP | WS_VISIBLE},
    {WC_BUTTON, ID_RADIO_C, "C", 150, 100, 40, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {WC_BUTTON, ID_RADIO_D, "D", 150, 88, 40, 12, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {WC_BUTTON, ID_CHECK, "Check", 150, 70, 40, 12, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {WC_ENTRYFIELD, ID_ENTRY, "", 160, 25, 30, 12, ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE},
    {WC_ENTRYFIELD, ID_READONLY, "", 160, 10, 30, 12,
     ES_RIGHT | ES_READONLY | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE},
    {WC_SCROLLBAR, ID_SCROLL, nullptr, 10, 160, 95, 6, SBS_HORZ | WS_VISIBLE},
};
inline const DLGTEMPLATEDEF DIALOGS[] = {{ID_DIALOG, DIALOG_ITEMS, std::size(DIALOG_ITEMS)}};

inline const ICONDEF ICONS[] = {{ID_FRAME, {"22222222222222222222222222222222"}}};

inline const RESOURCES RESOURCE_TABLE = {MENUS, 1, ACCEL_TABLES, 1, DIALOGS, 1, ICONS, 1};

// ---------------------------------------------------------------- A recording class

struct Message {
  HWND hwnd;
  USHORT msg;
  ULONG mp1;
  ULONG mp2;
};

// Every message that reached a window of class "TEST" or a recording dialog.
inline std::vector<Message> messages;

// What the test window does beyond recording; set by a test, reset per test.
inline void (*onMessage)(HWND, USHORT, MPARAM, MPARAM) = nullptr;

inline MRESULT RecordingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  messages.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (onMessage) onMessage(hwnd, msg, mp1, mp2);
  if (msg == WM_PAINT) {
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinFillRect(hps, &r, CLR_BLACK);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline MRESULT RecordingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  messages.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (onMessage) onMessage(hwnd, msg, mp1, mp2);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The messages of one kind, in order.
inline std::vector<Message> Only(USHORT msg) {
  std::vector<Message> found;
  for (const Message& m : messages)
    if (m.msg == msg) found.push_back(m);
  return found;
}

inline size_t IndexOf(USHORT msg) {
  for (size_t i = 0; i < messages.size(); ++i)
    if (messages[i].msg == msg) return i;
  return size_t(-1);
}

// ---------------------------------------------------------------- Watchdog

// Ends the test program when a test is still running after its time.
class Watchdog {
 public:
  explicit Watchdog(int seconds = 30)
      : thread_([this, seconds] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "watchdog: the test did not finish in %d s\n", seconds);
            std::_Exit(3);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// A fresh layer state for each test: no windows, an empty queue, the test
// resources, no hooks, nothing recorded.
class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    onMessage = nullptr;
    PmSetResources(&RESOURCE_TABLE);
    PmSetDialogHook(nullptr);
    PmSetMessageBoxHook(nullptr);
    WinRegisterClass(hab, "TEST", RecordingProc, CS_SIZEREDRAW, 16);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq);
    hmq = WinCreateMsgQueue(hab, 0);
    PmSetDialogHook(nullptr);
    PmSetMessageBoxHook(nullptr);
    onMessage = nullptr;
  }

  // A frame with every frame control and a client of class "TEST", placed
  // and shown.
  HWND MakeFrame(PHWND client, PCSZ title = "") {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                  FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TEST", title, 0, NULLHANDLE, ID_FRAME, client);
    WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    return frame;
  }
};

}  // namespace fixture
