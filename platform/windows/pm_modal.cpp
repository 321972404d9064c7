// The modal run, written once for dialogs and message boxes (pm_modal.h).

#include "platform/windows/pm_modal.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include "platform/desktop/top_level.h"
#include "platform/table/pm_table.h"
#include "platform/windows/modal_guard.h"
#include "platform/windows/pm_queue.h"

namespace pm {
namespace {

// Closing a popup may open none, but a submenu's closing can leave its
// parent menu as the active popup, and so on up: a menu bar's menus nest a
// few levels at most, so a few rounds close them all, and a popup that
// refuses to close cannot hold the loop.
constexpr int MAX_OPEN_POPUPS = 8;

// A menu left open would take the input that is the modal window's now: it
// closes, as Qt closes it for a window of its own modality.
void BeginModal(QWidget* widget) {
  for (int open = 0; open < MAX_OPEN_POPUPS; ++open)
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  OpenModal(widget);
  MarkModal(widget);
}

}  // namespace

QWidget* OwnerWidget(HWND owner) {
  Window* w = Find(owner);
  return w && w->widget ? w->widget->window() : nullptr;
}

// Input that the window system has before a modal window shows was typed
// into the window that had the focus then: it is taken from Qt first, the
// events still on their way included (a round trip to the server brings
// them), so that a click typed ahead is still the click it was. A frame's
// keys join the queue and reach the modal window in their turn.
void DeliverTypedAhead() {
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RunModal(const QPointer<QWidget>& widget, HWND owner, const std::function<void()>& shown,
              const std::function<void()>& begun, const std::function<bool()>& done) {
  AwaitWithdrawal(widget);
  widget->show();
  // The control with the focus shows it from the start, as after a Tab: the
  // styles mark the focus only once the keyboard has moved it, and Qt forgets
  // that as a window shows.
  widget->setAttribute(Qt::WA_KeyboardFocusChange);
  if (shown) shown();
  BringToFront(widget);
  BeginModal(widget);
  if (begun) begun();
  ModalLoop(done);
  if (widget) widget->hide();
  EndModal(widget, owner);
}

// When one ends, the owner is activated again only if none is left open:
// brought back over a dialog that is still open, it would hide it and take
// its keys.
void EndModal(QWidget* widget, HWND owner) {
  if (CloseModal(widget)) BringToFront(InnermostModal());
  else ActivateTopLevel(owner);
}

}  // namespace pm
