// The one place where Qt events and signals become messages.
//
// Each widget of the layer is made here, and each thing a user does to it is
// turned here, in a few lines, into the message the program expects: sent
// where the program answers at once (WM_CONTROL, WM_INITMENU, WM_HSCROLL,
// WM_VSCROLL, WM_SIZE), posted where the system posts (WM_COMMAND and
// WM_SYSCOMMAND from buttons, menus, accelerators and the window manager).
//
// A key pressed in a frame waits in the message queue like any other input
// (WM_TYPEDKEY), behind the commands posted before it, and is judged only
// when its turn comes: an accelerator by the enable rules as they are then,
// its command carried out on the spot, as a translated key is; and the key
// goes to the window that has the focus then. So Ctrl+I typed right behind
// Ctrl+T finds the run stopped, and keys typed behind a command that opens a
// dialog reach that dialog, in order.

#include <QtWidgets/qdrawutil.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "platform/pm_bands.h"
#include "platform/pm_dialog.h"
#include "platform/pm_menu.h"
#include "platform/pm_surface.h"
#include "platform/pm_table.h"
#include "platform/pm_testing.h"
#include "platform/pm_widgets.h"
#include "platform/pm_window.h"

namespace pm {
namespace {

// The keys typed into frames that wait for their turn, each with the number
// its WM_TYPEDKEY carries, in typing order.
struct TypedKey {
  ULONG number;
  std::unique_ptr<QKeyEvent> event;
};
std::deque<TypedKey> typedKeys;
ULONG typedKeyNumber = 0;

// Queues a key for frame, to be delivered by DeliverTypedKey.
bool QueueKey(HWND frame, const QKeyEvent& e) {
  const ULONG number = ++typedKeyNumber;
  if (!WinPostMsg(frame, WM_TYPEDKEY, MPFROMLONG(number), nullptr)) return false;
  typedKeys.push_back({number, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(e.clone()))});
  return true;
}

// The typed key being delivered now, which goes where it is sent.
const QEvent* deliveredKey = nullptr;

bool IsModifier(const QKeyEvent* e) {
  return e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt ||
         e->key() == Qt::Key_Meta || e->key() == Qt::Key_AltGr;
}

HWND OwnerOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->owner : NULLHANDLE;
}

USHORT IdOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->id : 0;
}

void Notify(HWND control, USHORT code) {
  WinSendMsg(OwnerOf(control), WM_CONTROL, MPFROM2SHORT(IdOf(control), code), MPFROMHWND(control));
}

// Set while a typed key whose turn has come is delivered: the command it
// makes (Enter on a button, Esc) is then carried out on the spot, as the
// key's own translation, before the keys typed after it.
bool deliveringTypedKey = false;

void PostCommand(HWND to, USHORT id, USHORT source) {
  if (deliveringTypedKey) WinSendMsg(to, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
  else WinPostMsg(to, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
}

bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

bool IsArrow(const QKeyEvent* e) {
  return e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_Left ||
         e->key() == Qt::Key_Right;
}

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

bool Unmodified(const QKeyEvent* e) { return !(e->modifiers() & ~Qt::KeypadModifier); }

// The line steps of one wheel notch: the desktop's setting, at least one.
int WheelLines() { return std::max(1, QApplication::wheelScrollLines()); }

// The scroll bar of the frame that holds the client hwnd, or null.
Window* FrameScrollBar(HWND client, USHORT id) {
  Window* w = Find(client);
  Window* frame = w ? Find(w->parent) : nullptr;
  return frame && frame->kind == Kind::Frame ? Find(WinWindowFromID(frame->hwnd, id)) : nullptr;
}

// ---------------------------------------------------------------- Frame and client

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

  // Only a modifier's own press is taken at once: it changes nothing but
  // whether Alt is pressed alone, which its release, taken at once too, asks.
  void keyPressEvent(QKeyEvent* e) override {
    if (IsModifier(e)) {
      TakeKey(*e);
      return;
    }
    altAlone_ = false;
    if (QueueKey(hwnd_, *e)) e->accept();
  }

  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Alt && altAlone_) ActivateMenuBar();
    altAlone_ = false;
    QWidget::keyReleaseEvent(e);
  }

  // A key that is a shortcut (Alt+F) reaches the frame only as this.
  //
  // The window manager's decorations are known from the first paint on; the
  // frame is kept whole on the screen with them.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Paint && !framed_ && frameGeometry() != geometry()) {
      framed_ = true;
      QTimer::singleShot(0, this, [this] { FitOnScreen(*this); });
    }
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Alt)
      altAlone_ = false;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::WindowDeactivate) altAlone_ = false;
    return QWidget::event(e);
  }

 public:
  // A key of this frame whose turn has come: a Ctrl+letter is an
  // accelerator, F10 opens the menu bar, Enter, Esc and the arrows move on
  // it, the keys that move the view reach the client as WM_CHAR, and the
  // rest is the widget's.
  void TakeKey(QKeyEvent& e) {
    Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    bool ctrl = (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier));
    Window* w = Find(hwnd_);
    if (w && ctrl && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) {
      USHORT flags = AF_CONTROL | (mods & Qt::ShiftModifier ? AF_SHIFT : 0);
      PressAccelerator(*w, flags, char('A' + (e.key() - Qt::Key_A)), true);
      e.accept();
      return;
    }
    // F10, and Alt pressed and released with no other key between, go to
    // the menu bar.
    altAlone_ = e.key() == Qt::Key_Alt && !(mods & ~Qt::AltModifier);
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

 private:
  // The menu bar's first item is chosen, its submenu open, as a click on it
  // would: Qt offers no other way into the menu bar from the keyboard.
  void ActivateMenuBar() {
    altAlone_ = false;
    auto* bar = findChild<QMenuBar*>();
    if (!bar || bar->actions().isEmpty()) return;
    bar->setActiveAction(bar->actions().first());
  }

  HWND hwnd_;
  ExposeFilter expose_;
  QWindow* watched_ = nullptr;
  bool altAlone_ = false;
  bool framed_ = false;
};

class ClientWidget : public QWidget {
 public:
  ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (Window* w = Find(hwnd_)) PaintSurface(*w, *this, e->region());
  }
  void resizeEvent(QResizeEvent*) override {
    if (Window* w = Find(hwnd_)) SyncSize(*w);
  }

  // A notch of the wheel over a frame's client is as many clicks on the
  // vertical bar's arrow (Shift+wheel: the horizontal bar's) as the desktop
  // scrolls lines a notch, reported to the client itself as the bar would.
  // A window that is not a frame's client leaves the wheel to its parent.
  void wheelEvent(QWheelEvent* e) override {
    QPoint delta = e->angleDelta();
    bool horizontal = (e->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    int amount = delta.y() != 0 ? delta.y() : delta.x();
    Window* bar = FrameScrollBar(hwnd_, horizontal ? FID_HORZSCROLL : FID_VERTSCROLL);
    if (!bar) {
      e->ignore();
      return;
    }
    e->accept();
    // Fine-grained wheels report parts of a notch; they add up to whole ones.
    wheel_ += amount;
    USHORT msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
    USHORT id = bar->id;
    for (; wheel_ >= NOTCH || wheel_ <= -NOTCH; wheel_ -= wheel_ > 0 ? NOTCH : -NOTCH) {
      USHORT code = wheel_ > 0 ? SB_LINEUP : SB_LINEDOWN;  // SB_LINELEFT, SB_LINERIGHT across
      for (int line = 0; line < WheelLines(); ++line) {
        Window* b = FrameScrollBar(hwnd_, id);
        if (!b) return;
        WinSendMsg(hwnd_, msg, MPFROMSHORT(id), MPFROM2SHORT(USHORT(b->sbPos), code));
      }
    }
  }

 private:
  static constexpr int NOTCH = 120;
  HWND hwnd_;
  int wheel_ = 0;
};

// ---------------------------------------------------------------- Modality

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
    for (int step = 0; w && w->kind != Kind::Frame && step < 8; ++step)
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
    // Only events for widgets and windows are looked at: another thread's
    // posts (the queue's wake-ups) are handed over by Qt in ways a thread
    // checker does not see.
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    const QEvent::Type type = e->type();
    const bool key =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (e == deliveredKey || !(key || type == QEvent::Close || IsPointerInput(type))) return false;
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

// ---------------------------------------------------------------- Dialogs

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
    // The receiver first: another thread's posts (the queue's wake-ups) are
    // handed over by Qt in ways a thread checker does not see.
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

// A message box has a dialog border and no title bar: under a window manager
// a title bar brings a minimise button, and the box is not moveable anyway.
// It is modal by the layer's own loop and guard, not Qt's (a Qt message box
// would be application-modal for Qt).
class MessageBoxWidget : public QMessageBox {
 public:
  MessageBoxWidget(const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, owner) {
    // Setting the modality makes the box its owner's child again with Qt's
    // own flags, so the flags come after it.
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QAbstractButton* ok = button(QMessageBox::Ok)) ok->setIcon(QIcon());
  }

 protected:
  void setVisible(bool visible) override {
    if (!visible && isVisible()) PassFocusToOwner(this);
    QMessageBox::setVisible(visible);
  }

  void paintEvent(QPaintEvent* e) override {
    QMessageBox::paintEvent(e);
    DrawDialogBorder(*this);
  }
};

// A group box as the system draws it: the frame fills the template's
// rectangle, its top line runs through the middle of the title, and the
// title interrupts it near its left end.
class GroupBoxWidget : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFontMetrics metrics(font());
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1);
    if (title().isEmpty()) return;
    const int indent = metrics.averageCharWidth();
    QRect text(indent, 0, metrics.horizontalAdvance(title()) + indent, metrics.height());
    text &= rect().adjusted(indent, 0, -indent, 0);
    painter.fillRect(text, palette().color(backgroundRole()));
    style()->drawItemText(&painter, text, Qt::AlignHCenter | Qt::AlignTop, palette(), isEnabled(), title(),
                          QPalette::WindowText);
  }
};

// A scroll bar of the desktop's style is tall enough to make Qt spread its
// fills over the thread pool: it is painted in bands.
class BandedScrollBar : public QScrollBar {
 public:
  BandedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

 protected:
  // True while a band is painted: what a subclass draws over the bar goes
  // into the band too.
  bool InBand() const { return bands_.InBand(); }

  void paintEvent(QPaintEvent* e) override {
    if (bands_.InBand()) {
      QScrollBar::paintEvent(e);
      return;
    }
    bands_.Paint(*this, e->region(), State());
  }

 private:
  // What the bar's pels are painted from; nothing while the mouse is over it
  // or a button is held, when Qt's hover and pressed parts count too.
  std::vector<qint64> State() const {
    if (testAttribute(Qt::WA_UnderMouse) || QApplication::mouseButtons() != Qt::NoButton) return {};
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {option.rect.width(),
            option.rect.height(),
            option.minimum,
            option.maximum,
            option.sliderPosition,
            option.sliderValue,
            option.pageStep,
            option.singleStep,
            option.orientation,
            option.upsideDown,
            qint64(option.state),
            qint64(option.palette.cacheKey()),
            qint64(reinterpret_cast<std::intptr_t>(style())),
            hasFocus()};
  }

  BandPainter bands_;
};

// A list box's items keep their pels and their sizes: laying out and
// shaping a name costs far more than copying it, and an opening of Select
// Figure lays out every name and paints the shown ones twice (as the dialog
// shows, and again as it becomes active). An item is painted into an image
// over the list's background, exactly as it would be on the screen, and that
// image is copied for the same text, state, size and palette.
class KeptItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QTransform& transform = painter->worldTransform();
    const QBrush background =
        view ? view->viewport()->palette().brush(view->viewport()->backgroundRole()) : QBrush();
    // Only plain items are kept, the many that show a name and nothing else:
    // the focus frame's antialiased corners and the selection's shading come
    // out a shade apart when drawn elsewhere.
    if (!view || item.rect.isEmpty() || (item.state & (QStyle::State_HasFocus | QStyle::State_Selected)) ||
        background.style() != Qt::SolidPattern || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The image has the format of the one painted into (the window's backing
    // store), whose blending it must round as it does.
    const QPaintDevice* target = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    const QImage::Format format = target && target->devType() == QInternal::Image
                                      ? static_cast<const QImage*>(target)->format()
                                      : QImage::Format_ARGB32_Premultiplied;
    const QString key = Key(item) + QStringLiteral("|%1|%2|%3|%4|%5|%6")
                                        .arg(item.rect.width())
                                        .arg(item.rect.height())
                                        .arg(qint64(item.state))
                                        .arg(background.color().rgba())
                                        .arg(ratio)
                                        .arg(int(format));
    auto kept = pels_.constFind(key);
    if (kept == pels_.constEnd()) {
      QImage image(item.rect.size() * ratio, format);
      image.setDevicePixelRatio(ratio);
      QPainter p(&image);
      p.fillRect(QRect(QPoint(0, 0), item.rect.size()), background);
      QStyleOptionViewItem here = option;
      here.rect.moveTo(0, 0);
      QStyledItemDelegate::paint(&p, here, index);
      p.end();
      if (pels_.size() >= KEPT) pels_.clear();
      kept = pels_.insert(key, image);
    }
    painter->drawImage(item.rect.topLeft(), *kept);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString key = Key(item);
    auto kept = sizes_.constFind(key);
    if (kept == sizes_.constEnd()) {
      if (sizes_.size() >= KEPT) sizes_.clear();
      kept = sizes_.insert(key, QStyledItemDelegate::sizeHint(option, index));
    }
    return *kept;
  }

 private:
  // Items with icons, check marks or colours of their own are not kept
  // apart: a list box of the layer has none.
  static QString Key(const QStyleOptionViewItem& item) {
    return item.text +
           QStringLiteral("|%1|%2|%3|%4|%5")
               .arg(item.font.key())
               .arg(qint64(item.features))
               .arg(qint64(item.displayAlignment))
               .arg(qint64(reinterpret_cast<std::intptr_t>(item.widget ? item.widget->style() : nullptr)))
               .arg(item.palette.cacheKey());
  }

  static constexpr qsizetype KEPT = 1024;
  mutable QHash<QString, QImage> pels_;
  mutable QHash<QString, QSize> sizes_;
};

// Enter in the list is the list's own (LN_ENTER): it does not press the
// dialog's default button as well.
class ListWidget : public QListWidget {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new KeptItemDelegate(this));
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal, this));
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (IsEnter(e)) {
      Notify(BoundWindow(this), LN_ENTER);
      e->accept();
      return;
    }
    // With nothing selected, the first Down, Up, Home or Space selects the
    // first item, wherever Qt has put its current row meanwhile.
    bool firstKey = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up || e->key() == Qt::Key_Home ||
                    e->key() == Qt::Key_Space;
    if (firstKey && Unmodified(e) && count() > 0 && selectedItems().isEmpty()) {
      setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      e->accept();
      return;
    }
    QListWidget::keyPressEvent(e);
  }
};

// A scroll bar reports what the user does and moves only when told
// (SBM_SETPOS): after each report it goes back to the position it was given.
class ScrollBarWidget : public BandedScrollBar {
 public:
  ScrollBarWidget(Qt::Orientation orientation, QWidget* parent) : BandedScrollBar(orientation, parent) {
    setTracking(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // its "Scroll here" would move the bar unasked
    setRange(0, 0);
    setPageStep(10);
    connect(this, &QAbstractSlider::actionTriggered, [this](int action) { Action(action); });
    connect(this, &QAbstractSlider::sliderMoved, [this](int position) { Report(SB_SLIDERTRACK, position); });
    connect(this, &QAbstractSlider::sliderReleased, [this] {
      Report(SB_SLIDERPOSITION, sliderPosition());
      Restore();
    });
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    if (Window* w = Find(BoundWindow(this))) Report(SB_ENDSCROLL, w->sbPos);
  }

  // The style draws no focus on a scroll bar; a keyboard user must see that
  // the arrows now move this one.
  void paintEvent(QPaintEvent* e) override {
    BandedScrollBar::paintEvent(e);
    if (!InBand() || !hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void focusInEvent(QFocusEvent* e) override {
    QScrollBar::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QScrollBar::focusOutEvent(e);
    update();
  }

  // Keys are the layer's own: Qt turns the horizontal arrows round.
  void keyPressEvent(QKeyEvent* e) override {
    bool vertical = orientation() == Qt::Vertical;
    USHORT code = e->key() == (vertical ? Qt::Key_Up : Qt::Key_Left)      ? SB_LINELEFT
                  : e->key() == (vertical ? Qt::Key_Down : Qt::Key_Right) ? SB_LINERIGHT
                  : e->key() == Qt::Key_PageUp                            ? SB_PAGELEFT
                  : e->key() == Qt::Key_PageDown                          ? SB_PAGERIGHT
                                                                          : 0;
    Window* w = Find(BoundWindow(this));
    if (code && w) {
      Report(code, w->sbPos);
      e->accept();
    } else {
      e->ignore();
    }
  }

  // A wheel notch is a click on an arrow; on a frame's bar, as over its
  // client, as many clicks as the desktop scrolls lines a notch.
  void wheelEvent(QWheelEvent* e) override {
    int delta = e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x();
    Window* w = Find(BoundWindow(this));
    Window* parent = w ? Find(w->parent) : nullptr;
    int lines = parent && parent->kind == Kind::Frame ? WheelLines() : 1;
    for (int line = 0; delta && line < lines; ++line)
      if ((w = Find(BoundWindow(this)))) Report(delta > 0 ? SB_LINEUP : SB_LINEDOWN, w->sbPos);
    e->accept();
  }

 private:
  void Action(int action) {
    USHORT code = action == SliderSingleStepSub   ? SB_LINELEFT
                  : action == SliderSingleStepAdd ? SB_LINERIGHT
                  : action == SliderPageStepSub   ? SB_PAGELEFT
                  : action == SliderPageStepAdd   ? SB_PAGERIGHT
                                                  : 0;
    // Home and End have no code: the bar only goes back to where it was told.
    if (code)
      if (Window* w = Find(BoundWindow(this))) Report(code, w->sbPos);
    if (action != SliderMove) Restore();
  }

  void Report(USHORT code, int position) {
    USHORT msg = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const HWND hwnd = BoundWindow(this);
    WinSendMsg(OwnerOf(hwnd), msg, MPFROMSHORT(IdOf(hwnd)), MPFROM2SHORT(USHORT(position), code));
  }

  void Restore() {
    if (Window* w = Find(BoundWindow(this))) setSliderPosition(w->sbPos);
  }
};

}  // namespace

// Frames and clients are bound too: what a screen reader learns of them is
// found by the handle (pm_access.cpp).
QWidget* MakeFrameWidget(HWND frame) {
  auto* widget = new FrameWidget(frame);
  BindWidget(*widget, frame);
  return widget;
}

void GuardModal(bool on) {
  if (on && !modalGuard) {
    modalGuard = new ModalGuard;
    QCoreApplication::instance()->installEventFilter(modalGuard);
  } else if (!on && modalGuard) {
    delete modalGuard;  // which removes it
    modalGuard = nullptr;
  }
}

// A modal window opened since the key was typed has the focus now: the key
// goes to its focused control, and on to the window itself if the control
// leaves it. Otherwise the frame takes it as typed (a release, typed while a
// modal window was open, as the frame takes a release).
void DeliverTypedKey(Window& frame, ULONG number) {
  while (!typedKeys.empty() && typedKeys.front().number < number) typedKeys.pop_front();
  if (typedKeys.empty() || typedKeys.front().number != number) return;
  const std::unique_ptr<QKeyEvent> key = std::move(typedKeys.front().event);
  typedKeys.pop_front();
  if (QWidget* modal = InnermostModal()) {
    QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
    const bool outer = deliveringTypedKey;
    const QEvent* outerKey = deliveredKey;
    deliveringTypedKey = true;
    deliveredKey = key.get();
    QCoreApplication::sendEvent(focus, key.get());
    deliveringTypedKey = outer;
    deliveredKey = outerKey;
  } else if (key->type() == QEvent::KeyRelease) {
    const QEvent* outerKey = deliveredKey;
    deliveredKey = key.get();
    QCoreApplication::sendEvent(frame.widget, key.get());
    deliveredKey = outerKey;
  } else if (auto* widget = dynamic_cast<FrameWidget*>(frame.widget)) {
    widget->TakeKey(*key);
  }
}

QWidget* MakeClientWidget(HWND hwnd, QWidget* parent) {
  auto* widget = new ClientWidget(hwnd, parent);
  BindWidget(*widget, hwnd);
  return widget;
}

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

QWidget* MakeScrollBarWidget(HWND control, Qt::Orientation orientation, QWidget* parent) {
  auto* bar = new ScrollBarWidget(orientation, parent);
  BindWidget(*bar, control);
  return bar;
}

QMessageBox* MakeMessageBox(const QString& text, QWidget* owner) { return new MessageBoxWidget(text, owner); }

void DrawDialogBorder(QWidget& dialog) {
  QPainter painter(&dialog);
  painter.setPen(dialog.palette().color(QPalette::Dark));
  painter.drawRect(dialog.rect().adjusted(0, 0, -1, -1));
}

// Radio buttons and check boxes answer a click anywhere in their rectangle,
// as the template lays them out, not only on the mark and the label.
//
// The arrow keys are the dialog's: it moves through the group in template
// order, where Qt's buttons would go by their places on the screen.
template <typename Button>
class WholeRectButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsArrow(e)) e->ignore();
    else Button::keyPressEvent(e);
  }
};

namespace {

// A style may draw the default button and the one with the focus alike
// (Fusion does): the default button marks the keyboard's focus with the
// style's focus frame as well, so that the focus is seen on it too.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!isDefault() || !hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(button);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
};

QWidget* NewControlWidget(HWND hwnd, const DLGITEMDEF& item, QWidget* parent) {
  QString text = QString::fromLatin1(item.text ? item.text : "");
  ULONG kind = item.style & 0x000F;
  switch (item.cls) {
    case WC_BUTTON:
      if (kind == BS_PUSHBUTTON) {
        auto* b = new PushButton(QtMenuText(item.text), parent);
        b->setAutoDefault(false);
        b->setDefault(item.style & BS_DEFAULT);
        QObject::connect(b, &QPushButton::clicked, [b] {
          const HWND hwnd = BoundWindow(b);
          PostCommand(OwnerOf(hwnd), IdOf(hwnd), CMDSRC_PUSHBUTTON);
        });
        return b;
      } else {
        QAbstractButton* b = kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON
                                 ? static_cast<QAbstractButton*>(
                                       new WholeRectButton<QRadioButton>(QtMenuText(item.text), parent))
                                 : new WholeRectButton<QCheckBox>(QtMenuText(item.text), parent);
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, [b] { Notify(BoundWindow(b), BN_CLICKED); });
        return b;
      }
    case WC_LISTBOX: {
      auto* list = new ListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      QObject::connect(list, &QListWidget::itemSelectionChanged,
                       [list] { Notify(BoundWindow(list), LN_SELECT); });
      QObject::connect(list, &QListWidget::itemDoubleClicked,
                       [list] { Notify(BoundWindow(list), LN_ENTER); });
      return list;
    }
    case WC_ENTRYFIELD: {
      auto* edit = new QLineEdit(text, parent);
      edit->setAlignment(item.style & ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
      edit->setReadOnly(item.style & ES_READONLY);
      return edit;
    }
    case WC_SCROLLBAR:
      return MakeScrollBarWidget(hwnd, item.style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    default:
      if (kind == SS_GROUPBOX) return new GroupBoxWidget(text, parent);
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment((item.style & DT_CENTER  ? Qt::AlignHCenter
                           : item.style & DT_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft) |
                          (item.style & DT_VCENTER ? Qt::AlignVCenter : Qt::AlignTop));
      return label;
  }
}

}  // namespace

QWidget* MakeControlWidget(HWND hwnd, const DLGITEMDEF& item, QWidget* parent) {
  QWidget* widget = NewControlWidget(hwnd, item, parent);
  BindWidget(*widget, hwnd);
  return widget;
}

// What the user or the program changed goes back to what NewControlWidget
// makes: texts, marks, items, ranges, and what the mouse left pressed. The
// place, the visibility, the enabled state and the focus are the dialog's to
// set at each opening.
void ResetControlWidget(QWidget& widget, const DLGITEMDEF& item) {
  const QString text = QString::fromLatin1(item.text ? item.text : "");
  if (auto* b = qobject_cast<QAbstractButton*>(&widget)) {
    b->setText(QtMenuText(item.text));
    b->setDown(false);
    if (b->isChecked()) {
      // An exclusive group refuses to uncheck its checked button.
      QButtonGroup* group = b->group();
      if (group) group->setExclusive(false);
      b->setChecked(false);
      if (group) group->setExclusive(true);
    }
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setDefault(item.style & BS_DEFAULT);
  } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
    // The letters typed last are forgotten, or a letter typed soon after the
    // next opening would extend their search and find nothing: an empty
    // search resets it, and it acts only while the list has items.
    {
      const QSignalBlocker quiet(list);
      list->keyboardSearch(QString());
    }
    list->clear();
    list->verticalScrollBar()->setValue(0);
    list->horizontalScrollBar()->setValue(0);
  } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    edit->setText(text);  // the selection, the undo history and the modified flag go too
  } else if (auto* bar = qobject_cast<QScrollBar*>(&widget)) {
    bar->setSliderDown(false);
    bar->setRange(0, 0);
    bar->setPageStep(10);
    bar->setValue(0);
  } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
    group->setTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    label->setText(text);
  }
}

// A dynamic property keeps the handle, so that every kind of widget, Qt's
// own classes included, has it without a class of the layer around it.
void BindWidget(QWidget& widget, HWND hwnd) { widget.setProperty("pmWindow", QVariant::fromValue(hwnd)); }

HWND BoundWindow(const QObject* widget) {
  return widget ? widget->property("pmWindow").value<HWND>() : NULLHANDLE;
}

// ---------------------------------------------------------------- Menus

void ConnectMenu(HWND frame, HWND submenu, QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, [frame, submenu] {
    WinSendMsg(frame, WM_INITMENU, MPFROMSHORT(IdOf(submenu)), MPFROMHWND(submenu));
  });
}

void ConnectMenuAction(HWND menuBar, USHORT id, QAction* action) {
  QObject::connect(action, &QAction::triggered, [menuBar, id] { PostMenuCommand(menuBar, id, CMDSRC_MENU); });
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Test seams

BOOL PmTypeKey(HWND frame, USHORT flags, char key) {
  Window* w = Find(frame);
  if (!w || w->kind != Kind::Frame) return FALSE;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (flags & AF_CONTROL) modifiers |= Qt::ControlModifier;
  if (flags & AF_SHIFT) modifiers |= Qt::ShiftModifier;
  Qt::Key qtKey;
  QString text;
  if (key >= 'A' && key <= 'Z') {
    qtKey = Qt::Key(Qt::Key_A + (key - 'A'));
    if (!(flags & AF_CONTROL)) text = QChar(flags & AF_SHIFT ? key : key - 'A' + 'a');
  } else if (key == PMKEY_DOWN) {
    qtKey = Qt::Key_Down;
  } else if (key == PMKEY_RETURN) {
    qtKey = Qt::Key_Return;
    text = "\r";
  } else if (key == PMKEY_ESCAPE) {
    qtKey = Qt::Key_Escape;
    text = "\x1B";
  } else {
    return FALSE;
  }
  return QueueKey(frame, QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
}
