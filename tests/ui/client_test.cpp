// The client window driven through its messages, on the program's own main
// window, with the compute thread behind it.

#include "ui/client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/world.h"
#include "quilby_version.h"
#include "tests/ui/main_window.h"
#include "tests/ui/status_lines.h"
#include "tests/ui/window_fixture.h"
#include "ui/front_end_state.h"
#include "ui/status.h"
#include "ui/viewport.h"

namespace {

const StatusInfo& Status() {
  return *static_cast<const StatusInfo*>(WinQueryWindowPtr(hwndStatus, QWL_USER));
}

SWP WindowPos(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

// The pels of the client above the status strip that are not the background.
int ClientPelsNotBackground() {
  const SWP client = WindowPos(hwndClient);
  return CountPelsOtherThan(hwndClient, 0, STATUS_HEIGHT, client.cx, client.cy, Rgb(backColour.load()))
      .others;
}

// Where the status line's text lies: a different line draws different pels.
std::vector<POINTL> BluePelsOfStatus() {
  const SWP status = WindowPos(hwndStatus);
  std::vector<POINTL> pels;
  for (LONG y = 0; y < status.cy; ++y)
    for (LONG x = 0; x < status.cx; ++x)
      if (PmQueryPel(hwndStatus, x, y) == Rgb(CLR_BLUE)) pels.push_back({x, y});
  return pels;
}

bool SamePels(const std::vector<POINTL>& a, const std::vector<POINTL>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const POINTL& p, const POINTL& q) { return p.x == q.x && p.y == q.y; });
}

bool CellShows(int x, int y) {
  const POINTL pel = CellPel(x, y);
  return PmQueryPel(hwndClient, pel.x, pel.y) == Rgb(foreColour.load());
}

// A block (a still life) and a blinker, far apart.
const std::vector<std::pair<int, int>> STILL_AND_BLINKER = {{100, 100}, {101, 100}, {100, 101}, {101, 101},
                                                            {200, 150}, {201, 150}, {202, 150}};

TEST(ClientStartup, FirstPaintShowsTheBackgroundAndAnEmptyStatus) {
  const StartupSnapshot& shot = EnsureMainWindow();
  EXPECT_EQ(shot.clientPelsNotBackground, 0);
  EXPECT_EQ(shot.statusCellCount, 0);
  EXPECT_EQ(shot.statusGeneration, 0);
  EXPECT_GT(shot.statusBluePels, 0) << "the status line was not drawn";
  EXPECT_EQ(StatusLine(StatusInfo{8, 0, 0}), "CELL : 0     TIME : 0     QUILBY " QUILBY_VERSION);
}

TEST(ClientStartup, FrameIsPlacedAndTitledAsTheProgram) {
  EnsureMainWindow();
  const SWP frame = WindowPos(hwndFrame);
  EXPECT_EQ(frame.x, 50);
  EXPECT_EQ(frame.y, 50);
  EXPECT_EQ(frame.cx, 560);
  EXPECT_EQ(frame.cy, 520);
  char title[64] = {};
  WinQueryWindowText(hwndFrame, sizeof title, title);
  EXPECT_STREQ(title, "QUILBY");
  EXPECT_NE(hwndHScroll, NULLHANDLE);
  EXPECT_NE(hwndVScroll, NULLHANDLE);
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(worldReady, 0) << "only a placed figure sets it";
}

TEST(ClientPaint, WhileStoppedDrawsEveryLiveCellAndKeepsTheRedrawRequest) {
  ResetWorld(STILL_AND_BLINKER);
  for (const auto& [x, y] : STILL_AND_BLINKER) EXPECT_TRUE(CellShows(x, y)) << x << "," << y;
  EXPECT_EQ(ClientPelsNotBackground(), static_cast<int>(STILL_AND_BLINKER.size()));
  EXPECT_EQ(Status().cellCount, STILL_AND_BLINKER.size());
  EXPECT_EQ(repaintPending.load(), 1);
}

TEST(ClientPaint, WhileRunningTheComputeThreadDrawsTheCellsAgain) {
  ResetWorld({{100, 100}, {101, 100}, {100, 101}, {101, 101}});
  StartRun();
  // The status every eighth generation tells the window thread how far the
  // run has come.
  ASSERT_TRUE(DispatchUntil([] { return Status().generation >= 16; }));
  // Paint a pel the world does not hold: a full repaint must clear it.
  DrawCell(300, 300, foreColour.load());
  WinInvalidateRect(hwndClient, nullptr, FALSE);
  ASSERT_TRUE(
      DispatchUntil([] { return !CellShows(300, 300) && CellShows(100, 100) && CellShows(101, 101); }));
  StopRun();
  WaitUntilParked();
  EXPECT_EQ(ClientPelsNotBackground(), 4);
}

// Stopped after a generation that is no multiple of 8, the status line shows
// the last multiple; the window being uncovered or restored then repaints it
// through the client's own paint: every cell again, the exact generation.
TEST(ClientPaint, AnExposureAfterAStopRedrawsEveryCellAndTheExactGeneration) {
  ResetWorld(STILL_AND_BLINKER);
  do {
    StartRun();
    const std::int32_t from = Status().generation;
    ASSERT_TRUE(DispatchUntil([from] { return Status().generation >= from + 16; }));
    StopRun();
    WaitUntilParked();
    Settle();
  } while (world.generation % 8 == 0);
  ASSERT_NE(static_cast<std::uint32_t>(Status().generation), world.generation);
  // A cell whose pel was lost while the window was hidden.
  DrawCell(100, 100, backColour.load());
  ASSERT_TRUE(PmExposeWindow(hwndFrame, nullptr));
  Settle();
  EXPECT_EQ(static_cast<std::uint32_t>(Status().generation), world.generation);
  EXPECT_TRUE(CellShows(100, 100));
  EXPECT_EQ(ClientPelsNotBackground(), static_cast<int>(STILL_AND_BLINKER.size()));
}

TEST(ClientSize, LaysTheStatusWindowAlongTheBottomAndKeepsTheOffsets) {
  ResetWorld({});
  const SWP atStart = WindowPos(hwndClient);
  viewState.hPos = 7;
  viewState.vPos = 5;
  // What the frame sends when the user resizes it.
  struct Size {
    LONG cx, cy;
  };
  for (const Size size : {Size{400, 300}, Size{700, 620}, Size{atStart.cx, atStart.cy}}) {
    WinSendMsg(hwndClient, WM_SIZE, 0,
               MPFROM2SHORT(static_cast<USHORT>(size.cx), static_cast<USHORT>(size.cy)));
    Settle();
    const SWP status = WindowPos(hwndStatus);
    EXPECT_EQ(viewState.clientCx, size.cx);
    EXPECT_EQ(viewState.clientCy, size.cy);
    EXPECT_EQ(status.x, 0);
    EXPECT_EQ(status.y, 0);
    EXPECT_EQ(status.cx, size.cx);
    EXPECT_EQ(status.cy, 24);
    EXPECT_EQ(viewState.hPos, 7);
    EXPECT_EQ(viewState.vPos, 5);
  }
  viewState.hPos = 0;
  viewState.vPos = 0;
}

TEST(ClientSize, ResizingTheFrameWidensTheClientAndItsStatusWindow) {
  ResetWorld({});
  const SWP before = WindowPos(hwndClient);
  WinSetWindowPos(hwndFrame, HWND_TOP, 50, 50, 700, 640, SWP_SIZE | SWP_MOVE);
  Settle();
  const SWP client = WindowPos(hwndClient);
  EXPECT_EQ(client.cx, before.cx + 140);
  EXPECT_EQ(client.cy, before.cy + 120);
  EXPECT_EQ(viewState.clientCx, client.cx);
  EXPECT_EQ(viewState.clientCy, client.cy);
  EXPECT_EQ(WindowPos(hwndStatus).cx, client.cx);
  EXPECT_EQ(WindowPos(hwndStatus).y, 0);
  EXPECT_EQ(ClientPelsNotBackground(), 0) << "the grown client was not painted";
  WinSetWindowPos(hwndFrame, HWND_TOP, 50, 50, 560, 520, SWP_SIZE | SWP_MOVE);
  Settle();
  EXPECT_EQ(WindowPos(hwndClient).cx, before.cx);
}

TEST(ClientSize, TheFramesPlacementSizesTheClientAboveItsScrollBars) {
  EnsureMainWindow();
  const SWP client = WindowPos(hwndClient);
  EXPECT_EQ(viewState.clientCx, client.cx);
  EXPECT_EQ(viewState.clientCy, client.cy);
  EXPECT_GT(client.cx, 500);
  EXPECT_LT(client.cx, 560);
  EXPECT_GT(client.cy, 400);
  EXPECT_LT(client.cy, 520);
  EXPECT_EQ(WindowPos(hwndStatus).cx, client.cx);
}

TEST(ClientStatus, UmStatusReachesTheStatusLine) {
  ResetWorld({});
  std::vector<POINTL> shown = BluePelsOfStatus();
  for (const StatusLineCase& c : STATUS_LINES) {
    WinPostMsg(hwndClient, UM_STATUS, MPFROMLONG(c.count), MPFROMLONG(c.generation));
    Settle();
    EXPECT_EQ(StatusLine(Status()), c.line);
    const std::vector<POINTL> now = BluePelsOfStatus();
    EXPECT_FALSE(SamePels(now, shown)) << "the status window was not repainted for " << c.line;
    shown = now;
  }
}

// The recorder of the message box: what it saw when the box would show.
struct Box {
  HWND owner;
  std::string text;
  std::string caption;
  int runningAtBox;
};
std::vector<Box> boxes;

USHORT RecordBox(HWND owner, PCSZ text, PCSZ caption, USHORT, USHORT) {
  boxes.push_back({owner, text, caption, running.load()});
  return MBID_OK;
}

TEST(ClientOverflow, StopsTheRunBeforeTheBoxAndRepaintsAfterIt) {
  ResetWorld({});
  StartRun();
  // A pel the empty world does not hold, as a lost generation would leave it.
  DrawCell(250, 200, foreColour.load());
  boxes.clear();
  PmSetMessageBoxHook(RecordBox);
  WinPostMsg(hwndClient, UM_OVERFLOW, 0, 0);
  Settle();
  PmSetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, hwndClient);
  EXPECT_EQ(boxes[0].text, "Too Many Cells. Program Stopped.");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].runningAtBox, 0);
  EXPECT_EQ(running.load(), 0);
  EXPECT_FALSE(CellShows(250, 200)) << "the client was not repainted after the box";
}

TEST(ClientOverflow, ARealOverflowStopsTheRunAndShowsTheEmptyWorld) {
  // Long horizontal lines four rows apart: each keeps its inner cells and
  // gives birth above and below them, so the next generation needs about
  // three times the 3984 slots of this one.
  std::vector<std::pair<int, int>> soup;
  for (int y = 20; y < 52; y += 4)
    for (int x = 2; x < 500; ++x) soup.push_back({x, y});
  ResetWorld(soup);
  boxes.clear();
  PmSetMessageBoxHook(RecordBox);
  StartRun();
  ASSERT_TRUE(DispatchUntil([] { return !boxes.empty(); }));
  PmSetMessageBoxHook(nullptr);
  WaitUntilParked();
  Settle();
  EXPECT_EQ(boxes[0].runningAtBox, 0);
  EXPECT_EQ(CurrentCount(), 0u);
  EXPECT_EQ(ClientPelsNotBackground(), 0);
  EXPECT_EQ(Status().cellCount, 0);
}

}  // namespace
