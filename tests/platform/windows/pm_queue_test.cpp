// The anchor block, windows and the queue: message order, posting from any
// thread, WM_PAINT when nothing else waits, nested loops that keep
// dispatching, the frame, and handles that name nothing.

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <array>
#include <atomic>
#include <future>

#include "platform/graphics/refresh.h"
#include "platform/table/pm_table.h"
#include "platform/windows/modal_guard.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

constexpr USHORT UM_TEST = WM_USER + 7;
constexpr USHORT UM_CLOSEBOX = WM_USER + 8;

using QueueTest = LayerTest;

// Takes messages until one of msg arrives or nothing else comes; answers it.
bool PumpUntil(USHORT msg, QMSG* got) {
  Watchdog watchdog;
  while (WinGetMsg(hab, got, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, got);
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
  EXPECT_EQ(messages.front().msg, WM_CREATE);
  EXPECT_EQ(messages.front().hwnd, client);
  size_t size = IndexOf(WM_SIZE), paint = IndexOf(WM_PAINT);
  ASSERT_NE(size, size_t(-1));
  ASSERT_NE(paint, size_t(-1));
  EXPECT_LT(size, paint);
  SWP swp;
  WinQueryWindowPos(client, &swp);
  EXPECT_EQ(messages[size].mp2, ULONG(swp.cx) | ULONG(swp.cy) << 16);
  EXPECT_GT(swp.cx, 0);
  EXPECT_GT(swp.cy, 0);
}

TEST_F(QueueTest, ChildWindowGetsCreateThenSizeAndKeepsItsPlaceFromTheBottom) {
  HWND client;
  HWND frame = MakeFrame(&client);
  messages.clear();
  HWND child =
      WinCreateWindow(client, "TEST", "", WS_VISIBLE, 0, 0, 120, 24, client, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].msg, WM_CREATE);
  EXPECT_EQ(messages[1].msg, WM_SIZE);
  EXPECT_EQ(messages[1].mp2, 120u | 24u << 16);
  EXPECT_EQ(WinQueryWindow(child, QW_PARENT, FALSE), client);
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
  EXPECT_EQ(PmDispatchPending(), 1u);  // now the paint
  EXPECT_EQ(messages.back().msg, WM_PAINT);
}

// ---------------------------------------------------------------- Posts from another thread

// A thread that posts far faster than the window answers (the compute thread's
// status) leaves one message of each kind waiting for each window, with the
// newest parameters, in the place of its first post; every post is taken.
TEST_F(QueueTest, PostsFromAnotherThreadMergeIntoTheOneOfTheirKindThatWaits) {
  HWND client;
  MakeFrame(&client);
  HWND child = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
  PmDispatchPending();
  messages.clear();
  constexpr ULONG COUNT = 100000;
  std::atomic<ULONG> refused{0};
  Watchdog watchdog;
  // The window thread does nothing until the poster has finished: posting
  // must not need it.
  std::thread poster([&] {
    for (ULONG i = 1; i <= COUNT; ++i) {
      refused += !WinPostMsg(client, UM_TEST, MPFROMLONG(i), MPFROMLONG(2 * i));
      refused += !WinPostMsg(child, UM_TEST, MPFROMLONG(i), nullptr);
      refused += !WinPostMsg(client, UM_CLOSEBOX, MPFROMLONG(i), nullptr);
    }
  });
  poster.join();
  EXPECT_EQ(refused.load(), 0u);
  EXPECT_EQ(PmDispatchPending(), 3u);
  std::vector<Message> got;
  for (const Message& m : messages)
    if (m.msg == UM_TEST || m.msg == UM_CLOSEBOX) got.push_back(m);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].hwnd, client);
  EXPECT_EQ(got[0].msg, UM_TEST);
  EXPECT_EQ(got[0].mp1, COUNT);
  EXPECT_EQ(got[0].mp2, 2 * COUNT);
  EXPECT_EQ(got[1].hwnd, child);
  EXPECT_EQ(got[2].msg, UM_CLOSEBOX);
  EXPECT_EQ(got[2].mp1, COUNT);

  // Once taken, the next post of the kind waits anew.
  messages.clear();
  std::thread([client] { WinPostMsg(client, UM_TEST, MPFROMLONG(7), nullptr); }).join();
  PmDispatchPending();
  ASSERT_EQ(Only(UM_TEST).size(), 1u);
  EXPECT_EQ(Only(UM_TEST)[0].mp1, 7u);
}

// The window thread's own posts (input, commands, close requests) are each
// kept, and keep their order with what the other thread posted before them.
TEST_F(QueueTest, TheWindowThreadsOwnPostsAreNeverMerged) {
  HWND client;
  MakeFrame(&client);
  PmDispatchPending();
  messages.clear();
  std::thread([client] { WinPostMsg(client, UM_TEST, MPFROMLONG(1), nullptr); }).join();
  WinPostMsg(client, UM_TEST, MPFROMLONG(2), nullptr);
  for (USHORT id = 10; id < 13; ++id) WinPostMsg(client, WM_COMMAND, MPFROMSHORT(id), nullptr);
  // Merges into the first post, which is still ahead of the window thread's.
  std::thread([client] { WinPostMsg(client, UM_TEST, MPFROMLONG(3), nullptr); }).join();
  PmDispatchPending();
  std::vector<std::pair<USHORT, ULONG>> seen;
  for (const Message& m : messages)
    if (m.msg == UM_TEST || m.msg == WM_COMMAND) seen.push_back({m.msg, m.mp1});
  std::vector<std::pair<USHORT, ULONG>> expected = {
      {UM_TEST, 3}, {UM_TEST, 2}, {WM_COMMAND, 10}, {WM_COMMAND, 11}, {WM_COMMAND, 12}};
  EXPECT_EQ(seen, expected);
}

// Under a flood from another thread, a command waits behind one merged post
// at most, and a window that every one of those posts invalidates is painted
// at most once per screen refresh, yet painted: a status line kept busy still
// moves.
TEST_F(QueueTest, AFloodFromAnotherThreadNeitherDelaysCommandsNorPaintsMoreThanTheScreen) {
  HWND client;
  MakeFrame(&client);
  static HWND status;
  status =
      WinCreateWindow(client, "TEST", "", WS_VISIBLE, 0, 0, 100, 20, client, HWND_TOP, 1, nullptr, nullptr);
  PmDispatchPending();
  messages.clear();
  onMessage = [](HWND hwnd, USHORT msg, MPARAM, MPARAM) {
    if (msg == UM_TEST && hwnd != status) WinInvalidateRect(status, nullptr, FALSE);
  };
  std::atomic<bool> flooding{true};
  std::atomic<ULONG> refused{0};
  Watchdog watchdog;
  std::thread poster([&] {
    for (ULONG i = 0; flooding.load(); ++i) refused += !WinPostMsg(client, UM_TEST, MPFROMLONG(i), nullptr);
  });
  const ULONG firstRefresh = pm::RefreshNumber();
  size_t commandsSent = 0, floodSeen = 0, floodBehind = 0, behindLongest = 0;
  bool commandWaits = false;
  QMSG qmsg;
  auto dispatchNext = [&] {
    if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) return false;
    WinDispatchMsg(hab, &qmsg);
    if (qmsg.msg == UM_TEST) {
      ++floodSeen;
      floodBehind += commandWaits;
    } else if (qmsg.msg == WM_COMMAND) {
      commandWaits = false;
      behindLongest = std::max(behindLongest, floodBehind);
    }
    return true;
  };
  while (pm::RefreshNumber() - firstRefresh < 20 && dispatchNext()) {
    // A command now and then, as a user types them.
    if (!commandWaits && floodSeen > 50 * (commandsSent + 1)) {
      commandWaits = true;
      floodBehind = 0;
      WinPostMsg(client, WM_COMMAND, MPFROMSHORT(USHORT(commandsSent++)), nullptr);
    }
  }
  flooding.store(false);
  poster.join();
  // The last command may still wait behind the one merged post.
  while (commandWaits && dispatchNext()) {
  }
  const ULONG refreshes = pm::RefreshNumber() - firstRefresh;
  size_t statusPaints = 0;
  for (const Message& m : messages) statusPaints += m.msg == WM_PAINT && m.hwnd == status;
  EXPECT_EQ(refused.load(), 0u);
  EXPECT_EQ(Only(WM_COMMAND).size(), commandsSent);
  EXPECT_GT(commandsSent, 0u);
  EXPECT_LE(behindLongest, 1u);
  EXPECT_GE(statusPaints, 2u);
  EXPECT_LE(statusPaints, refreshes + 1);
  EXPECT_GT(Only(UM_TEST).size(), statusPaints);
  PmDispatchPending();
}

// A window painted in a refresh and invalid again waits for the next one,
// and gets it even when the refresh sleeps: a paint that draws nothing
// changes no image, so nothing else wakes the refresh.
TEST_F(QueueTest, AWindowInvalidAgainInTheSameRefreshIsPaintedThoughTheRefreshSleeps) {
  WinRegisterClass(
      hab, "QUIET",
      [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
        return nullptr;
      },
      0, 0);
  HWND client;
  MakeFrame(&client);
  HWND quiet =
      WinCreateWindow(client, "QUIET", "", WS_VISIBLE, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
  PmDispatchPending();
  Watchdog watchdog;
  while (!pm::RefreshAsleep()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  WinInvalidateRect(quiet, nullptr, FALSE);
  PmDispatchPending();
  ASSERT_TRUE(pm::RefreshAsleep());
  WinInvalidateRect(quiet, nullptr, FALSE);
  const ULONG refresh = pm::RefreshNumber();
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_PAINT);
  EXPECT_EQ(qmsg.hwnd, quiet);
  EXPECT_GT(pm::RefreshNumber(), refresh);
  WinDispatchMsg(hab, &qmsg);
  PmDispatchPending();
}

// WinPostMsg answers FALSE for a window that is gone and when the queue has
// no room; every post it answered TRUE for arrives.
TEST_F(QueueTest, APostIsEitherRefusedOrDelivered) {
  HWND client;
  MakeFrame(&client);
  HWND child = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
  PmDispatchPending();
  WinDestroyWindow(child);
  EXPECT_FALSE(WinPostMsg(child, UM_TEST, nullptr, nullptr));
  bool refusedElsewhere = false;
  std::thread([&] { refusedElsewhere = !WinPostMsg(child, UM_TEST, nullptr, nullptr); }).join();
  EXPECT_TRUE(refusedElsewhere);
  messages.clear();
  ULONG accepted = 0;
  while (WinPostMsg(client, UM_TEST, MPFROMLONG(accepted), nullptr)) ++accepted;
  EXPECT_GE(accepted, 100000u);
  // The waiting messages are all dispatched, none lost.
  Watchdog watchdog(120);
  while (PmDispatchPending() != 0) {
  }
  std::vector<Message> got = Only(UM_TEST);
  ASSERT_EQ(got.size(), accepted);
  for (ULONG i = 0; i < accepted; i += 997) ASSERT_EQ(got[i].mp1, i);
  EXPECT_TRUE(WinPostMsg(client, UM_TEST, nullptr, nullptr));
  PmDispatchPending();
}

// ---------------------------------------------------------------- Long use

// Records are reused, each time with a new handle: a handle kept from before
// names nothing, whether sent to, posted to from either thread, or waiting in
// the queue when its window went.
TEST_F(QueueTest, AReusedRecordGetsANewHandleAndTheOldOneStaysHarmless) {
  HWND client;
  MakeFrame(&client);
  PmDispatchPending();
  HWND stale = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(stale, NULLHANDLE);
  std::thread([stale] { WinPostMsg(stale, UM_TEST, MPFROMLONG(1), nullptr); }).join();
  WinPostMsg(stale, UM_TEST, MPFROMLONG(2), nullptr);
  WinDestroyWindow(stale);
  // Windows come and go until one takes the old record.
  HWND reuser = NULLHANDLE;
  for (int i = 0; i < 100000 && reuser == NULLHANDLE; ++i) {
    HWND w = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE);
    ASSERT_NE(w, stale);
    if ((w & 0xFFFF) == (stale & 0xFFFF)) reuser = w;
    else WinDestroyWindow(w);
  }
  ASSERT_NE(reuser, NULLHANDLE);
  messages.clear();
  EXPECT_EQ(WinSendMsg(stale, UM_TEST, nullptr, nullptr), nullptr);
  EXPECT_FALSE(WinPostMsg(stale, UM_TEST, MPFROMLONG(3), nullptr));
  bool refusedElsewhere = false;
  std::thread([&] { refusedElsewhere = !WinPostMsg(stale, UM_TEST, MPFROMLONG(4), nullptr); }).join();
  EXPECT_TRUE(refusedElsewhere);
  EXPECT_FALSE(WinSetWindowPos(stale, HWND_TOP, 0, 0, 5, 5, SWP_SIZE));
  EXPECT_EQ(WinQueryWindow(stale, QW_PARENT, FALSE), NULLHANDLE);
  PmDispatchPending();
  EXPECT_TRUE(Only(UM_TEST).empty());
  WinPostMsg(reuser, UM_TEST, MPFROMLONG(5), nullptr);
  PmDispatchPending();
  ASSERT_EQ(Only(UM_TEST).size(), 1u);
  EXPECT_EQ(Only(UM_TEST)[0].hwnd, reuser);
}

// More windows than the table holds, made and destroyed one after another.
TEST_F(QueueTest, WindowsMadeAndDestroyedBeyondTheTablesSizeKeepComing) {
  HWND client;
  MakeFrame(&client);
  Watchdog watchdog(120);
  for (size_t i = 0; i < pm::MAX_WINDOWS + 1000; ++i) {
    HWND w = WinCreateWindow(client, "TEST", "", 0, 0, 0, 10, 10, client, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE) << i;
    ASSERT_TRUE(WinDestroyWindow(w));
  }
  EXPECT_EQ(pm::LiveWindows().size(), 1 + 1 + 2 + 2 + 1u);  // frame, menu bar, submenus, scroll bars, client
}

// With the table full, a frame or dialog that cannot get all its windows is
// not made at all, whichever part runs out, and nothing of it is left.
TEST_F(QueueTest, CreationThatRunsOutOfWindowsFailsWholeAndLeavesNothing) {
  HWND client;
  MakeFrame(&client);
  // The table is filled with small windows in groups, so that no window has a
  // crowd of children.
  std::vector<HWND> groups, fillers;
  auto fill = [&] {
    for (;;) {
      const size_t group = fillers.size() / 255;
      if (group == groups.size()) {
        PmDispatchPending();  // Qt's own events of the group, which a crowd of them would slow
        HWND g = WinCreateWindow(client, "TEST", "", 0, 0, 0, 1, 1, client, HWND_TOP, 1, nullptr, nullptr);
        if (g == NULLHANDLE) return;
        groups.push_back(g);
      }
      HWND w =
          WinCreateWindow(groups[group], "TEST", "", 0, 0, 0, 1, 1, client, HWND_TOP, 1, nullptr, nullptr);
      if (w == NULLHANDLE) return;
      fillers.push_back(w);
    }
  };
  Watchdog watchdog(120);
  fill();
  PmDispatchPending();
  const size_t full = pm::LiveWindows().size();
  EXPECT_EQ(full, pm::MAX_WINDOWS);
  // A frame takes 7 windows (frame, menu bar, two submenus, two scroll bars,
  // client), the test dialog 15: every shortfall from all of them to one.
  for (size_t room = 0; room <= 15; ++room) {
    for (size_t k = 0; k < room; ++k) {
      WinDestroyWindow(fillers.back());
      fillers.pop_back();
    }
    HWND newClient = 1;
    HWND frame = MakeFrame(&newClient);
    EXPECT_EQ(frame != NULLHANDLE, room >= 7) << room;
    EXPECT_EQ(newClient != NULLHANDLE, room >= 7) << room;
    WinDestroyWindow(frame);
    HWND dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    EXPECT_EQ(dialog != NULLHANDLE, room >= 15) << room;
    WinDestroyWindow(dialog);
    EXPECT_EQ(pm::LiveWindows().size(), full - room) << room;
    fill();
  }
  for (HWND g : groups) WinDestroyWindow(g);
}

// ---------------------------------------------------------------- Exposures

struct Painted {
  HWND hwnd;
  RECTL rect;
};
std::vector<Painted> painted;

// Keeps each window's update rectangle as its WM_PAINT finds it.
void RecordUpdateRectangles(HWND hwnd, USHORT msg, MPARAM, MPARAM) {
  if (msg != WM_PAINT) return;
  RECTL r;
  WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, &r));
  painted.push_back({hwnd, r});
}

std::array<LONG, 4> Edges(const RECTL& r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

// The window system showing part of the frame again (uncovered, restored)
// gives each window in that part WM_PAINT for its own part: the layer's
// image alone would not let the procedure draw what changed meanwhile.
TEST_F(QueueTest, AnExposedPartOfTheFrameIsPaintedByTheWindowsInIt) {
  HWND client;
  HWND frame = MakeFrame(&client);
  HWND status =
      WinCreateWindow(client, "TEST", "", WS_VISIBLE, 0, 0, 100, 20, client, HWND_TOP, 1, nullptr, nullptr);
  // A dialog of the frame that has its native window early leaves the
  // frame's windows without one: the frame's exposures reach them.
  HWND dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  ASSERT_NE(pm::Find(dialog)->widget->winId(), WId(0));
  EXPECT_EQ(pm::Find(client)->widget->internalWinId(), WId(0));
  WinDestroyWindow(dialog);
  PmDispatchPending();
  painted.clear();
  onMessage = RecordUpdateRectangles;
  SWP at;
  WinQueryWindowPos(client, &at);
  const RECTL exposed{at.x + 10, at.y + 5, at.x + 30, at.y + 40};
  ASSERT_TRUE(PmExposeWindow(frame, &exposed));
  PmDispatchPending();
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[0].hwnd, client);
  EXPECT_EQ(Edges(painted[0].rect), (std::array<LONG, 4>{10, 5, 30, 40}));
  EXPECT_EQ(painted[1].hwnd, status);
  EXPECT_EQ(Edges(painted[1].rect), (std::array<LONG, 4>{10, 5, 30, 20}));

  // Above the status window only the client is in it.
  painted.clear();
  const RECTL above{at.x + 10, at.y + 30, at.x + 30, at.y + 40};
  PmExposeWindow(frame, &above);
  PmDispatchPending();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].hwnd, client);
}

// Where a dialog with WS_SAVEBITS was, its going shows the saved pels again
// and sends no WM_PAINT, once; a dialog without it leaves its place to the
// windows under it to paint.
TEST_F(QueueTest, ADialogWithSavedBitsLeavesNoPaintBehind) {
  HWND client;
  HWND frame = MakeFrame(&client);
  PmDispatchPending();
  for (bool saveBits : {true, false}) {
    HWND dialog = WinLoadDlg(client, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    if (!saveBits) pm::Find(dialog)->style &= ~WS_SAVEBITS;
    PmSetDialogHook([](HWND d, USHORT) { WinPostMsg(d, WM_COMMAND, MPFROMSHORT(DID_OK), nullptr); });
    Watchdog watchdog;
    EXPECT_EQ(WinProcessDlg(dialog), DID_OK);
    // Where the dialog was, in the frame.
    QWidget* top = pm::Find(frame)->widget;
    const QRect was = pm::Find(dialog)->widget->frameGeometry().translated(-top->mapToGlobal(QPoint(0, 0)));
    const QRect under = was.intersected(top->rect());
    ASSERT_FALSE(under.isEmpty());
    WinDestroyWindow(dialog);
    PmDispatchPending();
    const RECTL exposed{under.left(), top->height() - under.bottom() - 1, under.right() + 1,
                        top->height() - under.top()};
    painted.clear();
    onMessage = RecordUpdateRectangles;
    PmExposeWindow(frame, &exposed);
    PmDispatchPending();
    EXPECT_EQ(painted.empty(), saveBits) << saveBits;
    // The saved pels cover one return only.
    painted.clear();
    PmExposeWindow(frame, &exposed);
    PmDispatchPending();
    EXPECT_FALSE(painted.empty()) << saveBits;
    onMessage = nullptr;
  }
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
  looping.set_value();
  QMSG qmsg;
  EXPECT_TRUE(PumpUntil(UM_TEST, &qmsg));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 42u);
  poster.join();
}

TEST_F(QueueTest, DialogLoopKeepsDispatchingMessagesPostedFromAnotherThread) {
  HWND client;
  MakeFrame(&client);
  static HWND dialog;
  static std::thread poster;
  PmSetDialogHook([](HWND d, USHORT) {
    dialog = d;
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
  poster.join();
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(Only(UM_TEST).size(), 1u);
}

TEST_F(QueueTest, MessageBoxLoopKeepsDispatchingPostedMessages) {
  HWND client;
  MakeFrame(&client);
  WinPostMsg(client, UM_TEST, nullptr, nullptr);
  WinPostMsg(client, UM_CLOSEBOX, nullptr, nullptr);
  static QString text, caption;
  static bool hadIcon = true;
  onMessage = [](HWND, USHORT msg, MPARAM, MPARAM) {
    if (msg != UM_CLOSEBOX) return;
    auto* box = qobject_cast<QMessageBox*>(pm::InnermostModal());
    if (!box) return;
    text = box->text();
    caption = box->windowTitle();
    hadIcon = box->icon() != QMessageBox::NoIcon;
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
  EXPECT_STREQ(title, "QUILBY");
  WinSetWindowText(frame, "glider");
  WinQueryWindowText(frame, sizeof title, title);
  EXPECT_STREQ(title, "QUILBY - glider");
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT, FALSE), frame);
  for (USHORT id : {FID_HORZSCROLL, FID_VERTSCROLL, FID_MENU, FID_CLIENT})
    EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << id;
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  QWidget* widget = pm::Find(frame)->widget;
  EXPECT_FALSE(widget->windowIcon().isNull());
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(QueueTest, FrameWithoutMenuOrResourcesStillGivesItsClientTheRoom) {
  PmSetResources(nullptr);
  HWND client;
  HWND frame = MakeFrame(&client);
  PmDispatchPending();
  SWP frameSwp, clientSwp;
  WinQueryWindowPos(frame, &frameSwp);
  WinQueryWindowPos(client, &clientSwp);
  EXPECT_EQ(frameSwp.cx, 400);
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
  WinDestroyWindow(child);
  POINTL p{1, 1};
  RECTL r{0, 0, 1, 1};
  char text[8];
  for (HWND bad : {HWND(0), HWND(2), HWND(0x12345), child}) {
    EXPECT_EQ(WinSendMsg(bad, WM_USER, nullptr, nullptr), nullptr);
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
  EXPECT_EQ(
      WinSendMsg(WinWindowFromID(pm::Find(client)->parent, FID_HORZSCROLL), WM_USER + 99, nullptr, nullptr),
      nullptr);
}

TEST_F(QueueTest, ProcedureThatNeverPaintsDoesNotGetPaintForever) {
  static std::vector<HWND> seen;
  WinRegisterClass(
      hab, "LAZY",
      [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_PAINT) {
          seen.push_back(hwnd);
          return nullptr;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      },
      0, 0);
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
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  WinSetPointer(HWND_DESKTOP, kept);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), kept);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
