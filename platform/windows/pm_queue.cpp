// The message queue and the loops that empty it. The window table is
// table/pm_table.cpp's; the anchor block is pm_anchor.cpp's.
//
// Posted messages wait in one queue under one mutex; posting from another
// thread adds to it and, when it was empty, wakes the window thread with a Qt
// event, so no thread ever waits for the window thread. The window thread
// takes messages in posting order, and generates WM_PAINT when nothing is
// posted.
//
// Another thread (the compute thread) may post far faster than the window
// thread can answer. So a message it posts for a window while one of the same
// kind from another thread still waits for that window is not queued again:
// the waiting entry takes the new parameters, and the window sees the newest
// values when it gets there. Such entries are few (one per window and kind),
// whatever the rate, so the window thread's own posts (input, commands, close
// requests) are each kept and wait behind no more than those few. And a
// window that needs painting is painted before the next such entry is taken,
// at most once per screen refresh: a status line kept busy by a fast thread
// still moves on the screen, without being drawn once per post.
//
// A wake-up costs the posting thread a system call and often its processor,
// which the woken window thread takes over: a fast run posting thousands of
// times a second would spend a good part of its time so. So while another
// thread keeps posting (its last post taken less than KEEP_POLLING ago), the
// window thread does not wait to be woken: it looks at the queue every POLL,
// and posts from other threads meanwhile wake nobody. Its own posts and
// input wake it as always; a post from another thread waits POLL at most.

#include "platform/windows/pm_queue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/gpi_space.h"
#include "platform/graphics/refresh.h"
#include "platform/graphics/surface.h"
#include "platform/pm_testing.h"
#include "platform/table/pm_table.h"

namespace pm {
namespace {

// ---------------------------------------------------------------- State

struct Posted {
  QMSG msg;
  bool merging;  // posted from another thread: later posts of its kind merge into it
};

std::mutex queueLock;
std::deque<Posted> queue;  // under queueLock
// The entries that later posts merge into, by window and message, as their
// number in posting order; queue.front() has number taken.
std::unordered_map<std::uint64_t, std::uint64_t> merging;  // under queueLock
std::uint64_t taken = 0;                                   // under queueLock
constexpr size_t MAX_QUEUED = 1 << 20;

std::uint64_t KindOf(HWND hwnd, USHORT msg) { return std::uint64_t{hwnd} << 16 | msg; }

// Receives the wake-up events. A post needs nothing more from it: the event
// only ends the window thread's wait, and the loop looks at the queue once
// processEvents returns. A wake that the refresh timer asked for (another
// thread changed an image while the timer slept) is answered here, on the
// thread the timer belongs to.
class Waker : public QObject {
 public:
  bool event(QEvent*) override {
    RefreshAsAsked();
    return true;
  }
};
std::atomic<Waker*> waker{nullptr};

// The queue's own timer, not the screen's (graphics/refresh.h has that one):
// while another thread keeps posting, it ends the window thread's wait every
// POLL so that the loop looks at the queue.
constexpr std::chrono::milliseconds POLL{1};
constexpr std::chrono::milliseconds KEEP_POLLING{4};
bool polling = false;  // under queueLock: the window thread looks at the queue every POLL
// When the window thread last took a post of another thread; its own.
std::chrono::steady_clock::time_point lastPostFromOther;
QTimer* pollTimer = nullptr;  // the window thread's

// The next posted message, unless the queue is empty, WM_QUIT is next and
// leaveQuit is set, or a window waits to be painted (due) and the next one is
// a merging entry of another thread.
bool TakePosted(QMSG* msg, bool leaveQuit, bool paintDue) {
  std::lock_guard guard(queueLock);
  if (queue.empty()) return false;
  const Posted& next = queue.front();
  if (leaveQuit && next.msg.msg == WM_QUIT) return false;
  if (paintDue && next.merging) return false;
  *msg = next.msg;
  if (next.merging) {
    merging.erase(KindOf(next.msg.hwnd, next.msg.msg));
    lastPostFromOther = std::chrono::steady_clock::now();
  }
  queue.pop_front();
  ++taken;
  return true;
}

// The first visible window that is invalid, in creation order, so that a
// parent paints before its children; with throttled, only one that has had

QMSG PaintMessage(Window& w) {
  w.paintedInRefresh = RefreshNumber();
  return QMSG{w.hwnd, WM_PAINT, nullptr, nullptr, 0, {0, 0}};
}

}  // namespace

void StartQueue() {
  waker.store(new Waker);
  pollTimer = new QTimer;
  pollTimer->setSingleShot(true);
  pollTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(pollTimer, &QTimer::timeout, [] {});
}

void EndQueue() {
  Waker* oldWaker;
  ClearQueue();
  {
    std::lock_guard guard(queueLock);
    EndWindowThread();
    oldWaker = waker.exchange(nullptr);
    polling = false;
  }
  delete oldWaker;
  delete pollTimer;
  pollTimer = nullptr;
}

void ClearQueue() {
  std::lock_guard guard(queueLock);
  taken += queue.size();
  queue.clear();
  merging.clear();
}

void WakeWindowThread() {
  std::lock_guard guard(queueLock);
  if (Waker* target = waker.load()) QCoreApplication::postEvent(target, new QEvent(QEvent::User));
}

// ---------------------------------------------------------------- One round of the loop

bool NextMessage(QMSG* msg, bool wait) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Pels another thread left go into the images every round: while a run
  // keeps posting, that is every POLL.
  SetWaitingPels();
  Window* due = FirstInvalid(true);
  if (TakePosted(msg, false, due != nullptr)) return true;
  if (due) {
    *msg = PaintMessage(*due);
    return true;
  }
  // A window painted in this refresh and invalid again waits for the next
  // one: the refresh timer, started again if it sleeps, wakes this wait.
  if (!wait) return false;
  RefreshForPaint();
  const bool keepPolling = std::chrono::steady_clock::now() - lastPostFromOther < KEEP_POLLING;
  {
    std::lock_guard guard(queueLock);
    polling = keepPolling;
    // A post that came while polling woke nobody: take it before waiting.
    if (!polling && !queue.empty()) return false;
  }
  if (polling) pollTimer->start(POLL);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return false;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Posting, sending, dispatching

BOOL WinGetMsg(HAB, PQMSG msg, HWND, USHORT, USHORT) {
  if (!msg || !OnWindowThread()) return FALSE;
  while (!NextMessage(msg, true)) {
  }
  return msg->msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, PQMSG msg) {
  if (!msg) return nullptr;
  Window* w = Find(msg->hwnd);
  if (!w) return nullptr;
  if (msg->msg != WM_PAINT) return WinSendMsg(msg->hwnd, msg->msg, msg->mp1, msg->mp2);
  w->paintBegun = false;
  MRESULT result = WinSendMsg(msg->hwnd, WM_PAINT, msg->mp1, msg->mp2);
  // A procedure that painted nothing must not get the same WM_PAINT forever,
  // and one that forgot WinEndPaint must not use up the presentation spaces.
  if ((w = Find(msg->hwnd))) {
    if (!w->paintBegun) w->invalid = false;
    if (w->surface) ReleaseSpacesOf(w->surface.get(), true);
  }
  return result;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (!LayerStarted()) return FALSE;
  if (hwnd != NULLHANDLE && !IsLiveHandle(hwnd)) return FALSE;
  const bool fromOtherThread = !OnWindowThread();
  const std::uint64_t kind = KindOf(hwnd, msg);
  // The wake-up goes out under the queue's lock, so that WinTerminate cannot
  // delete its receiver in between.
  std::lock_guard guard(queueLock);
  if (fromOtherThread)
    if (auto waiting = merging.find(kind); waiting != merging.end()) {
      QMSG& entry = queue[waiting->second - taken].msg;
      entry.mp1 = mp1;
      entry.mp2 = mp2;
      return TRUE;
    }
  if (queue.size() >= MAX_QUEUED) return FALSE;
  const bool wasEmpty = queue.empty();
  queue.push_back(Posted{QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}}, fromOtherThread});
  if (fromOtherThread) merging[kind] = taken + queue.size() - 1;
  if (wasEmpty && !(fromOtherThread && polling))
    if (Waker* target = waker.load()) QCoreApplication::postEvent(target, new QEvent(QEvent::User));
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // Every window has its procedure in its record (table/pm_table.h).
  return w->procedure ? w->procedure(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case WM_CLOSE: WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); return nullptr;
    case WM_PAINT: w->invalid = false; return nullptr;
    case WM_SYSCOMMAND:
      if (Window* parent = Find(w->parent); parent && parent->kind == Kind::Frame)
        return WinSendMsg(parent->hwnd, msg, mp1, mp2);
      return nullptr;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- Test seams

ULONG PmDispatchPending() {
  if (!OnWindowThread()) return 0;
  ULONG count = 0;
  // A procedure that invalidates itself in every paint would keep this going
  // for ever; the bound keeps a test from hanging.
  for (int round = 0; round < 100000; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QMSG msg;
    Window* due = FirstInvalid(false);
    if (TakePosted(&msg, true, due != nullptr)) {
      WinDispatchMsg(THE_HAB, &msg);
    } else if (due) {
      msg = PaintMessage(*due);
      WinDispatchMsg(THE_HAB, &msg);
    } else {
      break;
    }
    ++count;
  }
  return count;
}
