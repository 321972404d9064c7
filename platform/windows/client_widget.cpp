// The widget of a window of a registered class: a paint copies the window's
// image (graphics/surface.h), a resize becomes WM_SIZE, and a wheel notch
// over a frame's client becomes WM_VSCROLL or WM_HSCROLL.

#include "platform/windows/client_widget.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include "platform/graphics/surface.h"
#include "platform/windows/input_kinds.h"
#include "platform/windows/pm_places.h"

namespace pm {
namespace {

// The scroll bar of the frame that holds the client hwnd, or null.
Window* FrameScrollBar(HWND client, USHORT id) {
  Window* w = Find(client);
  Window* frame = w ? Find(w->parent) : nullptr;
  return frame && frame->kind == Kind::Frame ? ChildWithId(frame->hwnd, id) : nullptr;
}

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

}  // namespace

QWidget* MakeClientWidget(HWND hwnd, QWidget* parent) {
  auto* widget = new ClientWidget(hwnd, parent);
  BindWidget(*widget, hwnd);  // for accessible_widgets.cpp, as a frame's
  return widget;
}

}  // namespace pm
