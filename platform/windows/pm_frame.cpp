// The frame (WinCreateStdWindow): a top-level window with the menu, the
// accelerator table and the icon of the program's resources, both frame
// scroll bars, and its client, a window of a registered class; and the
// frame's own window procedure.
//
// A part that cannot be made (the table is full) takes the whole frame with
// it: a frame without its menu or client would only half work.

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QGridLayout>

#include "platform/graphics/pels.h"
#include "platform/windows/control_widgets.h"
#include "platform/windows/frame_widget.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/pm_controls.h"
#include "platform/windows/pm_menu.h"
#include "platform/windows/pm_resources.h"
#include "platform/windows/pm_window.h"

namespace pm {
namespace {

// The colour of one character of an icon row, or false for a transparent pel.
bool IconColour(char c, LONG* colour) {
  if (c >= '0' && c <= '9') *colour = c - '0';
  else if (c >= 'A' && c <= 'F') *colour = c - 'A' + 10;
  else if (c == 'W') *colour = CLR_WHITE;
  else if (c == 'K') *colour = CLR_BLACK;
  else return false;
  return true;
}

QIcon MakeIcon(const ICONDEF& icon) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int row = 0; row < 32; ++row) {
    PCSZ text = icon.rows[row];
    for (int col = 0; text && col < 32 && text[col]; ++col) image.setPixel(col, row, PmIconPel(text[col]));
  }
  return QIcon(QPixmap::fromImage(image));
}

// ---------------------------------------------------------------- The frame's own procedure

// Commands, controls' notices, WM_INITMENU and scrolls go on to its client,
// SC_CLOSE becomes the client's WM_CLOSE, and a key typed into it is
// delivered when its turn comes (WM_TYPEDKEY).
MRESULT FrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* frame = Find(hwnd);
  if (!frame) return nullptr;
  switch (msg) {
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE)
        return WinSendMsg(frame->client ? frame->client : frame->hwnd, WM_CLOSE, 0, 0);
      return nullptr;
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_INITMENU:
    case WM_HSCROLL:
    case WM_VSCROLL: return WinSendMsg(frame->client, msg, mp1, mp2);
    case WM_CLOSE: return WinDefWindowProc(frame->hwnd, msg, mp1, mp2);
    case WM_TYPEDKEY: DeliverTypedKey(*frame, LONGFROMMP(mp1)); return nullptr;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- The frame's parts

Window* NewFrame(ULONG frameStyle, PCSZ title) {
  Window* frame = NewWindow(Kind::Frame, HWND_DESKTOP);
  if (!frame) return nullptr;
  frame->procedure = FrameProc;
  frame->style = frameStyle;
  frame->text = title ? title : "";
  frame->widget = MakeFrameWidget(frame->hwnd);
  ShowTitle(*frame);
  return frame;
}

// The menu bar, the accelerator table and the icon of resource id, as flags
// ask; false when the menu bar cannot be made.
bool AddResources(Window& frame, QGridLayout& layout, ULONG flags, USHORT id) {
  if (flags & FCF_MENU)
    if (const MENUDEF* menu = FindMenu(id)) {
      Window* bar = Find(CreateMenuBar(frame, *menu));
      if (!bar) return false;
      layout.setMenuBar(bar->widget);
    }
  if (flags & FCF_ACCELTABLE) frame.accelerators = FindAccelerators(id);
  if (flags & FCF_ICON)
    if (const ICONDEF* icon = FindIcon(id)) frame.widget->setWindowIcon(MakeIcon(*icon));
  return true;
}

Window* NewScrollBar(Window& frame, USHORT id, Qt::Orientation orientation) {
  Window* bar = NewWindow(Kind::ScrollBar, frame.hwnd);
  if (!bar) return nullptr;
  bar->procedure = ControlProcedure;
  bar->owner = frame.hwnd;
  bar->id = id;
  bar->style = WS_VISIBLE | (orientation == Qt::Vertical ? SBS_VERT : SBS_HORZ);
  bar->widget = MakeScrollBarWidget(bar->hwnd, orientation, frame.widget);
  return bar;
}

// The frame scroll bars that flags ask for, right of and below the client.
bool AddScrollBars(Window& frame, QGridLayout& layout, ULONG flags) {
  const struct {
    ULONG flag;
    USHORT id;
    Qt::Orientation orientation;
    int row, column;
  } bars[] = {{FCF_VERTSCROLL, FID_VERTSCROLL, Qt::Vertical, 0, 1},
              {FCF_HORZSCROLL, FID_HORZSCROLL, Qt::Horizontal, 1, 0}};
  for (const auto& b : bars) {
    if (!(flags & b.flag)) continue;
    Window* bar = NewScrollBar(frame, b.id, b.orientation);
    if (!bar) return false;
    layout.addWidget(bar->widget, b.row, b.column);
  }
  return true;
}

// The client, made and sent WM_CREATE; its handle, or 0 when it cannot be
// made or its procedure refuses to be created.
HWND AddClient(Window& frame, QGridLayout& layout, PCSZ clientClass, PHWND client) {
  Window* w = NewClassWindow(clientClass, frame.hwnd, frame.widget);
  if (!w) return NULLHANDLE;
  w->owner = frame.hwnd;
  w->id = FID_CLIENT;
  w->style = WS_VISIBLE;
  layout.addWidget(w->widget, 0, 0);
  frame.client = w->hwnd;
  frame.showWhenSized = (frame.style & WS_VISIBLE) != 0;
  const HWND hwndClient = w->hwnd;
  if (client) *client = hwndClient;
  if (WinSendMsg(hwndClient, WM_CREATE, nullptr, nullptr)) {
    if (client) *client = NULLHANDLE;
    return NULLHANDLE;
  }
  if ((w = Find(hwndClient))) w->created = true;
  return hwndClient;
}

}  // namespace
}  // namespace pm

using namespace pm;

ULONG PmIconPel(char c) {
  LONG colour;
  return IconColour(c, &colour) ? 0xFF000000 | ColourRGB(colour) : 0;
}

HWND WinCreateStdWindow(HWND, ULONG frameStyle, PULONG createFlags, PCSZ clientClass, PCSZ title, ULONG,
                        HMODULE, USHORT id, PHWND client) {
  if (client) *client = NULLHANDLE;
  if (!OnWindowThread() || !IsClass(clientClass)) return NULLHANDLE;
  const ULONG flags = createFlags ? *createFlags : 0;
  Window* frame = NewFrame(frameStyle, title);
  if (!frame) return NULLHANDLE;
  const HWND hwndFrame = frame->hwnd;
  auto* layout = new QGridLayout(frame->widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!AddResources(*frame, *layout, flags, id) || !AddScrollBars(*frame, *layout, flags) ||
      !AddClient(*frame, *layout, clientClass, client)) {
    WinDestroyWindow(hwndFrame);
    return NULLHANDLE;
  }
  return hwndFrame;
}
