// The anchor block, the window table, the message queue and the loops that
// empty it.
//
// Posted messages wait in one queue under one mutex; posting from another
// thread adds to it and, when it was empty, wakes the window thread with a Qt
// event, so no thread ever waits for the window thread. The window thread
// takes messages in posting order, and generates WM_PAINT only when nothing
// is posted.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

#include <deque>
#include <thread>

#include "platform/pm_internal.h"

namespace pm {
namespace {

// ---------------------------------------------------------------- State

constexpr HAB THE_HAB = 1;
constexpr HMQ THE_HMQ = 1;

std::atomic<bool> started{false};
std::thread::id windowThread;
std::vector<std::unique_ptr<Window>> table;
std::array<std::atomic<bool>, MAX_WINDOWS> alive{};
const RESOURCES* resources = nullptr;

std::mutex queueLock;
std::deque<QMSG> queue;  // under queueLock
constexpr size_t MAX_QUEUED = 1 << 20;

// Receives the wake-up events; there is nothing to do with them, the loop
// looks at the queue once processEvents returns.
class Waker : public QObject {
 public:
  bool event(QEvent*) override { return true; }
};
std::atomic<Waker*> waker{nullptr};

bool TakePosted(QMSG* msg, bool leaveQuit) {
  std::lock_guard guard(queueLock);
  if (queue.empty()) return false;
  if (leaveQuit && queue.front().msg == WM_QUIT) return false;
  *msg = queue.front();
  queue.pop_front();
  return true;
}

// The first visible window that is invalid, in creation order, so that a
// parent paints before its children.
Window* FirstInvalid() {
  for (auto& w : table)
    if (w && w->invalid && w->widget && w->widget->isVisible()) return w.get();
  return nullptr;
}

// Parents come before their children in the table, and destroying a parent
// destroys its children; a procedure may still make windows meanwhile.
void DestroyAll() {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i]) WinDestroyWindow(HWND(FIRST_HWND + i));
}

}  // namespace

// ---------------------------------------------------------------- The table

Window* Find(HWND hwnd) {
  if (hwnd < FIRST_HWND || hwnd - FIRST_HWND >= table.size() || !OnWindowThread()) return nullptr;
  Window* w = table[hwnd - FIRST_HWND].get();
  return w;
}

Window* NewWindow(Kind kind) {
  if (table.size() >= MAX_WINDOWS) return nullptr;
  auto w = std::make_unique<Window>();
  w->kind = kind;
  w->hwnd = HWND(FIRST_HWND + table.size());
  alive[table.size()].store(true);
  table.push_back(std::move(w));
  return table.back().get();
}

void ForgetWindow(HWND hwnd) {
  alive[hwnd - FIRST_HWND].store(false);
  table[hwnd - FIRST_HWND].reset();
}

bool OnWindowThread() { return started.load() && std::this_thread::get_id() == windowThread; }

std::vector<Window*> LiveWindows() {
  std::vector<Window*> all;
  for (auto& w : table)
    if (w) all.push_back(w.get());
  return all;
}

const RESOURCES* Resources() { return resources; }

// ---------------------------------------------------------------- One round of the loop

bool NextMessage(QMSG* msg, bool wait) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (TakePosted(msg, false)) return true;
  if (Window* w = FirstInvalid()) {
    *msg = QMSG{w->hwnd, WM_PAINT, nullptr, nullptr, 0, {0, 0}};
    return true;
  }
  if (wait) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return false;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Anchor block and queue

HAB WinInitialize(USHORT) {
  if (started.load()) return NULLHANDLE;
  if (!QApplication::instance()) {
    static int argc = 1;
    static char name[] = "quilby";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
  }
  windowThread = std::this_thread::get_id();
  waker.store(new Waker);
  started.store(true);
  StartRefreshTimer();
  return THE_HAB;
}

BOOL WinTerminate(HAB hab) {
  if (hab != THE_HAB || !OnWindowThread()) return FALSE;
  DestroyAll();
  StopRefreshTimer();
  Waker* oldWaker;
  {
    std::lock_guard guard(queueLock);
    queue.clear();
    started.store(false);
    oldWaker = waker.exchange(nullptr);
  }
  delete oldWaker;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PmSetDialogHook(nullptr);
  PmSetMessageBoxHook(nullptr);
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT) { return hab == THE_HAB && OnWindowThread() ? THE_HMQ : NULLHANDLE; }

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (hmq != THE_HMQ || !OnWindowThread()) return FALSE;
  DestroyAll();
  std::lock_guard guard(queueLock);
  queue.clear();
  return TRUE;
}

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
  if (!started.load()) return FALSE;
  if (hwnd != NULLHANDLE && (hwnd < FIRST_HWND || hwnd - FIRST_HWND >= MAX_WINDOWS || !alive[hwnd - FIRST_HWND].load()))
    return FALSE;
  // The wake-up goes out under the queue's lock, so that WinTerminate cannot
  // delete its receiver in between.
  std::lock_guard guard(queueLock);
  if (queue.size() >= MAX_QUEUED) return FALSE;
  bool wasEmpty = queue.empty();
  queue.push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}});
  if (wasEmpty)
    if (Waker* target = waker.load()) QCoreApplication::postEvent(target, new QEvent(QEvent::User));
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (w->kind) {
    case Kind::Frame:
      return FrameProc(*w, msg, mp1, mp2);
    case Kind::MenuBar:
    case Kind::Submenu:
      return MenuProc(*w, msg, mp1, mp2);
    case Kind::Client:
    case Kind::Dialog:
      return w->procedure ? w->procedure(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return ControlProc(*w, msg, mp1, mp2);
  }
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case WM_CLOSE:
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_PAINT:
      w->invalid = false;
      return nullptr;
    case WM_SYSCOMMAND:
      if (Window* parent = Find(w->parent); parent && parent->kind == Kind::Frame)
        return WinSendMsg(parent->hwnd, msg, mp1, mp2);
      return nullptr;
    default:
      return nullptr;
  }
}

void PmSetResources(const RESOURCES* table) { resources = table; }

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
    if (TakePosted(&msg, true)) {
      WinDispatchMsg(THE_HAB, &msg);
    } else if (Window* w = FirstInvalid()) {
      msg = QMSG{w->hwnd, WM_PAINT, nullptr, nullptr, 0, {0, 0}};
      WinDispatchMsg(THE_HAB, &msg);
    } else {
      break;
    }
    ++count;
  }
  return count;
}
