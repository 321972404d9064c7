// The viewport on the program's own main window: the mapping, the scroll bars
// and the zoom, checked on the client's pels and the bars' own state.

#include "ui/viewport.h"

#include <gtest/gtest.h>

#include "control/compute.h"
#include "engine/step.h"
#include "engine/world.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/front_end_state.h"

namespace {

struct Bar {
  SHORT position;
  SHORT first;
  SHORT last;
};

Bar QueryBar(HWND bar) {
  const ULONG range = LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0));
  return {static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0))),
          static_cast<SHORT>(range & 0xFFFF), static_cast<SHORT>(range >> 16)};
}

void SendScroll(USHORT msg, USHORT command, SHORT slider = 0) {
  WinSendMsg(hwndClient, msg, MPFROMSHORT(msg == WM_HSCROLL ? FID_HORZSCROLL : FID_VERTSCROLL),
             MPFROM2SHORT(static_cast<USHORT>(slider), command));
  Settle();
}

// The client as the frame leaves it at start-up: 546 x 487 pels here, room
// for the whole world at cell size 1.
SWP ClientAtStart() {
  static const SWP client = [] {
    SWP swp{};
    WinQueryWindowPos(hwndClient, &swp);
    return swp;
  }();
  return client;
}

// Tells the client it has a new size, as the frame does when it is resized.
// The pels stay those of the client's real size.
void SizeClient(LONG cx, LONG cy) {
  WinSendMsg(hwndClient, WM_SIZE, 0, MPFROM2SHORT(static_cast<USHORT>(cx), static_cast<USHORT>(cy)));
  Settle();
}

void SizeClientAsAtStart() { SizeClient(ClientAtStart().cx, ClientAtStart().cy); }

void ZoomTo(int size) {
  while (viewState.cellSize < size) ChangeCellSize(1);
  while (viewState.cellSize > size) ChangeCellSize(0);
  Settle();
}

ULONG PelAt(POINTL p) { return PmQueryPel(hwndClient, p.x, p.y); }

class Viewport : public testing::Test {
 protected:
  void SetUp() override {
    ResetWorld({{100, 100}});
    ASSERT_GE(ClientAtStart().cx, 510 + 3 * 10);
    ASSERT_GE(ClientAtStart().cy, 470 + 3 * 5);
    SizeClientAsAtStart();
  }
  void TearDown() override { SizeClientAsAtStart(); }
};

TEST_F(Viewport, MapsWorldPointsToPelsAboveTheStatusStrip) {
  struct Case {
    int cellSize;
    int x, y;
    LONG pelX, pelY;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 24}, {1, 200, 200, 200, 224}, {2, 255, 223, 510, 470}, {3, 100, 50, 300, 174}};
  for (const Case& c : cases) {
    ZoomTo(c.cellSize);
    DrawCell(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y), CLR_RED);
    EXPECT_EQ(PmQueryPel(hwndClient, c.pelX, c.pelY), Rgb(CLR_RED)) << "cell size " << c.cellSize;
  }
}

TEST_F(Viewport, ACellIsOnePelWhateverItsSize) {
  for (int size = 1; size <= 3; ++size) {
    ZoomTo(size);
    const POINTL p = CellPel(100, 100);
    EXPECT_EQ(PelAt(p), Rgb(CLR_WHITE));
    const PelCount around =
        CountPelsOtherThan(hwndClient, p.x - 3, p.y - 3, p.x + 4, p.y + 4, Rgb(CLR_BLACK));
    EXPECT_EQ(around.others, 1) << "cell size " << size;
    // A death drawn in the background colour restores that one pel.
    DrawCell(100, 100, backColour.load());
    EXPECT_EQ(PelAt(p), Rgb(CLR_BLACK));
  }
}

// A generation's draws handed over at once set the pels DrawCell would, also
// when there are more of them than one hold of the surface takes.
TEST_F(Viewport, DrawCellsSetsThePelsOfDrawCell) {
  ZoomTo(2);
  SendScroll(WM_HSCROLL, SB_LINERIGHT);
  std::vector<CellDraw> draws;
  for (std::uint16_t i = 0; i < 700; ++i)
    draws.push_back({static_cast<std::uint16_t>(20 + i % 35), static_cast<std::uint16_t>(30 + i / 35),
                     i % 3 == 0   ? CLR_RED
                     : i % 3 == 1 ? CLR_YELLOW
                                  : CLR_BLACK});
  DrawCells(draws.data(), static_cast<std::uint32_t>(draws.size()));
  for (const CellDraw& d : draws) {
    ASSERT_EQ(PelAt(CellPel(d.x, d.y)), Rgb(d.colour)) << d.x << ", " << d.y;
    DrawCell(d.x, d.y, CLR_GREEN);
    ASSERT_EQ(PelAt(CellPel(d.x, d.y)), Rgb(CLR_GREEN)) << d.x << ", " << d.y;
  }
  // Nothing between the cells: one pel each whatever the cell size.
  const POINTL corner = CellPel(20, 30);
  EXPECT_EQ(
      CountPelsOtherThan(hwndClient, corner.x, corner.y, corner.x + 70, corner.y + 40, Rgb(CLR_BLACK)).others,
      700);
}

TEST_F(Viewport, BarsShowTheRangesAndTheInvertedVerticalPosition) {
  ZoomTo(2);
  const Bar h = QueryBar(hwndHScroll);
  const Bar v = QueryBar(hwndVScroll);
  EXPECT_EQ(viewState.hMax, 2 * 510 - viewState.clientCx);
  EXPECT_EQ(viewState.vMax, 2 * 446 - (viewState.clientCy - 24));
  EXPECT_EQ(h.first, 0);
  EXPECT_EQ(h.last, viewState.hMax);
  EXPECT_EQ(h.position, 0);
  EXPECT_EQ(v.first, 0);
  EXPECT_EQ(v.last, viewState.vMax);
  EXPECT_EQ(v.position, viewState.vMax) << "vPos 0 is the bottom end of the vertical bar";
}

TEST_F(Viewport, WithRoomForTheWholeWorldNoNotificationMovesTheView) {
  ASSERT_GE(viewState.clientCx, 510);
  ASSERT_GE(viewState.clientCy, 470);
  EXPECT_EQ(viewState.hMax, 0);
  EXPECT_EQ(viewState.vMax, 0);
  EXPECT_EQ(QueryBar(hwndHScroll).last, 0);
  EXPECT_EQ(QueryBar(hwndVScroll).last, 0);
  for (USHORT command : {SB_LINERIGHT, SB_PAGERIGHT, SB_LINELEFT, SB_SLIDERPOSITION}) {
    SendScroll(WM_HSCROLL, command, 40);
    SendScroll(WM_VSCROLL, command, 40);
    EXPECT_EQ(viewState.hPos, 0);
    EXPECT_EQ(viewState.vPos, 0);
  }
}

TEST_F(Viewport, LineAndPageStepsAreOneAndTenCells) {
  struct Case {
    USHORT msg;
    USHORT command;
    int cellsRight;  // hPos change in cells
    int cellsUp;     // vPos change in cells
  };
  const Case cases[] = {
      {WM_HSCROLL, SB_LINERIGHT, 1, 0},  {WM_HSCROLL, SB_PAGERIGHT, 10, 0}, {WM_HSCROLL, SB_LINELEFT, -1, 0},
      {WM_HSCROLL, SB_PAGELEFT, -10, 0}, {WM_VSCROLL, SB_LINEUP, 0, 1},     {WM_VSCROLL, SB_PAGEUP, 0, 10},
      {WM_VSCROLL, SB_LINEDOWN, 0, -1},  {WM_VSCROLL, SB_PAGEDOWN, 0, -10},
  };
  SizeClient(300, 250);  // room to scroll at every cell size
  for (int size = 1; size <= 3; ++size) {
    ZoomTo(size);
    for (const Case& c : cases) {
      viewState.hPos = 100;
      viewState.vPos = 40;
      SendScroll(c.msg, c.command);
      EXPECT_EQ(viewState.hPos, 100 + c.cellsRight * size) << "size " << size << " command " << c.command;
      EXPECT_EQ(viewState.vPos, 40 + c.cellsUp * size) << "size " << size << " command " << c.command;
    }
  }
}

// The keys the frame reports as WM_CHAR move the view as the bars' own steps:
// the arrows a line, Page Up and Down a page, Home and End to the left and
// right ends, Ctrl+Home and Ctrl+End to the top and the bottom.
TEST_F(Viewport, KeysMoveTheViewAsTheScrollBarsSteps) {
  struct Case {
    USHORT flags, vkey;
    SHORT hPos, vPos;  // from 100, 40 at cell size 2; -1: the maximum
  };
  const Case cases[] = {
      {KC_VIRTUALKEY, VK_LEFT, 98, 40},
      {KC_VIRTUALKEY, VK_RIGHT, 102, 40},
      {KC_VIRTUALKEY | KC_SHIFT, VK_RIGHT, 102, 40},
      {KC_VIRTUALKEY, VK_UP, 100, 42},
      {KC_VIRTUALKEY, VK_DOWN, 100, 38},
      {KC_VIRTUALKEY, VK_PAGEUP, 100, 60},
      {KC_VIRTUALKEY, VK_PAGEDOWN, 100, 20},
      {KC_VIRTUALKEY, VK_HOME, 0, 40},
      {KC_VIRTUALKEY, VK_END, -1, 40},
      {KC_VIRTUALKEY | KC_CTRL, VK_HOME, 100, -1},
      {KC_VIRTUALKEY | KC_CTRL, VK_END, 100, 0},
      {KC_VIRTUALKEY | KC_CTRL, VK_LEFT, 100, 40},
      {0, VK_LEFT, 100, 40},
  };
  SizeClient(300, 250);
  ZoomTo(2);
  for (const Case& c : cases) {
    viewState.hPos = 100;
    viewState.vPos = 40;
    WinSendMsg(hwndClient, WM_CHAR, MPFROMSHORT(c.flags), MPFROM2SHORT(0, c.vkey));
    Settle();
    EXPECT_EQ(viewState.hPos, c.hPos < 0 ? viewState.hMax : c.hPos)
        << "flags " << c.flags << " key " << c.vkey;
    EXPECT_EQ(viewState.vPos, c.vPos < 0 ? viewState.vMax : c.vPos)
        << "flags " << c.flags << " key " << c.vkey;
  }
  // The bars follow: the vertical one at its top end shows the world's top.
  WinSendMsg(hwndClient, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY | KC_CTRL), MPFROM2SHORT(0, VK_HOME));
  Settle();
  EXPECT_EQ(QueryBar(hwndVScroll).position, 0);
  WinSendMsg(hwndClient, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_END));
  Settle();
  EXPECT_EQ(QueryBar(hwndHScroll).position, viewState.hMax);
}

TEST_F(Viewport, LineUpMovesTheWorldDownAndTheSliderUp) {
  ZoomTo(2);
  const POINTL before = CellPel(100, 100);
  const SHORT barBefore = QueryBar(hwndVScroll).position;
  SendScroll(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(viewState.vPos, 2);
  EXPECT_EQ(QueryBar(hwndVScroll).position, barBefore - 2);
  const POINTL after = CellPel(100, 100);
  EXPECT_EQ(after.y, before.y - 2);
  EXPECT_EQ(PelAt(after), Rgb(CLR_WHITE));
  EXPECT_EQ(PelAt(before), Rgb(CLR_BLACK));
}

TEST_F(Viewport, OffsetsAreClampedToTheBarsRange) {
  ZoomTo(2);
  SendScroll(WM_HSCROLL, SB_PAGELEFT);
  EXPECT_EQ(viewState.hPos, 0);
  SendScroll(WM_HSCROLL, SB_SLIDERPOSITION, 30000);
  EXPECT_EQ(viewState.hPos, viewState.hMax);
  EXPECT_EQ(QueryBar(hwndHScroll).position, viewState.hMax);
  // The vertical slider released at its bottom end: the world's bottom row
  // sits just above the status strip.
  SendScroll(WM_VSCROLL, SB_SLIDERPOSITION, viewState.vMax);
  EXPECT_EQ(viewState.vPos, 0);
  SendScroll(WM_VSCROLL, SB_SLIDERPOSITION, 0);
  EXPECT_EQ(viewState.vPos, viewState.vMax);
  EXPECT_EQ(QueryBar(hwndVScroll).position, 0);
}

TEST_F(Viewport, TrackingMovesNothingButStillRepaints) {
  ZoomTo(2);
  viewState.hPos = 40;
  SendScroll(WM_HSCROLL, SB_LINERIGHT);
  DrawCell(150, 150, CLR_RED);  // a stray pel that a repaint clears
  const POINTL stray = CellPel(150, 150);
  SendScroll(WM_HSCROLL, SB_SLIDERTRACK, 500);
  EXPECT_EQ(viewState.hPos, 42);
  SendScroll(WM_HSCROLL, SB_ENDSCROLL, 500);
  EXPECT_EQ(viewState.hPos, 42);
  EXPECT_EQ(PelAt(stray), Rgb(CLR_BLACK));
}

TEST_F(Viewport, ShrinkingAtTheFarRightKeepsTheOffsetUntilTheNextNotification) {
  ZoomTo(3);
  SendScroll(WM_HSCROLL, SB_SLIDERPOSITION, viewState.hMax);
  const SHORT farRight = viewState.hPos;
  ASSERT_EQ(farRight, 3 * 510 - viewState.clientCx);
  ZoomTo(2);
  EXPECT_EQ(viewState.hPos, farRight) << "the offset stays in pels";
  EXPECT_EQ(viewState.hMax, 2 * 510 - viewState.clientCx);
  // The view starts beyond the world's right end at cell size 2: only the
  // background shows there.
  const LONG worldEnd = CellPel(510, 200).x;
  EXPECT_GT(worldEnd, 0);
  EXPECT_EQ(
      CountPelsOtherThan(hwndClient, worldEnd + 1, 24, ClientAtStart().cx, ClientAtStart().cy, Rgb(CLR_BLACK))
          .others,
      0);
  SendScroll(WM_HSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(viewState.hPos, viewState.hMax);
}

TEST_F(Viewport, ResizingKeepsTheOffsetsAndTheNextStepClamps) {
  ZoomTo(2);
  SendScroll(WM_HSCROLL, SB_SLIDERPOSITION, viewState.hMax);
  SendScroll(WM_VSCROLL, SB_SLIDERPOSITION, 0);
  const SHORT hPos = viewState.hPos;
  const SHORT vPos = viewState.vPos;
  SizeClient(700, 620);
  EXPECT_EQ(viewState.hPos, hPos);
  EXPECT_EQ(viewState.vPos, vPos);
  ASSERT_LT(viewState.hMax, hPos);
  SendScroll(WM_HSCROLL, SB_LINELEFT);
  EXPECT_EQ(viewState.hPos, viewState.hMax);
  SendScroll(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(viewState.vPos, viewState.vMax);
}

TEST_F(Viewport, ScrollingRedrawsTheLiveCellsAtTheirNewPlaces) {
  ResetWorld({{100, 60}, {101, 60}, {100, 61}, {101, 61}});
  ZoomTo(3);
  SendScroll(WM_HSCROLL, SB_PAGERIGHT);
  SendScroll(WM_VSCROLL, SB_PAGEUP);
  for (const auto& [x, y] : {std::pair{100, 60}, {101, 60}, {100, 61}, {101, 61}})
    EXPECT_EQ(PelAt(CellPel(x, y)), Rgb(CLR_WHITE)) << x << "," << y;
  SWP client;
  WinQueryWindowPos(hwndClient, &client);
  EXPECT_EQ(CountPelsOtherThan(hwndClient, 0, 24, client.cx, client.cy, Rgb(CLR_BLACK)).others, 4);
}

}  // namespace
