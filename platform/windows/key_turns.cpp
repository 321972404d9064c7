// The key filter: one event filter on the application (key_turns.h tells
// which keys it holds, and why).

#include "platform/windows/key_turns.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include "platform/table/pm_table.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/modal_guard.h"

namespace pm {
namespace {

// A chain of owners and parents the program could close into a loop (a
// window may be given any owner) must not hang the filter. The layer's own
// chains are short: from a control through its dialog, the dialog's owner
// dialog and the client to the frame is four steps; eight leaves room.
constexpr int MAX_OWNER_STEPS = 8;

// The frame whose queue a key typed into the window of top waits in: top's
// own, or that of the frame whose client owns top or the window top belongs
// to (a menu's, a dialog's); 0 when there is none.
HWND QueueFrameOf(QWidget* top) {
  for (QWidget* owner = top; owner;
       owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr) {
    Window* w = nullptr;
    for (Window* live : LiveWindows())
      if (live->widget == owner) w = live;
    for (int step = 0; w && w->kind != Kind::Frame && step < MAX_OWNER_STEPS; ++step)
      w = Find(w->kind == Kind::Client || !w->owner ? w->parent : w->owner);
    if (w && w->kind == Kind::Frame) return w->hwnd;
  }
  return NULLHANDLE;
}

bool IsFrameWidget(const QWidget* top) {
  for (Window* live : LiveWindows())
    if (live->kind == Kind::Frame && live->widget == top) return true;
  return false;
}

class KeyTurns : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only events for widgets are looked at, and the receiver before the
    // event (see modal_guard.cpp: the queue's wake-ups, made on another
    // thread); a key for a window is told to its widget next.
    if (!watched->isWidgetType()) return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
      return false;
    if (IsDeliveredKey(e)) return false;
    QWidget* top = static_cast<QWidget*>(watched)->window();
    QWidget* modal = InnermostModal();
    const bool blocked = modal && !OwnedByModal(top, modal);
    const bool queued = modal || top->windowType() == Qt::Popup || IsFrameWidget(top);
    const HWND frame = queued ? QueueFrameOf(top) : NULLHANDLE;
    if (!frame && !blocked) return false;
    if (type == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    return (frame && QueueKey(frame, *static_cast<QKeyEvent*>(e))) || blocked;
  }
};

}  // namespace

void WatchKeys() {
  static QPointer<KeyTurns> keyTurns;  // the application's, which it goes with
  if (keyTurns) return;
  keyTurns = new KeyTurns(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(keyTurns);
}

}  // namespace pm
