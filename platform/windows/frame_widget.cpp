// The frame's widget: Qt's events of the frame's top-level window become the
// frame's messages (WM_SYSCOMMAND for the window manager's close, WM_CHAR and
// the accelerators' commands for keys), and the window system's exposes
// become WM_PAINT for the windows in the exposed part.

#include "platform/windows/frame_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QExposeEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>
#include <memory>

#include "platform/desktop/top_level.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/modal_guard.h"
#include "platform/windows/pm_menu.h"
#include "platform/windows/pm_places.h"

namespace pm {
namespace {

// The keys a frame reports to its client as WM_CHAR, as their VK_ codes; 0
// for the others.
USHORT VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    default: return 0;
  }
}

// The window system shows part of a top-level window again. Qt only puts
// its kept pels back on the screen; the layer's own windows in that part get
// WM_PAINT as well, as the system's windows do.
class ExposeFilter : public QObject {
 public:
  explicit ExposeFilter(QWidget* top) : top_(top) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      // The region is what was exposed; Qt keeps it for its widget window
      // and would have a widget read its paint event instead, which a kept
      // backing store never gets.
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      Exposed(*top_, static_cast<QExposeEvent*>(e)->region());
      QT_WARNING_POP
    }
    return false;
  }

 private:
  QWidget* top_;
};

class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(HWND hwnd) : hwnd_(hwnd), expose_(this) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  // The native window exists from the first show on.
  void showEvent(QShowEvent* e) override {
    if (QWindow* window = windowHandle(); window && window != watched_) {
      window->installEventFilter(&expose_);
      watched_ = window;
    }
    QWidget::showEvent(e);
  }

  // The window manager's close is the system command SC_CLOSE.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    WinPostMsg(hwnd_, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }

  // A key reaches the frame only in its turn (key_turns.h holds it until
  // then), also when the menu bar or a menu it was given to passes it on.
  void keyPressEvent(QKeyEvent* e) override { TakeKey(*e); }

  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Alt && altAlone_) ActivateMenuBar();
    altAlone_ = false;
    QWidget::keyReleaseEvent(e);
  }

  // The window manager's decorations are known from the first paint on; the
  // frame is kept whole on the screen with them.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Paint && !framed_ && frameGeometry() != geometry()) {
      framed_ = true;
      QTimer::singleShot(0, this, [this] { FitOnScreen(*this); });
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::WindowDeactivate) altAlone_ = false;
    return QWidget::event(e);
  }

 private:
  // A key of this frame whose turn has come: a Ctrl+letter is an
  // accelerator, Alt+letter a mnemonic of the menu bar, F10 opens the menu
  // bar, Enter, Esc and the arrows move on it, the keys that move the view
  // reach the client as WM_CHAR, and the rest is the widget's.
  void TakeKey(QKeyEvent& e) {
    Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    bool ctrl = (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier));
    // F10, and Alt pressed and released with no other key between, go to
    // the menu bar.
    altAlone_ = e.key() == Qt::Key_Alt && !(mods & ~Qt::AltModifier);
    Window* w = Find(hwnd_);
    if (w && ctrl && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) {
      USHORT flags = AF_CONTROL | (mods & Qt::ShiftModifier ? AF_SHIFT : 0);
      PressAccelerator(*w, flags, char('A' + (e.key() - Qt::Key_A)), true);
      e.accept();
      return;
    }
    if (mods == Qt::AltModifier && MenuBarMnemonic(*this, e.key())) {
      e.accept();
      return;
    }
    if (e.key() == Qt::Key_F10 && !mods) {
      ActivateMenuBar();
      e.accept();
      return;
    }
    if (MenuBarKey(*this, e.key(), e.modifiers())) {
      e.accept();
      return;
    }
    if (USHORT vkey = VirtualKey(e.key())) {
      USHORT flags = KC_VIRTUALKEY | (mods & Qt::ShiftModifier ? KC_SHIFT : 0) |
                     (mods & Qt::ControlModifier ? KC_CTRL : 0);
      WinSendMsg(WinWindowFromID(hwnd_, FID_CLIENT), WM_CHAR, MPFROMSHORT(flags), MPFROM2SHORT(0, vkey));
      e.accept();
      return;
    }
    QWidget::keyPressEvent(&e);
  }

  // The menu bar's first item is chosen, its submenu open, as a click on it
  // would: Qt offers no other way into the menu bar from the keyboard.
  void ActivateMenuBar() {
    altAlone_ = false;
    auto* bar = findChild<QMenuBar*>();
    if (!bar || bar->actions().isEmpty()) return;
    HighlightByKeyboard(*bar, bar->actions().first());
  }

  HWND hwnd_;
  ExposeFilter expose_;
  QWindow* watched_ = nullptr;
  bool altAlone_ = false;
  bool framed_ = false;
};

}  // namespace

// Frames and clients are bound too: what a screen reader is told of them is
// found by the handle (accessible_widgets.cpp).
QWidget* MakeFrameWidget(HWND frame) {
  auto* widget = new FrameWidget(frame);
  BindWidget(*widget, frame);
  return widget;
}

// The key goes where the keyboard is when its turn comes, as Qt would give
// it: to a menu open now, else to the focused control of a modal window
// opened since the key was typed, else to the frame's own focus (the frame,
// or its menu bar while the keyboard is on the bar); and on to the parents of
// the one that leaves it, as Qt passes keys on. A menu passes on to the menu
// bar what it has no use for.
void DeliverTypedKey(Window& frame, ULONG number) {
  const std::unique_ptr<QKeyEvent> key = TakeTypedKey(number);
  if (!key) return;
  QWidget* top = QApplication::activePopupWidget();
  if (!top) top = InnermostModal();
  if (!top) top = frame.widget;
  if (!top) return;
  SendTypedKey(top->focusWidget() ? top->focusWidget() : top, *key, true);
}

}  // namespace pm
