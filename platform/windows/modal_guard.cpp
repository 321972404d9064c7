// The modality guard: one event filter on the application while a modal
// window of the layer is open (modal_guard.h tells what it keeps out).

#include "platform/windows/modal_guard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/desktop/top_level.h"

namespace pm {
namespace {

// The modal windows whose loops run now, innermost last. A window deleted
// while its loop runs leaves a null here until its loop ends.
std::vector<QPointer<QWidget>> openModals;

// The top-level widget that an event for watched is meant for: watched's
// own, or the one whose native window watched is; null for other objects.
QWidget* TopLevelOf(QObject* watched) {
  if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window();
  if (watched->isWindowType())
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == watched) return top;
  return nullptr;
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

// While a modal window of the layer is open, the layer keeps its modality,
// not Qt: a window that Qt blocked would lose the keys the window system
// still sends it before the modal window has the focus.
//
// So every window but the innermost modal one and its own gets no pointer
// input, and a press there brings the modal window back to the front; and
// the window manager's close of such a window is refused. The keys are the
// key filter's (key_turns.cpp).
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
    if (type != QEvent::Close && !IsPointerInput(type)) return false;
    QWidget* modal = InnermostModal();
    QWidget* top = modal ? TopLevelOf(watched) : nullptr;
    if (!top || OwnedByModal(top, modal)) return false;
    if (type == QEvent::Close) {
      if (!e->spontaneous()) return false;
      e->ignore();
      return true;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) BringToFront(modal);
    return true;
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

bool OwnedByModal(QWidget* top, const QWidget* modal) {
  for (QWidget* w = top; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w == modal) return true;
  return false;
}

QWidget* InnermostModal() {
  for (auto open = openModals.rbegin(); open != openModals.rend(); ++open)
    if (!open->isNull()) return open->data();
  return nullptr;
}

}  // namespace pm
