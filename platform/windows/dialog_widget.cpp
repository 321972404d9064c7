// The widget of a dialog: Qt's events of a dialog's top-level window become
// the dialog's messages and its keys' moves.

#include "platform/windows/dialog_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include "platform/desktop/top_level.h"
#include "platform/windows/dialog_keys.h"
#include "platform/windows/input_kinds.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/pm_places.h"

namespace pm {
namespace {

class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* owner) : QDialog(owner) {}

 protected:
  // Esc.
  void reject() override { PostCommand(BoundWindow(this), DID_CANCEL, CMDSRC_OTHER); }

  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    WinSendMsg(BoundWindow(this), WM_CLOSE, nullptr, nullptr);
  }

  void setVisible(bool visible) override {
    if (!visible && isVisible()) PassFocusToOwner(this);
    QDialog::setVisible(visible);
  }

  // What such a dialog covered is shown again from the saved pels, without
  // WM_PAINT for the windows under it.
  void hideEvent(QHideEvent* e) override {
    if (Window* w = Find(BoundWindow(this)); w && (w->style & WS_SAVEBITS)) RestoreSavedBits(frameGeometry());
    QDialog::hideEvent(e);
  }

  // Enter presses the push button that has the focus, else the default one.
  void keyPressEvent(QKeyEvent* e) override {
    if (IsEnter(e) && Unmodified(e)) {
      auto* button = qobject_cast<QPushButton*>(focusWidget());
      if (!button)
        for (QPushButton* b : findChildren<QPushButton*>())
          if (b->isDefault() && b->isVisible() && b->isEnabled()) button = b;
      if (button) button->click();
      e->accept();
      return;
    }
    // An arrow key that reaches the dialog was not wanted by the control with
    // the focus: it moves the focus within the control's group.
    if (IsArrow(e) && Unmodified(e)) {
      bool forward = e->key() == Qt::Key_Down || e->key() == Qt::Key_Right;
      if (MoveFocusInGroup(BoundWindow(this), forward)) {
        e->accept();
        return;
      }
    }
    QDialog::keyPressEvent(e);
  }

  // Tab and Shift+Tab follow the template's tab stops.
  bool focusNextPrevChild(bool next) override {
    return MoveFocusToTabStop(BoundWindow(this), next) || QDialog::focusNextPrevChild(next);
  }

  void paintEvent(QPaintEvent* e) override {
    QDialog::paintEvent(e);
    DrawDialogBorder(*this);
  }
};

// A key that Qt gives a hidden dialog, kept for its next opening or loaded
// and not yet shown, or one of its controls, was typed into the window that
// has the focus since the dialog closed: Qt still counts the focus as the
// dialog's until the window system's word that it moved comes in, and a
// control there would take it (the list its arrows and letters). It goes to
// the owner's window, which the layer activated, and so into the queue.
class HiddenDialogKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The receiver first, then the event: the queue's wake-ups are made on
    // another thread and handed over inside Qt, whose locks are not built for
    // ThreadSanitizer, which would report the read of such an event's type
    // as a race where there is none. The order costs nothing and needs no
    // suppression in tests/tsan.supp (which keeps the workarounds that do).
    if (!watched->isWidgetType()) return false;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* dialog = dynamic_cast<DialogWidget*>(static_cast<QWidget*>(watched)->window());
    if (!dialog || dialog->isVisible()) return false;
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible() || !owner->windowHandle()) return false;
    QCoreApplication::sendEvent(owner->windowHandle(), e);
    return true;
  }
};

}  // namespace

QWidget* MakeDialogWidget(HWND dialog, QWidget* owner) {
  // One filter an application, which it owns.
  static QPointer<HiddenDialogKeys> hiddenDialogKeys;
  if (!hiddenDialogKeys) {
    hiddenDialogKeys = new HiddenDialogKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(hiddenDialogKeys);
  }
  auto* d = new DialogWidget(owner);
  BindWidget(*d, dialog);
  Window* w = Find(dialog);
  if (w && (w->style & FS_DLGBORDER)) d->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  return d;
}

void DrawDialogBorder(QWidget& dialog) {
  QPainter painter(&dialog);
  painter.setPen(dialog.palette().color(QPalette::Dark));
  painter.drawRect(dialog.rect().adjusted(0, 0, -1, -1));
}

}  // namespace pm
