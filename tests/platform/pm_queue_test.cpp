// The anchor block, windows and the queue: message order, posting from any
// thread, WM_PAINT when nothing else waits, nested loops that keep
// dispatching, the frame, and handles that name nothing.

#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <atomic>
#include <future>

#include "platform/pm_internal.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

// Drives the window layer through its public calls and checks the outcome in two places: the
// messages that RecordingProc and RecordingDlgProc store, and the Qt widgets reached through
// pm::Find. The fixture gives each test a new queue and an empty record, and a test usually builds
// a frame, drains the start-up messages with PmDispatchPending, acts, then looks. Tests that enter
// a blocking loop hold a Watchdog, so a missing message ends the program instead of hanging it.
constexpr USHORT UM_TEST = WM_USER + 7;
constexpr USHORT UM_CLOSEBOX = WM_USER + 8;

using QueueTest = LayerTest;

// Takes messages until one of msg arrives or nothing else comes; answers it.
bool PumpUntil(USHORT msg, QMSG* got) {
  Watchdog watchdog;
  // WinGetMsg answers false for WM_QUIT and leaves it in got, so callers can still read it there.
  // The quit itself is not dispatched.
  while (WinGetMsg(hab, got, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, got);
    // The comparison follows the dispatch, so the window procedure has already handled the message
    // when the caller sees true.
    if (got->msg == msg) return true;
  }
  return false;
}

TEST_F(QueueTest, CreationSendsCreateBeforeTheFirstSizeAndPaint) {
  HWND client;
  HWND frame = MakeFrame(&client);
  ASSERT_NE(frame, NULLHANDLE);
  PmDispatchPending();
  ASSERT_FALSE(messages.empty());
  // Only windows of class "TEST" record here, so the first entry belongs to the client even though
  // the frame is created around it.
  EXPECT_EQ(messages.front().msg, WM_CREATE);
  EXPECT_EQ(messages.front().hwnd, client);
  size_t size = IndexOf(WM_SIZE), paint = IndexOf(WM_PAINT);
  ASSERT_NE(size, size_t(-1));
  ASSERT_NE(paint, size_t(-1));
  EXPECT_LT(size, paint);
  SWP swp;
  WinQueryWindowPos(client, &swp);
  // IndexOf finds the first WM_SIZE, so the client must be told its final size at once and not
  // some interim one.
  EXPECT_EQ(messages[size].mp2, ULONG(swp.cx) | ULONG(swp.cy) << 16);
  EXPECT_GT(swp.cx, 0);
  EXPECT_GT(swp.cy, 0);
}

TEST_F(QueueTest, ChildWindowGetsCreateThenSizeAndKeepsItsPlaceFromTheBottom) {
  HWND client;
  HWND frame = MakeFrame(&client);
  messages.clear();
  HWND child = WinCreateWindow(client, "TEST", "", WS_VISIBLE, 0, 0, 120, 24, client, HWND_TOP, 1, nullptr, nullptr);
  // Nothing is pumped between the clear and this check: both messages must arrive while
  // WinCreateWindow is still running.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].msg, WM_CREATE);
  EXPECT_EQ(messages[1].msg, WM_SIZE);
  // Width sits in the low word and height in the high word: 120 by 24 gives 24 * 65536 + 120 =
  // 1572984.
  EXPECT_EQ(messages[1].mp2, 120u | 24u << 16);
  EXPECT_EQ(WinQueryWindow(child, QW_PARENT, FALSE), client);
  // The frame grows from 400 by 300 to 420 by 380. As y counts upwards from the client's bottom
  // edge, the child must still report 0, although its distance from the top has changed.
  WinSetWindowPos(frame, HWND_TOP, 50, 50, 420, 380, SWP_SIZE | SWP_MOVE);
  SWP swp;
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.x, 0);
  EXPECT_EQ(swp.y, 0);
  EXPECT_EQ(swp.cx, 120);
}

TEST_F(QueueTest, PostedMessagesComeInOrderThenPaintThenQuitEndsTheLoop) {
  HWND client;
  MakeFrame(&client);
  PmDispatchPending();
  // The client is made invalid before anything is posted, so the paint has been due longest and
  // must still give way to the posts.
  WinInvalidateRect(client, nullptr, FALSE);
  for (ULONG i = 1; i <= 3; ++i) WinPostMsg(client, UM_TEST, MPFROMLONG(i), nullptr);
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  std::vector<std::pair<USHORT, ULONG>> seen;
  QMSG qmsg;
  Watchdog watchdog;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    seen.push_back({qmsg.msg, LONGFROMMP(qmsg.mp1)});
    WinDispatchMsg(hab, &qmsg);
  }
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  // Posted first, and the paint only when nothing else was waiting; the quit
  // was posted before the loop had room for the paint.
  std::vector<std::pair<USHORT, ULONG>> expected = {{UM_TEST, 1}, {UM_TEST, 2}, {UM_TEST, 3}};
  EXPECT_EQ(seen, expected);
  // The quit ended the loop without discarding the paint, which is now the single message left to
  // dispatch.
  EXPECT_EQ(PmDispatchPending(), 1u);  // now the paint
  EXPECT_EQ(messages.back().msg, WM_PAINT);
}

TEST_F(QueueTest, PostsFromAnotherThreadArriveAllInOrderWithoutWaitingForTheWindowThread) {
  HWND client;
  MakeFrame(&client);
  PmDispatchPending();
  messages.clear();
  constexpr ULONG COUNT = 5000;
  Watchdog watchdog;
  // The window thread does nothing until the poster has finished: posting
  // must not need it.
  std::thread poster([client] {
    for (ULONG i = 0; i < COUNT; ++i) WinPostMsg(client, UM_TEST, MPFROMLONG(i), nullptr);
  });
  // Joining before any dispatch is the point of the test: if WinPostMsg waited for this thread,
  // both would stand still until the watchdog ended the program.
  poster.join();
  PmDispatchPending();
  std::vector<Message> got = Only(UM_TEST);
  ASSERT_EQ(got.size(), COUNT);
  // ASSERT leaves at the first number out of place, where EXPECT could print thousands of
  // failures.
  for (ULONG i = 0; i < COUNT; ++i) ASSERT_EQ(got[i].mp1, i);
}

TEST_F(QueueTest, ThePostingThreadWakesABlockedLoop) {
  HWND client;
  MakeFrame(&client);
  PmDispatchPending();
  std::promise<void> looping;
  std::thread poster([client, ready = looping.get_future()]() mutable {
    ready.wait();
    WinPostMsg(client, UM_TEST, MPFROMLONG(42), nullptr);
  });
  // Releases the poster just before the loop starts. The post may land before or after WinGetMsg
  // blocks, and the result must be the same.
  looping.set_value();
  QMSG qmsg;
  EXPECT_TRUE(PumpUntil(UM_TEST, &qmsg));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 42u);
  poster.join();
}

TEST_F(QueueTest, DialogLoopKeepsDispatchingMessagesPostedFromAnotherThread) {
  HWND client;
  MakeFrame(&client);
  // onMessage is a plain function pointer, so its lambda cannot capture; what it shares with the
  // dialog hook has to be static.
  static HWND dialog;
  static std::thread poster;
  PmSetDialogHook([](HWND d, USHORT) {
    dialog = d;
    // The owner is the client given to WinDlgBox below, so the post goes to a window outside the
    // dialog.
    HWND target = WinQueryWindow(d, QW_OWNER, FALSE);
    poster = std::thread([target] { WinPostMsg(target, UM_TEST, MPFROMLONG(7), nullptr); });
  });
  // The client ends the dialog when the posted message reaches it, which can
  // only happen inside the dialog's own loop.
  onMessage = [](HWND, USHORT msg, MPARAM, MPARAM) {
    if (msg == UM_TEST) WinDismissDlg(dialog, 5);
  };
  Watchdog watchdog;
  ULONG result = WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  // The thread must be joined before the static is assigned again or destroyed, since std::thread
  // terminates the program if it is still joinable then.
  poster.join();
  // The 5 given to WinDismissDlg comes back as the result of WinDlgBox.
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(Only(UM_TEST).size(), 1u);
}

TEST_F(QueueTest, MessageBoxLoopKeepsDispatchingPostedMessages) {
  HWND client;
  MakeFrame(&client);
  // Both messages are queued before the box opens, so only the box's own loop can deliver them.
  // The first shows that ordinary messages get through, the second closes the box.
  WinPostMsg(client, UM_TEST, nullptr, nullptr);
  WinPostMsg(client, UM_CLOSEBOX, nullptr, nullptr);
  static QString text, caption;
  // Starts as true so that the final check fails if the handler never reached the box.
  static bool hadIcon = true;
  onMessage = [](HWND, USHORT msg, MPARAM, MPARAM) {
    if (msg != UM_CLOSEBOX) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    caption = box->windowTitle();
    hadIcon = box->icon() != QMessageBox::NoIcon;
    // The click ends the box, so its text, caption and icon are copied out first.
    box->button(QMessageBox::Ok)->click();
  };
  Watchdog watchdog;
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Too Many Cells.", "", 0, 0), MBID_OK);
  EXPECT_EQ(Only(UM_TEST).size(), 1u);
  EXPECT_EQ(text, "Too Many Cells.");
  EXPECT_EQ(caption, "");
  EXPECT_FALSE(hadIcon);
}

TEST_F(QueueTest, FrameHasTitleScrollBarsMenuAndClient) {
  HWND client;
  HWND frame = MakeFrame(&client);
  char title[64];
  WinQueryWindowText(frame, sizeof title, title);
  // MakeFrame passed an empty title, yet the frame has the program's name; a title set later is
  // added after it.
  EXPECT_STREQ(title, "QUILBY");
  WinSetWindowText(frame, "glider");
  WinQueryWindowText(frame, sizeof title, title);
  EXPECT_STREQ(title, "QUILBY - glider");
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT, FALSE), frame);
  for (USHORT id : {FID_HORZSCROLL, FID_VERTSCROLL, FID_MENU, FID_CLIENT}) EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << id;
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  QWidget* widget = pm::Find(frame)->widget;
  EXPECT_FALSE(widget->windowIcon().isNull());
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(QueueTest, FrameWithoutMenuOrResourcesStillGivesItsClientTheRoom) {
  // MakeFrame still asks for a menu, an icon and an accelerator table, but now there is nothing to
  // build them from.
  PmSetResources(nullptr);
  HWND client;
  HWND frame = MakeFrame(&client);
  PmDispatchPending();
  SWP frameSwp, clientSwp;
  WinQueryWindowPos(frame, &frameSwp);
  WinQueryWindowPos(client, &clientSwp);
  EXPECT_EQ(frameSwp.cx, 400);
  // The bounds leave less than 100 pixels in each direction of the 400 by 300 frame for borders,
  // title and scroll bars.
  EXPECT_GT(clientSwp.cx, 300);
  EXPECT_GT(clientSwp.cy, 200);
  EXPECT_EQ(WinWindowFromID(frame, FID_MENU), NULLHANDLE);
  EXPECT_EQ(Only(WM_SIZE).back().mp2, ULONG(clientSwp.cx) | ULONG(clientSwp.cy) << 16);
  EXPECT_EQ(PmQueryPel(client, 10, 10), 0x000000u);  // painted black by the test class
}

TEST_F(QueueTest, FrameScrollBarsReportToTheClient) {
  HWND client;
  HWND frame = MakeFrame(&client);
  PmDispatchPending();
  // Position 5 within 0 to 50 lies off both ends, so arrows and page areas have room to act in
  // either direction.
  for (USHORT id : {FID_HORZSCROLL, FID_VERTSCROLL})
    WinSendMsg(WinWindowFromID(frame, id), SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 50));
  messages.clear();
  struct Case {
    USHORT id, msg, code;
    QStyle::SubControl part;
  } cases[] = {
      {FID_HORZSCROLL, WM_HSCROLL, SB_LINERIGHT, QStyle::SC_ScrollBarAddLine},
      {FID_HORZSCROLL, WM_HSCROLL, SB_LINELEFT, QStyle::SC_ScrollBarSubLine},
      {FID_VERTSCROLL, WM_VSCROLL, SB_LINEUP, QStyle::SC_ScrollBarSubLine},
      {FID_VERTSCROLL, WM_VSCROLL, SB_PAGEDOWN, QStyle::SC_ScrollBarAddPage},
  };
  for (const Case& c : cases) {
    auto* bar = static_cast<QScrollBar*>(pm::Find(WinWindowFromID(frame, c.id))->widget);
    // The style works out where an arrow or page area lies from this option, so it must mirror the
    // range and position set above, or the click could land on another part.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = 0, option.maximum = 50, option.sliderPosition = option.sliderValue = 5;
    option.pageStep = bar->pageStep(), option.singleStep = 1;
    QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, c.part, bar).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    std::vector<Message> got = Only(c.msg);
    messages.clear();
    ASSERT_EQ(got.size(), 2u) << c.code;
    EXPECT_EQ(got[0].hwnd, client);
    EXPECT_EQ(got[0].mp1, c.id);
    // The low word is 5 in each row, even after an earlier click on the same bar: the click
    // reports the position and does not move it.
    EXPECT_EQ(got[0].mp2, ULONG(c.code) << 16 | 5u);
    EXPECT_EQ(got[1].mp2 >> 16, SB_ENDSCROLL);
  }
}

TEST_F(QueueTest, WindowWordsHoldAPointerWithinTheirBytes) {
  HWND client;
  MakeFrame(&client);
  int value = 0;
  EXPECT_TRUE(WinSetWindowPtr(client, QWL_USER, &value));
  EXPECT_EQ(WinQueryWindowPtr(client, QWL_USER), &value);
  // The class was registered with 16 extra bytes. An 8-byte pointer at offset 8 fills bytes 8 to
  // 15; at offset 12 it would run to 19 and is refused.
  EXPECT_TRUE(WinSetWindowPtr(client, 8, &value));
  EXPECT_FALSE(WinSetWindowPtr(client, 12, &value));
  EXPECT_EQ(WinQueryWindowPtr(client, 12), nullptr);
}

TEST_F(QueueTest, WindowManagerCloseReachesTheClientAsCloseAndEndsTheLoop) {
  HWND client;
  HWND frame = MakeFrame(&client);
  PmDispatchPending();
  messages.clear();
  pm::Find(frame)->widget->close();
  QMSG qmsg;
  // False is the wanted answer even though WM_QUIT was asked for, because the quit ends the loop
  // before PumpUntil compares it.
  EXPECT_FALSE(PumpUntil(WM_QUIT, &qmsg));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  std::vector<Message> closes = Only(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, client);
}

TEST_F(QueueTest, HandlesThatNameNothingAreHarmless) {
  HWND client;
  MakeFrame(&client);
  HWND child = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
  // The child's handle was valid until here, so the loop below also covers a handle that outlived
  // its window.
  WinDestroyWindow(child);
  POINTL p{1, 1};
  RECTL r{0, 0, 1, 1};
  char text[8];
  for (HWND bad : {HWND(0), HWND(2), HWND(0x12345), child}) {
    EXPECT_EQ(WinSendMsg(bad, WM_USER, nullptr, nullptr), nullptr);
    // Zero is swapped for another bad handle because posting to NULLHANDLE is legitimate: the quit
    // in the ordering test is posted that way.
    EXPECT_FALSE(WinPostMsg(bad == 0 ? 0x12345 : bad, WM_USER, nullptr, nullptr));
    EXPECT_FALSE(WinSetWindowPos(bad, HWND_TOP, 0, 0, 1, 1, SWP_SIZE));
    EXPECT_FALSE(WinSetWindowPtr(bad, QWL_USER, nullptr));
    EXPECT_EQ(WinQueryWindowPtr(bad, QWL_USER), nullptr);
    EXPECT_EQ(WinBeginPaint(bad, NULLHANDLE, &r), NULLHANDLE);
    EXPECT_FALSE(WinInvalidateRect(bad, nullptr, FALSE));
    EXPECT_EQ(WinQueryWindowText(bad, sizeof text, text), 0);
    EXPECT_EQ(WinWindowFromID(bad, FID_CLIENT), NULLHANDLE);
    EXPECT_EQ(WinProcessDlg(bad), 0u);
    EXPECT_FALSE(WinDismissDlg(bad, 1));
    EXPECT_EQ(WinSendDlgItemMsg(bad, 1, LM_QUERYSELECTION, nullptr, nullptr), nullptr);
  }
  for (HPS bad : {HPS(0), HPS(1), HPS(0x4000 + 63), HPS(0xFFFFFFFF)}) {
    EXPECT_EQ(GpiLine(bad, &p), GPI_ERROR);
    EXPECT_FALSE(GpiMove(bad, &p));
    EXPECT_FALSE(WinFillRect(bad, &r, CLR_RED));
    EXPECT_FALSE(WinEndPaint(bad));
  }
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, 999, nullptr), 0u);
  // Unknown messages to a control answer 0.
  EXPECT_EQ(WinSendMsg(WinWindowFromID(pm::Find(client)->parent, FID_HORZSCROLL), WM_USER + 99, nullptr, nullptr), nullptr);
}

TEST_F(QueueTest, ProcedureThatNeverPaintsDoesNotGetPaintForever) {
  static std::vector<HWND> seen;
  WinRegisterClass(hab, "LAZY", [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_PAINT) {
      seen.push_back(hwnd);
      // Returns without WinBeginPaint, so the procedure never marks its area as painted. The layer
      // must not offer the paint again, or PmDispatchPending would find work without end.
      return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }, 0, 0);
  ULONG flags = 0;
  HWND client;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "LAZY", "", 0, NULLHANDLE, 1, &client);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 100, 100, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  PmDispatchPending();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(QueueTest, WaitPointerShowsUntilTheKeptPointerIsPutBack) {
  HPOINTER kept = WinQueryPointer(HWND_DESKTOP);
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_NE(wait, NULLHANDLE);
  EXPECT_NE(wait, kept);
  WinSetPointer(HWND_DESKTOP, wait);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  // The wait pointer is a Qt override cursor for the whole application; putting the kept pointer
  // back must remove the override, not stack another one on it.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  WinSetPointer(HWND_DESKTOP, kept);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), kept);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
