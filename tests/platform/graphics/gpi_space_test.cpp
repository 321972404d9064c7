// Presentation spaces: the view matrix and the pels that moves and lines
// set, colours, painting calls, released spaces, and a drawing thread that
// never waits for the screen.

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/graphics/refresh.h"
#include "platform/graphics/surface.h"
#include "platform/table/pm_table.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

class GpiTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    MakeFrame(&client);
    PmDispatchPending();
    SWP swp;
    WinQueryWindowPos(client, &swp);
    cx = swp.cx, cy = swp.cy;
    hps = GpiCreatePS(hab, WinOpenWindowDC(client), nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, NULLHANDLE);
  }

  void SetView(SHORT scale, SHORT shiftX, SHORT shiftY) {
    MATRIXLF m{};
    m.fxM11 = MAKEFIXED(scale, 0);
    m.fxM22 = MAKEFIXED(scale, 0);
    m.lM31 = shiftX;
    m.lM32 = LONG(shiftY) + 24;
    m.lM33 = 1;
    ASSERT_TRUE(GpiSetDefaultViewMatrix(hps, 9, &m, TRANSFORM_REPLACE));
  }

  std::vector<ULONG> Pels() {
    std::vector<ULONG> all;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) all.push_back(PmQueryPel(client, x, y));
    return all;
  }

  // The pels that differ between two pictures, as (x, y).
  std::vector<POINTL> Changed(const std::vector<ULONG>& before, const std::vector<ULONG>& after) {
    std::vector<POINTL> changed;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) changed.push_back(POINTL{LONG(i % cx), LONG(i / cx)});
    return changed;
  }

  // The pels of [x0, x1) x [y0, y1) that are not rgb.
  int CountOther(LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
    int others = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) others += PmQueryPel(client, x, y) != rgb;
    return others;
  }

  // Runs draw on a thread of its own, as the compute thread draws: its
  // batches of pels are left for the window thread to set.
  static void OnAnotherThread(const std::function<void()>& draw) { std::thread(draw).join(); }

  HWND client;
  LONG cx, cy;
  HPS hps;
};

TEST_F(GpiTest, ZeroLengthLineSetsExactlyOnePelAtTheMappedPlace) {
  struct Case {
    SHORT scale, shiftX, shiftY;
    POINTL world, pel;
  } cases[] = {
      {1, 0, 0, {0, 0}, {0, 24}},        {1, 0, 0, {10, 5}, {10, 29}}, {2, 0, 0, {50, 60}, {100, 144}},
      {3, -30, -60, {20, 30}, {30, 54}}, {2, -4, 0, {2, 0}, {0, 24}},  {1, -5, -3, {7, 10}, {2, 31}},
  };
  for (const Case& c : cases) {
    SetView(c.scale, c.shiftX, c.shiftY);
    std::vector<ULONG> before = Pels();
    GpiSetColor(hps, CLR_RED);
    GpiMove(hps, &c.world);
    EXPECT_EQ(GpiLine(hps, &c.world), GPI_OK);
    std::vector<POINTL> changed = Changed(before, Pels());
    ASSERT_EQ(changed.size(), 1u) << c.world.x << "," << c.world.y;
    EXPECT_EQ(changed[0].x, c.pel.x);
    EXPECT_EQ(changed[0].y, c.pel.y);
    EXPECT_EQ(PmQueryPel(client, c.pel.x, c.pel.y), 0xFF0000u);
    GpiSetColor(hps, CLR_WHITE);
    GpiLine(hps, &c.world);
    EXPECT_EQ(PmQueryPel(client, c.pel.x, c.pel.y), 0xFFFFFFu);
  }
}

// Each point of a batch lands where a line of length zero from it lands, under
// matrices that only scale and shift and under ones that do more.
TEST_F(GpiTest, SetPelsLandWhereZeroLengthLinesLand) {
  const MATRIXLF matrices[] = {
      {MAKEFIXED(1, 0), 0, 0, 0, MAKEFIXED(1, 0), 0, 0, 24, 1},
      {MAKEFIXED(3, 0), 0, 0, 0, MAKEFIXED(3, 0), 0, -30, -36, 1},
      {MAKEFIXED(1, 0x8000), 0, 0, 0, MAKEFIXED(2, 0x4000), 0, 7, 3, 1},
      {0, MAKEFIXED(1, 0), 0, MAKEFIXED(-1, 0), 0, 0, 150, 10, 1},  // a quarter turn
  };
  const POINTL points[] = {{0, 0}, {10, 5}, {33, 17}, {99, 60}, {-4, 2}, {400, 400}};
  int inWindow = 0;
  for (const MATRIXLF& m : matrices) {
    ASSERT_TRUE(GpiSetDefaultViewMatrix(hps, 9, &m, TRANSFORM_REPLACE));
    for (const POINTL& p : points) {
      SCOPED_TRACE(testing::Message()
                   << "(" << p.x << ", " << p.y << ") under " << m.fxM11 << " " << m.fxM12);
      const std::vector<ULONG> before = Pels();
      GpiSetColor(hps, CLR_RED);
      GpiMove(hps, &p);
      GpiLine(hps, &p);
      const std::vector<ULONG> byLine = Pels();
      const std::vector<POINTL> lineChanged = Changed(before, byLine);
      inWindow += !lineChanged.empty();
      // Set at once by the window thread, and left by another thread and
      // set by the window thread when the pels are next looked at.
      const POINTS s{SHORT(p.x), SHORT(p.y)};
      const PELDRAW pel{s, CLR_GREEN}, left{s, CLR_BLUE};
      EXPECT_EQ(GpiSetPels(hps, 1, &pel), GPI_OK);
      const std::vector<ULONG> byPel = Pels();
      OnAnotherThread([&] { EXPECT_EQ(GpiSetPels(hps, 1, &left), GPI_OK); });
      for (const std::vector<POINTL>& pelChanged : {Changed(byLine, byPel), Changed(byPel, Pels())}) {
        ASSERT_EQ(pelChanged.size(), lineChanged.size());
        for (size_t i = 0; i < pelChanged.size(); ++i) {
          EXPECT_EQ(pelChanged[i].x, lineChanged[i].x);
          EXPECT_EQ(pelChanged[i].y, lineChanged[i].y);
        }
      }
    }
  }
  EXPECT_GE(inWindow, 14);
}

// A batch is drawn in order, each pel in its own colour, and leaves the
// current position and colour as they were.
TEST_F(GpiTest, SetPelsDrawInOrderAndKeepThePositionAndColour) {
  SetView(1, 0, -24);
  POINTL start{50, 50};
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &start);
  std::vector<ULONG> before = Pels();
  const PELDRAW pels[] = {{{3, 4}, CLR_RED},
                          {{5, 4}, CLR_GREEN},
                          {{3, 4}, CLR_YELLOW},
                          {{-1, 4}, CLR_RED},
                          {{SHORT(cx), 4}, CLR_RED}};
  EXPECT_EQ(GpiSetPels(hps, 5, pels), GPI_OK);
  std::vector<POINTL> changed = Changed(before, Pels());
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(PmQueryPel(client, 3, 4), 0xFFFF00u);
  EXPECT_EQ(PmQueryPel(client, 5, 4), 0x00FF00u);
  POINTL end{50, 51};
  GpiLine(hps, &end);
  EXPECT_EQ(PmQueryPel(client, 50, 50), 0x0000FFu);
  EXPECT_EQ(PmQueryPel(client, 50, 51), 0x0000FFu);

  EXPECT_EQ(GpiSetPels(hps, 0, nullptr), GPI_OK);
  EXPECT_EQ(GpiSetPels(hps, -1, pels), GPI_ERROR);
  EXPECT_EQ(GpiSetPels(hps, 1, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiSetPels(NULLHANDLE, 1, pels), GPI_ERROR);
  EXPECT_TRUE(WinReleasePS(hps));
  before = Pels();
  EXPECT_EQ(GpiSetPels(hps, 1, pels), GPI_ERROR);
  EXPECT_TRUE(Changed(before, Pels()).empty());
}

// Pels another thread left are set before anything drawn after them, by
// either thread, so the last call's colour is the one the pel keeps; a batch
// too large to be left is set at once, after those left before it.
TEST_F(GpiTest, PelsLeftByAnotherThreadLandInTheOrderOfTheCalls) {
  SetView(1, 0, -24);
  const POINTL at{20, 30};
  constexpr LONG TOO_MANY = pm::MAX_WAITING_BYTES / sizeof(PELDRAW) + 1;
  auto batch = [this, at](LONG colour, LONG count = 1) {
    std::vector<PELDRAW> pels(size_t(count), PELDRAW{{SHORT(at.x), SHORT(at.y)}, colour});
    GpiSetPels(hps, count, pels.data());
  };
  auto line = [this, at](LONG colour) {
    GpiSetColor(hps, colour);
    GpiMove(hps, &at);
    GpiLine(hps, &at);
  };
  auto fill = [this, at](LONG colour) {
    HPS paint = WinBeginPaint(client, NULLHANDLE, nullptr);
    const RECTL r{at.x, at.y, at.x + 1, at.y + 1};
    WinFillRect(paint, &r, colour);
    WinEndPaint(paint);
  };
  const struct {
    const char* what;
    std::function<void()> draw;
    ULONG rgb;
  } cases[] = {
      {"two batches of the other thread", [&] { OnAnotherThread([&] { batch(CLR_RED), batch(CLR_GREEN); }); },
       0x00FF00},
      {"a batch, then a line of the same thread",
       [&] { OnAnotherThread([&] { batch(CLR_RED), line(CLR_BLUE); }); }, 0x0000FF},
      {"a batch, then a batch of the window thread",
       [&] { OnAnotherThread([&] { batch(CLR_RED); }), batch(CLR_YELLOW); }, 0xFFFF00},
      {"a batch, then a fill of the window thread",
       [&] { OnAnotherThread([&] { batch(CLR_RED); }), fill(CLR_PINK); }, 0xFF00FF},
      {"a batch, then one too large to be left",
       [&] { OnAnotherThread([&] { batch(CLR_RED), batch(CLR_CYAN, TOO_MANY); }); }, 0x00FFFF},
      {"a batch too large, then a small one",
       [&] { OnAnotherThread([&] { batch(CLR_RED, TOO_MANY), batch(CLR_DARKBLUE); }); }, 0x000080},
  };
  for (const auto& c : cases) {
    line(CLR_WHITE);
    c.draw();
    EXPECT_EQ(PmQueryPel(client, at.x, at.y), c.rgb) << c.what;
  }
}

TEST_F(GpiTest, LinesIncludeBothEndsAndPelsOutsideTheWindowAreLeftOut) {
  SetView(1, 0, -24);
  std::vector<ULONG> before = Pels();
  POINTL a{2, 3}, b{6, 3};
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &a);
  GpiLine(hps, &b);
  std::vector<POINTL> changed = Changed(before, Pels());
  ASSERT_EQ(changed.size(), 5u);
  for (LONG i = 0; i < 5; ++i) EXPECT_EQ(changed[i].x, 2 + i);
  POINTL far{-10, -10}, farther{cx + 50, cy + 50};
  GpiMove(hps, &far);
  EXPECT_EQ(GpiLine(hps, &far), GPI_OK);
  GpiMove(hps, &farther);
  EXPECT_EQ(GpiLine(hps, &farther), GPI_OK);
}

TEST_F(GpiTest, ColourIndicesAreTheUsualSixteen) {
  struct Case {
    LONG index;
    ULONG rgb;
  } cases[] = {
      {CLR_WHITE, 0xFFFFFF},   {CLR_BLACK, 0x000000},    {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},
      {CLR_RED, 0xFF0000},     {CLR_PINK, 0xFF00FF},     {CLR_GREEN, 0x00FF00},      {CLR_CYAN, 0x00FFFF},
      {CLR_YELLOW, 0xFFFF00},  {CLR_NEUTRAL, 0x000000},  {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080},
      {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080},
      {CLR_BROWN, 0x808000},   {CLR_PALEGRAY, 0xCCCCCC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ULONG(GpiQueryRGBColor(hps, 0, c.index)), c.rgb) << c.index;
    POINTL p{1, 1};
    SetView(1, 0, 0);
    GpiSetColor(hps, c.index);
    GpiMove(hps, &p);
    GpiLine(hps, &p);
    EXPECT_EQ(PmQueryPel(client, 1, 25), c.rgb) << c.index;
  }
}

TEST_F(GpiTest, PaintFillsTheUpdateRectangleAndDrawsTextInIt) {
  RECTL part{10, 10, 110, 40};
  WinInvalidateRect(client, &part, FALSE);
  HPS paint = WinBeginPaint(client, NULLHANDLE, nullptr);
  ASSERT_NE(paint, NULLHANDLE);
  WinEndPaint(paint);
  // The lent space paints in device pels, whatever the view matrix of hps.
  SetView(3, 5, 5);
  paint = WinBeginPaint(client, NULLHANDLE, nullptr);
  RECTL fill{0, 0, 20, 10};
  WinFillRect(paint, &fill, CLR_YELLOW);
  EXPECT_EQ(PmQueryPel(client, 0, 0), 0xFFFF00u);
  EXPECT_EQ(PmQueryPel(client, 19, 9), 0xFFFF00u);
  EXPECT_NE(PmQueryPel(client, 20, 9), 0xFFFF00u);
  EXPECT_NE(PmQueryPel(client, 19, 10), 0xFFFF00u);
  RECTL line{0, 100, cx, 124};
  EXPECT_EQ(WinDrawText(paint, 4, "CELL", &line, CLR_BLUE, CLR_BACKGROUND, DT_LEFT | DT_TOP | DT_ERASERECT),
            4);
  WinEndPaint(paint);
  int blue = 0, other = 0;
  for (LONG y = 100; y < 124; ++y)
    for (LONG x = 0; x < cx; ++x) {
      ULONG pel = PmQueryPel(client, x, y);
      if (pel == 0x0000FF) {
        ++blue;
        EXPECT_LT(x, 60);  // from the left edge
      } else if (pel != 0xFFFFFF) {
        ++other;  // smoothed edges of the letters
      }
    }
  EXPECT_GT(blue, 10);
  EXPECT_LT(other, cx * 24 / 10);
}

TEST_F(GpiTest, InvalidRegionIsTheBoundingRectangleOfWhatWasInvalidated) {
  RECTL a{10, 10, 20, 20}, b{30, 5, 40, 15}, update;
  PmDispatchPending();
  WinInvalidateRect(client, &a, FALSE);
  WinInvalidateRect(client, &b, FALSE);
  HPS paint = WinBeginPaint(client, NULLHANDLE, &update);
  WinEndPaint(paint);
  EXPECT_EQ(update.xLeft, 10);
  EXPECT_EQ(update.yBottom, 5);
  EXPECT_EQ(update.xRight, 40);
  EXPECT_EQ(update.yTop, 20);
  messages.clear();
  EXPECT_EQ(PmDispatchPending(), 0u);  // valid again: no WM_PAINT
}

TEST_F(GpiTest, ReleasedSpaceAndDestroyedWindowDrawNothing) {
  POINTL p{5, 5};
  SetView(1, 0, 0);
  EXPECT_TRUE(WinReleasePS(hps));
  std::vector<ULONG> before = Pels();
  EXPECT_EQ(GpiLine(hps, &p), GPI_ERROR);
  EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
  EXPECT_TRUE(Changed(before, Pels()).empty());
  hps = GpiCreatePS(hab, WinOpenWindowDC(client), nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  WinDestroyWindow(WinQueryWindow(client, QW_PARENT, FALSE));
  EXPECT_EQ(GpiLine(hps, &p), GPI_ERROR);
}

// A space made after another was released starts afresh, whatever slot it
// is given: colour CLR_NEUTRAL, position (0, 0), identity matrix.
TEST_F(GpiTest, NewSpaceStartsWithTheNeutralColourAtTheOrigin) {
  POINTL origin{0, 0}, end{0, 3}, p{5, 5};
  SetView(1, 0, -24);
  GpiSetColor(hps, CLR_WHITE);
  GpiMove(hps, &origin);
  GpiLine(hps, &end);
  SetView(2, 0, 0);
  GpiSetColor(hps, CLR_RED);
  GpiMove(hps, &p);
  EXPECT_TRUE(WinReleasePS(hps));
  hps = GpiCreatePS(hab, WinOpenWindowDC(client), nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  std::vector<ULONG> before = Pels();
  EXPECT_EQ(GpiLine(hps, &end), GPI_OK);
  std::vector<POINTL> changed = Changed(before, Pels());
  ASSERT_EQ(changed.size(), 4u);
  for (LONG i = 0; i < 4; ++i) {
    EXPECT_EQ(changed[i].x, 0);
    EXPECT_EQ(changed[i].y, i);
    EXPECT_EQ(PmQueryPel(client, 0, i), 0x000000u);
  }
}

TEST_F(GpiTest, PaintsThatForgetEndPaintDoNotUseUpPresentationSpaces) {
  onMessage = [](HWND hwnd, USHORT msg, MPARAM, MPARAM) {
    if (msg == WM_PAINT) WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  };
  for (int i = 0; i < 200; ++i) {
    WinInvalidateRect(client, nullptr, FALSE);
    PmDispatchPending();
  }
  HPS another = GpiCreatePS(hab, WinOpenWindowDC(client), nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  EXPECT_NE(another, NULLHANDLE);
  WinReleasePS(another);
}

// Another thread draws 20000 pels, first while the window thread waits,
// doing nothing: drawing must not need the window thread (the join ends, or
// the watchdog fires). The screen follows later, in a few refreshes, not one
// per pel. Then again while the window thread runs its loop, where paints
// could happen: the screen still follows at the refresh rate, not per pel.
TEST_F(GpiTest, DrawingThreadNeverWaitsForTheScreen) {
  constexpr LONG SIDE = 100, COLUMNS = 200;
  SetView(1, 0, -24);
  const auto draw = [this](LONG colour) {
    GpiSetColor(hps, colour);
    for (LONG x = 0; x < COLUMNS; ++x)
      for (LONG y = 0; y < SIDE; ++y) {
        POINTL p{x, y};
        GpiMove(hps, &p);
        GpiLine(hps, &p);
      }
  };
  ULONG refreshesBefore = PmQueryRefreshCount(client);
  Watchdog watchdog;
  std::thread drawer(draw, CLR_GREEN);
  drawer.join();
  for (LONG x = 0; x < COLUMNS; x += 37)
    for (LONG y = 0; y < SIDE; y += 13) ASSERT_EQ(PmQueryPel(client, x, y), 0x00FF00u);
  while (PmQueryRefreshCount(client) == refreshesBefore)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_LE(PmQueryRefreshCount(client) - refreshesBefore, 2u);

  refreshesBefore = PmQueryRefreshCount(client);
  std::atomic<bool> drawn{false};
  const auto start = std::chrono::steady_clock::now();
  std::thread again([&] {
    draw(CLR_RED);
    drawn.store(true);
  });
  while (!drawn.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  again.join();
  // A refresh is due every 16 ms; half that leaves the timer its slack.
  const auto halfPeriods = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(8);
  EXPECT_LE(PmQueryRefreshCount(client) - refreshesBefore, ULONG(halfPeriods) + 2u);
  EXPECT_EQ(PmQueryPel(client, 0, 0), 0xFF0000u);
}

// What the screen shows of the client after a refresh: the offscreen
// screen's picture of the frame's window, as (x, y) from the bottom left.
class ScreenOf {
 public:
  explicit ScreenOf(HWND client) : widget_(pm::Find(client)->widget) {
    QWidget* top = widget_->window();
    at_ = widget_->mapTo(top, QPoint(0, 0));
    shot_ = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
  }
  ULONG Pel(LONG x, LONG y) const {
    return shot_.pixel(at_.x() + x, at_.y() + widget_->height() - 1 - y) & 0xFFFFFF;
  }

 private:
  QWidget* widget_;
  QPoint at_;
  QImage shot_;
};

// Each drawing call tells the refresh which pels it changed, and only those
// are shown again: after a refresh the screen must hold every pel of the
// image. Each case draws one small thing by itself, so that the refresh
// shows no more than that thing's own rectangle, at the image's edges too.
// The refresh sleeps while nothing changes, and each case draws only once it
// sleeps: every kind of change, of either thread, must wake it.
TEST_F(GpiTest, TheScreenShowsEveryPelDrawnOnceRefreshed) {
  Watchdog watchdog;
  SetView(1, 0, -24);  // world coordinates are the client's pels
  // Runs the window thread's events until done answers true; false at a
  // deadline.
  auto until = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
  };
  // Waits for the refresh that shows the change; a change that asks for no
  // refresh fails here, at a deadline.
  auto refreshed = [this, &until] {
    const ULONG before = PmQueryRefreshCount(client);
    return until([&] { return PmQueryRefreshCount(client) != before; });
  };
  auto onePel = [this](LONG x, LONG y, LONG colour) {
    const PELDRAW pel{{SHORT(x), SHORT(y)}, colour};
    GpiSetPels(hps, 1, &pel);
  };
  auto line = [this](LONG x0, LONG y0, LONG x1, LONG y1) {
    GpiSetColor(hps, CLR_CYAN);
    POINTL from{x0, y0}, to{x1, y1};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  };
  auto inPaint = [this](auto draw) {
    HPS paint = WinBeginPaint(client, NULLHANDLE, nullptr);
    draw(paint);
    WinEndPaint(paint);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"the pel at the bottom left", [&] { onePel(0, 0, CLR_RED); }},
      {"the pel at the top right", [&] { onePel(cx - 1, cy - 1, CLR_GREEN); }},
      {"a pel on the top row", [&] { onePel(7, cy - 1, CLR_YELLOW); }},
      {"a pel on the right column", [&] { onePel(cx - 1, 9, CLR_PINK); }},
      {"a pel outside, and one inside", [&] { onePel(cx, cy, CLR_BLUE), onePel(3, 4, CLR_BLUE); }},
      {"pels another thread left at two corners",
       [&] { OnAnotherThread([&] { onePel(0, cy - 1, CLR_DARKRED), onePel(cx - 1, 0, CLR_DARKGREEN); }); }},
      {"pels another thread left, outside and inside",
       [&] {
         OnAnotherThread([&] { onePel(-1, 5, CLR_RED), onePel(cx, 5, CLR_RED), onePel(cx - 1, 5, CLR_RED); });
       }},
      {"pels another thread left, then a fill over one",
       [&] {
         OnAnotherThread([&] { onePel(60, 60, CLR_RED), onePel(70, 70, CLR_RED); });
         inPaint([&](HPS ps) {
           RECTL r{55, 55, 65, 65};
           WinFillRect(ps, &r, CLR_DARKCYAN);
         });
       }},
      {"a batch of another thread too large to be left",
       [&] {
         OnAnotherThread([&] {
           std::vector<PELDRAW> pels;
           while (pels.size() * sizeof(PELDRAW) <= pm::MAX_WAITING_BYTES)
             for (LONG y = 0; y < cy; ++y)
               for (LONG x = 0; x < cx; ++x)
                 pels.push_back(
                     {{SHORT(x), SHORT(y)}, (x + y + LONG(pels.size() / 7)) % 3 ? CLR_BROWN : CLR_PALEGRAY});
           GpiSetPels(hps, LONG(pels.size()), pels.data());
         });
       }},
      {"a line falling to the right", [&] { line(5, cy - 3, 40, cy - 30); }},
      {"a line rising to the left", [&] { line(cx - 2, 2, cx - 50, 20); }},
      {"a fill",
       [&] {
         inPaint([&](HPS ps) {
           RECTL r{cx / 2, cy / 2, cx / 2 + 7, cy / 2 + 3};
           WinFillRect(ps, &r, CLR_WHITE);
         });
       }},
      {"a line of text",
       [&] {
         inPaint([&](HPS ps) {
           RECTL r{20, cy / 3, 200, cy / 3 + 16};
           WinDrawText(ps, 5, "12345", &r, CLR_YELLOW, CLR_BLUE, DT_LEFT | DT_TOP | DT_ERASERECT);
         });
       }},
  };
  inPaint([&](HPS ps) {
    RECTL all{0, 0, cx, cy};
    WinFillRect(ps, &all, CLR_BLACK);
  });
  ASSERT_TRUE(refreshed());
  for (const auto& [what, draw] : cases) {
    ASSERT_TRUE(until(pm::RefreshAsleep)) << what << ": the refresh never sleeps";
    draw();
    EXPECT_TRUE(refreshed()) << what << ": no refresh";
    const ScreenOf screen(client);
    int wrong = 0;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x)
        if (screen.Pel(x, y) != PmQueryPel(client, x, y) && ++wrong <= 3)
          ADD_FAILURE() << what << ": pel (" << x << ", " << y << ") shows " << std::hex << screen.Pel(x, y)
                        << ", drawn " << PmQueryPel(client, x, y);
    EXPECT_EQ(wrong, 0) << what;
  }
}

// Both threads at once: while another thread draws a known picture over and
// over, the window thread changes the matrix and has the rest of the window
// repainted. Afterwards every pel the drawing reached holds a point's own
// colour at the point's place under one of the matrices, the last pass shows
// the picture whole under the last matrix, and the repainted part is the
// paint's alone.
TEST_F(GpiTest, BothThreadsDrawAtOnce) {
  constexpr LONG COLUMNS = 40, ROWS = 30, MAX_SCALE = 3, ROUNDS = 50;
  // A point's colour follows from the point, so that a pel shows which
  // point of which matrix set it.
  auto colourOf = [](LONG x, LONG y) { return (x + y) % 2 ? CLR_RED : CLR_BLUE; };
  auto rgbOf = [&](LONG x, LONG y) { return colourOf(x, y) == CLR_RED ? 0xFF0000u : 0x0000FFu; };
  // The window thread's part: right of everything the drawing reaches.
  const LONG paintLeft = MAX_SCALE * COLUMNS + 10;
  ASSERT_LT(paintLeft + 10, cx);
  ASSERT_LT(24 + MAX_SCALE * ROWS, cy);
  RECTL painted{paintLeft, 0, cx, cy};
  HPS paint = WinBeginPaint(client, NULLHANDLE, nullptr);
  WinFillRect(paint, &painted, CLR_YELLOW);
  WinEndPaint(paint);
  ASSERT_EQ(PmQueryPel(client, paintLeft, 0), 0xFFFF00u);

  Watchdog watchdog;
  std::atomic<bool> stop{false};
  std::atomic<ULONG> passes{0}, pointsDrawn{0};
  // Passes by lines of length zero and passes by batches, in turn.
  std::thread drawer([&] {
    std::vector<PELDRAW> row(COLUMNS);
    for (ULONG pass = 0; !stop.load(); ++pass) {
      for (LONG y = 0; y < ROWS; ++y) {
        for (LONG x = 0; x < COLUMNS; ++x) {
          const POINTL p{x, y};
          if (pass % 2 == 0) {
            GpiSetColor(hps, colourOf(x, y));
            GpiMove(hps, &p);
            GpiLine(hps, &p);
          } else {
            row[x] = {{SHORT(x), SHORT(y)}, colourOf(x, y)};
          }
        }
        if (pass % 2 != 0) GpiSetPels(hps, COLUMNS, row.data());
        pointsDrawn.fetch_add(COLUMNS);
      }
      passes.fetch_add(1);
    }
  });
  SHORT scale = 1;
  for (int round = 0; round < ROUNDS; ++round) {
    // Each round waits until the drawing has gone on since the last, so the
    // two threads truly take turns with the window's image.
    const ULONG drawn = pointsDrawn.load();
    scale = SHORT(1 + round % MAX_SCALE);
    SetView(scale, 0, 0);
    WinInvalidateRect(client, &painted, FALSE);
    PmDispatchPending();
    while (pointsDrawn.load() == drawn) std::this_thread::yield();
  }
  // A pass begun after the last matrix was set draws under it alone.
  const ULONG lastPass = passes.load() + 2;
  while (passes.load() < lastPass) std::this_thread::yield();
  stop.store(true);
  drawer.join();

  EXPECT_EQ(CountOther(paintLeft, 0, cx, cy, 0x000000u), 0) << "the paint's part was drawn over";
  for (LONG y = 0; y < ROWS; ++y)
    for (LONG x = 0; x < COLUMNS; ++x)
      ASSERT_EQ(PmQueryPel(client, scale * x, 24 + scale * y), rgbOf(x, y)) << x << "," << y;
  // Every other pel the drawing could reach is still the black of the
  // client's first paint, or a point's colour where one of the matrices puts
  // that point.
  for (LONG py = 24; py < 24 + MAX_SCALE * ROWS; ++py)
    for (LONG px = 0; px < MAX_SCALE * COLUMNS; ++px) {
      const ULONG pel = PmQueryPel(client, px, py);
      if (pel == 0x000000u) continue;
      bool explained = false;
      for (LONG s = 1; s <= MAX_SCALE && !explained; ++s) {
        const LONG x = px / s, y = (py - 24) / s;
        explained = px % s == 0 && (py - 24) % s == 0 && x < COLUMNS && y < ROWS && pel == rgbOf(x, y);
      }
      EXPECT_TRUE(explained) << "pel " << px << "," << py << " is " << std::hex << pel;
    }
}

}  // namespace
