// The modality guard: one event filter on the application while a modal
// window of the layer is open (modal_guard.h tells what it keeps out).

#include "platform/windows/modal_guard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/desktop/top_level.h"
#include "platform/table/pm_table.h"
#include "platform/windows/key_queue.h"

namespace pm {
namespace {

// The modal windows whose loops run now, innermost last. A window deleted
// while its loop runs leaves a null here until its loop ends.
std::vector<QPointer<QWidget>> openModals;

// A chain of owners and parents the program could close into a loop (a
// window may be given any owner) must not hang the guard. The layer's own
// chains are short: from a control through its dialog, the dialog's owner
// dialog and the client to the frame is four steps; eight leaves room.
constexpr int MAX_OWNER_STEPS = 8;

// The top-level widget that an event for watched is meant for: watched's
// own, or the one whose native window watched is; null for other objects.
QWidget* TopLevelOf(QObject* watched) {
  if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window();
  if (watched->isWindowType())
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == watched) return top;
  return nullptr;
}

// Whether top is the modal window or one of its own windows (a popup of a
// control, a window it owns), however deep.
bool OwnedByModal(QWidget* top, const QWidget* modal) {
  for (QWidget* w = top; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w == modal) return true;
  return false;
}

bool IsPointerInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture: return true;
    default: return false;
  }
}

// The frame whose queue a key typed into the window of top waits in: top's
// own, or that of the frame whose client owns top or the window top belongs
// to; 0 when there is none.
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

// While a modal window of the layer is open, the layer keeps its modality,
// not Qt: a window that Qt blocked would lose the keys the window system
// still sends it before the modal window has the focus.
//
// So every window but the innermost modal one and its own gets no pointer
// input, and a press there brings the modal window back to the front; and
// the window manager's close of such a window is refused. Every key, the
// modal window's own too, joins the queue, pressed and released: it acts on
// nothing where it was typed (no accelerator, no menu key, no Qt shortcut)
// and goes, in its turn, to the window that has the focus then. So a key
// typed behind an Esc that closes a dialog reaches the window under it, and
// a key the window system sent the owner reaches the modal window behind the
// keys typed before it.
class ModalGuard : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only events for widgets and windows are looked at, and the receiver
    // before the event. The queue's wake-ups are made on another thread and
    // handed over inside Qt, whose locks are not built for ThreadSanitizer:
    // reading such an event's type here would be reported as a race where
    // there is none. This order costs nothing and needs no suppression in
    // tests/tsan.supp (which keeps the workarounds that do); keep it.
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    const QEvent::Type type = e->type();
    const bool key =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (IsDeliveredKey(e) || !(key || type == QEvent::Close || IsPointerInput(type))) return false;
    if (key && !watched->isWidgetType()) return false;  // its widget is told next
    QWidget* modal = InnermostModal();
    QWidget* top = modal ? TopLevelOf(watched) : nullptr;
    if (!top) return false;
    const bool blocked = !OwnedByModal(top, modal);
    if (IsPointerInput(type)) {
      if (!blocked) return false;
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) BringToFront(modal);
      return true;
    }
    if (type == QEvent::Close) {
      if (!blocked || !e->spontaneous()) return false;
      e->ignore();
      return true;
    }
    // A menu the modal window has opened (an entry field's) takes its keys
    // at once, as Qt gives them to it: the queue would give them to the
    // control under it.
    if (!blocked && top->windowType() == Qt::Popup) return false;
    if (type == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    const HWND frame = QueueFrameOf(top);
    return (frame && QueueKey(frame, *static_cast<QKeyEvent*>(e))) || blocked;
  }
};

ModalGuard* modalGuard = nullptr;

}  // namespace

void OpenModal(QWidget* modal) {
  openModals.push_back(modal);
  if (!modalGuard) {
    modalGuard = new ModalGuard;
    QCoreApplication::instance()->installEventFilter(modalGuard);
  }
}

bool CloseModal(QWidget* modal) {
  std::erase_if(openModals,
                [modal](const QPointer<QWidget>& open) { return open.isNull() || open == modal; });
  if (!openModals.empty()) return true;
  delete modalGuard;  // which removes it
  modalGuard = nullptr;
  return false;
}

QWidget* InnermostModal() {
  for (auto open = openModals.rbegin(); open != openModals.rend(); ++open)
    if (!open->isNull()) return open->data();
  return nullptr;
}

}  // namespace pm
