// Window classes, windows and the frame: creation, places and sizes, window
// words, texts, invalid regions and the mouse pointer.
//
// Places are kept as the system gives them, from the bottom left of the
// parent; Qt counts from the top left, so a child is placed again whenever its
// parent's height changes, and it stays where it was from the bottom.

#include "platform/pm_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtGui/QExposeEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenuBar>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/pm_access.h"
#include "platform/pm_controls.h"
#include "platform/pm_dialog.h"
#include "platform/pm_menu.h"
#include "platform/pm_surface.h"
#include "platform/pm_table.h"
#include "platform/pm_testing.h"
#include "platform/pm_widgets.h"

namespace pm {
namespace {

// The program's resources, which frames, menus and dialogs are made from.
const RESOURCES* resources = nullptr;

// What each window made from a registered class copies in NewClassWindow. The words member sizes
// the window's zeroed storage, which WinSetWindowPtr and WinQueryWindowPtr check their offsets
// against.
struct WindowClass {
  PFNWP procedure;
  ULONG style;
  USHORT words;
};
// Keyed by class name. The creating functions test count() before they index with [], because []
// would add an empty class without a procedure for an unknown name.
std::map<std::string, WindowClass> classes;

constexpr PCSZ PROGRAM_NAME = "QUILBY";

// The height that bottom-left places are subtracted from: the parent's widget if it has one, else
// the primary screen, and 0 when there is no screen.
int ParentHeight(const Window& w) {
  if (Window* parent = Find(w.parent); parent && parent->widget) return parent->widget->height();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// An empty text shows the program's name alone; a text "A" shows as "QUILBY - A". The text's bytes
// are read as Latin-1.
void ShowTitle(Window& frame) {
  std::string title = PROGRAM_NAME;
  if (!frame.text.empty()) title += " - " + frame.text;
  frame.widget->setWindowTitle(QString::fromLatin1(title.c_str()));
}

const ICONDEF* FindIcon(USHORT id) {
  const RESOURCES* r = Resources();
  for (USHORT i = 0; r && i < r->iconCount; ++i)
    if (r->icons[i].id == id) return &r->icons[i];
  return nullptr;
}

// The colour of one character of an icon row, or false for a transparent pel.
bool IconColour(char c, LONG* colour) {
  // Digits and letters count as in hexadecimal: '7' gives 7 and 'C' gives 12. Lower-case letters
  // are transparent. When the answer is false *colour is not written, so the caller must not read
  // it.
  if (c >= '0' && c <= '9') *colour = c - '0';
  else if (c >= 'A' && c <= 'F') *colour = c - 'A' + 10;
  else if (c == 'W') *colour = CLR_WHITE;
  else if (c == 'K') *colour = CLR_BLACK;
  else return false;
  return true;
}

// A row may be null or shorter than 32 characters; the pels it does not reach keep the transparent
// fill, which is why the fill comes first.
QIcon MakeIcon(const ICONDEF& icon) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int row = 0; row < 32; ++row) {
    PCSZ text = icon.rows[row];
    for (int col = 0; text && col < 32 && text[col]; ++col) image.setPixel(col, row, PmIconPel(text[col]));
  }
  return QIcon(QPixmap::fromImage(image));
}

const ACCELTABLEDEF* FindAccelerators(USHORT id) {
  const RESOURCES* r = Resources();
  for (USHORT i = 0; r && i < r->accelTableCount; ++i)
    if (r->accelTables[i].id == id) return &r->accelTables[i];
  return nullptr;
}

const MENUDEF* FindMenu(USHORT id) {
  const RESOURCES* r = Resources();
  for (USHORT i = 0; r && i < r->menuCount; ++i)
    if (r->menus[i].id == id) return &r->menus[i];
  return nullptr;
}

// The table entry comes before the widget because the widget is made with the window's handle.
// Null when no entry could be had; the caller then gives up the whole frame.
Window* NewScrollBar(Window& frame, USHORT id, Qt::Orientation orientation) {
  Window* bar = NewWindow(Kind::ScrollBar, frame.hwnd);
  if (!bar) return nullptr;
  bar->owner = frame.hwnd;
  bar->id = id;
  bar->style = WS_VISIBLE | (orientation == Qt::Vertical ? SBS_VERT : SBS_HORZ);
  bar->widget = MakeScrollBarWidget(bar->hwnd, orientation, frame.widget);
  return bar;
}

// Shared by frame clients and child windows. The window comes back with created not yet set, so
// SyncSize sends it no WM_SIZE until its WM_CREATE has been answered. It starts invalid with an
// empty rectangle at the origin, which later calls of Invalidate widen.
Window* NewClassWindow(const WindowClass& cls, HWND parent, QWidget* parentWidget) {
  Window* w = NewWindow(Kind::Client, parent);
  if (!w) return nullptr;
  w->procedure = cls.procedure;
  w->classStyle = cls.style;
  w->words.assign(cls.words, 0);
  w->surface = NewSurface();
  w->widget = MakeClientWidget(w->hwnd, parentWidget);
  w->invalid = true;
  w->invalidRect = RECTL{0, 0, 0, 0};
  return w;
}

}  // namespace

// Null until PmSetResources has been called, so the finders above test the table in their loop
// conditions and then find nothing.
const RESOURCES* Resources() { return resources; }

// ---------------------------------------------------------------- Places and sizes

QRect QtRect(const Window& w) { return QRect(w.x, ParentHeight(w) - w.y - w.cy, w.cx, w.cy); }

// Brings a window in line with the size its widget really has. It compares with the size last
// reported, so calling it again without a change does nothing. It may send WM_SIZE, whose handler
// can destroy windows: callers look up their Window again afterwards.
void SyncSize(Window& w) {
  if (!w.widget || (w.kind == Kind::Client && !w.created)) return;
  LONG cx = w.widget->width(), cy = w.widget->height();
  if (cx == w.reportedCx && cy == w.reportedCy) return;
  LONG oldCx = w.reportedCx, oldCy = w.reportedCy;
  // Noted before any message goes out, so a call that comes back here from the WM_SIZE handler
  // sees no change and stops.
  w.reportedCx = cx;
  w.reportedCy = cy;
  if (w.surface) ResizeSurface(*w.surface, cx, cy);
  // The frame lays out its own controls and client; only a class window's
  // children are placed from the bottom left again.
  HWND hwnd = w.hwnd;
  // Handles are gathered first and each is looked up again below, so a child that goes while
  // another is being placed is skipped instead of being reached through a stale pointer.
  std::vector<HWND> children;
  if (w.kind == Kind::Client)
    for (Window* child : ChildrenOf(hwnd))
      if (child->kind == Kind::Client) children.push_back(child->hwnd);
  // The child's x and y stay, but its place for Qt depends on this window's height: with y 10 and
  // cy 20, growth from 100 to 150 moves its top edge from 70 to 120.
  for (HWND child : children)
    if (Window* c = Find(child)) c->widget->setGeometry(QtRect(*c));
  Invalidate(w, nullptr);
  WinSendMsg(w.hwnd, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
             MPFROM2SHORT(USHORT(cx), USHORT(cy)));
}

// Adds rect, counted from the bottom left with right and top exclusive, to what the window must
// repaint; null means all of it. Nothing is drawn here. A widget without a surface is left to Qt
// and updated whole.
void Invalidate(Window& w, const RECTL* rect) {
  if (!w.widget) return;
  if (!w.surface) {
    w.widget->update();
    return;
  }
  RECTL r = rect ? *rect : RECTL{0, 0, w.widget->width(), w.widget->height()};
  r.xLeft = std::max<LONG>(r.xLeft, 0);
  r.yBottom = std::max<LONG>(r.yBottom, 0);
  r.xRight = std::min<LONG>(r.xRight, w.widget->width());
  r.yTop = std::min<LONG>(r.yTop, w.widget->height());
  // What lies wholly outside the window, or is empty, leaves the invalid state as it was.
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
  if (!w.invalid) {
    w.invalidRect = r;
  } else {
    // Only one bounding rectangle is kept, so distant changes also cover what is between them:
    // {0,0,10,10} and {90,90,100,100} become {0,0,100,100}.
    w.invalidRect.xLeft = std::min(w.invalidRect.xLeft, r.xLeft);
    w.invalidRect.yBottom = std::min(w.invalidRect.yBottom, r.yBottom);
    w.invalidRect.xRight = std::max(w.invalidRect.xRight, r.xRight);
    w.invalidRect.yTop = std::max(w.invalidRect.yTop, r.yTop);
  }
  w.invalid = true;
}

namespace {

// Where hidden WS_SAVEBITS dialogs were, on the screen, until the exposures
// their going causes have come in (they follow the hide within a round trip
// to the window system; what is not claimed by then is forgotten).
QRegion savedBits;
// One deadline for the whole region; every dialog added moves it on. The steady clock keeps it
// independent of changes to the system time.
std::chrono::steady_clock::time_point savedBitsUntil;
constexpr auto SAVED_BITS_CLAIM = std::chrono::seconds(1);

}  // namespace

void RestoreSavedBits(const QRect& place) {
  // Expired places must go before the new one is added, since the later deadline set below would
  // otherwise bring them back to life.
  if (std::chrono::steady_clock::now() > savedBitsUntil) savedBits = QRegion();
  savedBits += place;
  savedBitsUntil = std::chrono::steady_clock::now() + SAVED_BITS_CLAIM;
}

// Turns an exposure of a top-level widget, in its own coordinates, into invalid rectangles of the
// windows inside it. Parts that a hidden dialog had covered are taken out first, as the windows'
// images still hold what belongs there.
void Exposed(QWidget& top, const QRegion& region) {
  QRegion toPaint = region;
  if (!savedBits.isEmpty()) {
    if (std::chrono::steady_clock::now() > savedBitsUntil) {
      savedBits = QRegion();
    } else {
      // The saved places are in screen coordinates and the region in the widget's. With the widget
      // at (100,50), a saved corner at (120,80) is (20,30) here.
      const QPoint origin = top.mapToGlobal(QPoint(0, 0));
      const QRegion restored = savedBits.translated(-origin).intersected(region);
      toPaint -= restored;
      // Each saved place is claimed once: a second exposure of the same pels leads to a WM_PAINT
      // as usual.
      savedBits -= restored.translated(origin);
    }
  }
  for (Window* w : LiveWindows()) {
    if (!w->surface || !w->widget || w->widget->window() != &top || !w->widget->isVisible()) continue;
    const QRect place(w->widget->mapTo(&top, QPoint(0, 0)), w->widget->size());
    const QRegion part = toPaint.intersected(place);
    if (part.isEmpty()) continue;
    const QRect r = part.boundingRect().translated(-place.topLeft());
    const LONG height = w->widget->height();
    // QRect's bottom is inclusive and counts downwards. In a window 100 high, rows 10 to 19 become
    // yBottom 80 and yTop 90, which is again ten rows.
    const RECTL rect{r.left(), height - r.bottom() - 1, r.right() + 1, height - r.top()};
    Invalidate(*w, &rect);
  }
}

// Any window's handle will do, since the top-level widget around it is what comes forward. A
// hidden one is left alone.
void ActivateTopLevel(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->widget) return;
  QWidget* top = w->widget->window();
  if (top->isVisible()) BringToFront(top);
}

// Shrinks the window if it is larger than the screen's free area, then moves it just far enough to
// lie inside, its decorations included.
void FitOnScreen(QWidget& top) {
  QScreen* screen = top.screen();
  if (!screen) return;
  const QRect inner = top.geometry(), outer = top.frameGeometry();
  // The widths of the window manager's borders on the four sides. They are taken off the room,
  // because setGeometry places the inner area without them.
  const QMargins decorations(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect room = screen->availableGeometry().marginsRemoved(decorations);
  QRect fitted(inner.topLeft(), inner.size().boundedTo(room.size()));
  // The size was bounded first, so the upper limit is never below the lower one, as std::clamp
  // requires. The 1 makes up for QRect's inclusive right edge: in a room from 0 to 1023, a window
  // 300 wide can start at 724 at most.
  fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
  if (fitted != inner) top.setGeometry(fitted);
}

namespace {

// The X connection, or null elsewhere than on X.
xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// An atom by its name. Each is asked once a connection: a question is a
// round trip to the server, and these are asked at every opening of a dialog.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // Atoms belong to one server connection, so the cache is emptied when the connection differs
  // from the one it was filled from.
  static xcb_connection_t* asked = nullptr;
  static std::map<std::string, xcb_atom_t> known;
  if (asked != connection) {
    asked = connection;
    known.clear();
  }
  if (auto found = known.find(name); found != known.end()) return found->second;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  // The reply is allocated by xcb and is the caller's to free; freeing null after a failed request
  // does nothing.
  std::free(reply);
  // A failure is not remembered, so the next call asks the server again.
  if (atom != XCB_ATOM_NONE) known.emplace(name, atom);
  return atom;
}

}  // namespace

// Empties both the old name property and the EWMH one, as window managers may read either. Does
// nothing elsewhere than on X.
void ClearWindowName(QWidget* top) {
  xcb_connection_t* connection = XConnection();
  if (!connection) return;
  const auto window = xcb_window_t(top->winId());
  const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME"), utf8 = Atom(connection, "UTF8_STRING");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, 0, "");
  // Requests are only buffered by xcb until they are flushed.
  xcb_flush(connection);
}

// A mapped window's state is the window manager's: it is asked, as EWMH has
// it, to add the state.
void MarkModal(QWidget* top) {
  xcb_connection_t* connection = XConnection();
  if (!connection || !top->isVisible()) return;
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE"), modal = Atom(connection, "_NET_WM_STATE_MODAL");
  if (state == XCB_ATOM_NONE || modal == XCB_ATOM_NONE) return;
  constexpr uint32_t ADD = 1, FROM_APPLICATION = 1;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(top->winId());
  event.type = state;
  // The layout EWMH gives this message: the action, a first state, an optional second one, left 0
  // by the initialisation above, and the source of the request.
  event.data.data32[0] = ADD;
  event.data.data32[1] = modal;
  event.data.data32[3] = FROM_APPLICATION;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The request goes to the root window with the substructure masks, since that is where a window
  // manager listens for it.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// The X focus, as the server keeps it, goes to the owner's window at once;
// left to fall back when the window goes, it would go to the desktop until
// the window manager moves it on, and keys typed meanwhile would reach no
// window of the program.
void PassFocusToOwner(QWidget* top) {
  xcb_connection_t* connection = XConnection();
  QWidget* owner = top->parentWidget() ? top->parentWidget()->window() : nullptr;
  // Only a window that has the focus may pass it on; otherwise closing a dialog in the background
  // would pull the keyboard to this program.
  if (!connection || !owner || !owner->isVisible() || !top->isActiveWindow()) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(owner->winId()), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

void BringToFront(QWidget* top) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
}

// ---------------------------------------------------------------- The frame's own procedure

MRESULT FrameProc(Window& frame, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // The frame handles little itself: what its menu and controls report goes on to the client, and
  // the client's answer is the frame's answer.
  switch (msg) {
    case WM_SYSCOMMAND:
      // Closing through the system menu asks the client first, so that its procedure can decide;
      // without a client the frame gets the WM_CLOSE itself.
      if (SHORT1FROMMP(mp1) == SC_CLOSE)
        return WinSendMsg(frame.client ? frame.client : frame.hwnd, WM_CLOSE, 0, 0);
      return nullptr;
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_INITMENU:
    case WM_HSCROLL:
    case WM_VSCROLL: return WinSendMsg(frame.client, msg, mp1, mp2);
    case WM_CLOSE: return WinDefWindowProc(frame.hwnd, msg, mp1, mp2);
    case WM_TYPEDKEY: DeliverTypedKey(frame, LONGFROMMP(mp1)); return nullptr;
    default: return nullptr;
  }
}

}  // namespace pm

using namespace pm;

// An opaque ARGB value, the top byte being alpha; 0 is a fully transparent pel.
ULONG PmIconPel(char c) {
  LONG colour;
  return IconColour(c, &colour) ? 0xFF000000 | ColourRGB(colour) : 0;
}

// ---------------------------------------------------------------- Classes and windows

void PmSetResources(const RESOURCES* table) { resources = table; }

// Registering a name again replaces the class for later windows; existing ones keep the procedure
// and style they copied.
BOOL WinRegisterClass(HAB, PCSZ className, PFNWP procedure, ULONG classStyle, USHORT windowWords) {
  if (!className || !procedure || !OnWindowThread()) return FALSE;
  classes[className] = WindowClass{procedure, classStyle, windowWords};
  return TRUE;
}

HWND WinCreateStdWindow(HWND, ULONG frameStyle, PULONG createFlags, PCSZ clientClass, PCSZ title, ULONG,
                        HMODULE, USHORT id, PHWND client) {
  if (client) *client = NULLHANDLE;
  if (!OnWindowThread() || !clientClass || !classes.count(clientClass)) return NULLHANDLE;
  ULONG flags = createFlags ? *createFlags : 0;
  Window* frame = NewWindow(Kind::Frame, HWND_DESKTOP);
  if (!frame) return NULLHANDLE;
  frame->style = frameStyle;
  frame->text = title ? title : "";
  frame->widget = MakeFrameWidget(frame->hwnd);
  ShowTitle(*frame);

  // A part that cannot be made (the table is full) takes the whole frame
  // with it: a frame without its menu or client would only half work.
  const HWND hwndFrame = frame->hwnd;
  // Works by handle, so it holds even if the frame has gone meanwhile, and it takes down whatever
  // children were made so far.
  auto fail = [hwndFrame] {
    WinDestroyWindow(hwndFrame);
    return NULLHANDLE;
  };
  auto* layout = new QGridLayout(frame->widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (flags & FCF_MENU)
    if (const MENUDEF* menu = FindMenu(id)) {
      Window* bar = Find(CreateMenuBar(*frame, *menu));
      if (!bar) return fail();
      layout->setMenuBar(bar->widget);
    }
  if (flags & FCF_ACCELTABLE) frame->accelerators = FindAccelerators(id);
  if (flags & FCF_ICON)
    if (const ICONDEF* icon = FindIcon(id)) frame->widget->setWindowIcon(MakeIcon(*icon));
  const struct {
    ULONG flag;
    USHORT id;
    Qt::Orientation orientation;
    int row, column;
  } bars[] = {{FCF_VERTSCROLL, FID_VERTSCROLL, Qt::Vertical, 0, 1},
              {FCF_HORZSCROLL, FID_HORZSCROLL, Qt::Horizontal, 1, 0}};
  for (const auto& b : bars) {
    if (!(flags & b.flag)) continue;
    Window* bar = NewScrollBar(*frame, b.id, b.orientation);
    if (!bar) return fail();
    layout->addWidget(bar->widget, b.row, b.column);
  }

  Window* w = NewClassWindow(classes[clientClass], hwndFrame, frame->widget);
  if (!w) return fail();
  w->owner = hwndFrame;
  w->id = FID_CLIENT;
  w->style = WS_VISIBLE;
  layout->addWidget(w->widget, 0, 0);
  frame->client = w->hwnd;
  // A frame asked to be visible still has no size here, so showing it waits for the
  // WinSetWindowPos that gives it one.
  frame->showWhenSized = (frameStyle & WS_VISIBLE) != 0;
  const HWND hwndClient = w->hwnd;
  // Stored before WM_CREATE is sent, so that the client's procedure can already use the caller's
  // variable. A nonzero answer to WM_CREATE refuses the window, and the variable is cleared again.
  if (client) *client = hwndClient;
  if (WinSendMsg(hwndClient, WM_CREATE, nullptr, nullptr)) {
    if (client) *client = NULLHANDLE;
    return fail();
  }
  // Looked up again, because the procedure ran meanwhile. From here on SyncSize reports the
  // client's size.
  if ((w = Find(hwndClient))) w->created = true;
  return hwndFrame;
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND, USHORT id, PVOID controlData, PVOID) {
  Window* p = Find(parent);
  if (!p || !p->widget || !className || !classes.count(className)) return NULLHANDLE;
  Window* w = NewClassWindow(classes[className], parent, p->widget);
  if (!w) return NULLHANDLE;
  HWND hwnd = w->hwnd;
  w->owner = owner;
  w->id = id;
  w->style = style;
  w->text = text ? text : "";
  w->x = x, w->y = y, w->cx = cx, w->cy = cy;
  w->widget->setGeometry(QtRect(*w));
  if (WinSendMsg(hwnd, WM_CREATE, controlData, nullptr)) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  if (!(w = Find(hwnd))) return NULLHANDLE;
  w->created = true;
  // The size was set before WM_CREATE but held back; now it is reported, so WM_SIZE always follows
  // WM_CREATE.
  SyncSize(*w);
  if ((w = Find(hwnd)) && (style & WS_VISIBLE)) w->widget->show();
  return hwnd;
}

// WM_DESTROY goes out while the window, its widget and its children still exist. Procedures run at
// several points, so the window is looked up again after each.
BOOL WinDestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->kind == Kind::Client || w->kind == Kind::Dialog) WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
  if ((w = Find(hwnd)) && w->kind == Kind::Dialog) KeepDialogWidgets(*w);
  // Children first, those that procedures make meanwhile included.
  while ((w = Find(hwnd)) && w->firstChild) WinDestroyWindow(w->firstChild->hwnd);
  if (!w) return TRUE;
  if (w->surface) ReleaseSpacesOf(w->surface.get());
  // The children had to go first: Qt deletes child widgets with their parent, which would leave
  // their table entries pointing at freed widgets.
  delete w->widget;
  ForgetWindow(hwnd);
  return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, USHORT flags) {
  Window* w = Find(hwnd);
  if (!w || !w->widget) return FALSE;
  if (flags & SWP_MOVE) w->x = x, w->y = y;
  if (flags & SWP_SIZE) w->cx = cx, w->cy = cy;
  if (flags & (SWP_MOVE | SWP_SIZE)) {
    if (w->kind == Kind::Frame || w->kind == Kind::Client) w->widget->setGeometry(QtRect(*w));
    if (w->widget->isWindow()) FitOnScreen(*w->widget);
    // The layout is carried out now rather than at a later event, so the client already has its
    // final size when SyncSize reads it below.
    if (QLayout* layout = w->widget->layout()) {
      layout->invalidate();
      layout->activate();
    }
  }
  // Shown on request, or on the first real size of a frame that was created visible.
  bool show = (flags & SWP_SHOW) || (w->showWhenSized && w->cx > 0 && w->cy > 0);
  if (show) {
    w->showWhenSized = false;
    w->widget->show();
  }
  if (flags & SWP_HIDE) w->widget->hide();
  if ((flags & SWP_ZORDER) && insertBehind == HWND_TOP) w->widget->raise();
  if ((flags & SWP_ACTIVATE) && w->widget->isWindow()) ActivateTopLevel(hwnd);
  if (Window* client = Find(w->client)) SyncSize(*client);
  // The client's WM_SIZE may have destroyed this window, hence the new lookup.
  if ((w = Find(hwnd))) SyncSize(*w);
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP swp) {
  Window* w = Find(hwnd);
  if (!w || !w->widget || !swp) return FALSE;
  QRect r = w->widget->geometry();
  // Taken from the widget, not from the stored place, so it includes what FitOnScreen or a layout
  // changed. With a parent 600 high, a widget 200 high at Qt's y 100 is reported at y 300.
  int parentHeight = w->widget->isWindow() ? ParentHeight(*w) : w->widget->parentWidget()->height();
  *swp = SWP{0, r.height(), r.width(), parentHeight - r.y() - r.height(), r.x(), NULLHANDLE, hwnd};
  return TRUE;
}

HWND WinQueryWindow(HWND hwnd, SHORT code, BOOL) {
  Window* w = Find(hwnd);
  if (!w) return NULLHANDLE;
  if (code == QW_PARENT) return w->parent;
  if (code == QW_OWNER) return w->owner;
  return NULLHANDLE;
}

// Searches direct children only and answers the first match.
HWND WinWindowFromID(HWND parent, USHORT id) {
  if (!Find(parent)) return NULLHANDLE;
  for (Window* w : ChildrenOf(parent))
    if (w->id == id) return w->hwnd;
  return NULLHANDLE;
}

BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
  Window* w = Find(hwnd);
  // The whole pointer must fit: with 8-byte pointers and 8 bytes of words, index 0 is accepted and
  // index 1 refused.
  if (!w || index < 0 || size_t(index) + sizeof p > w->words.size()) return FALSE;
  // Copied bytewise, since the index need not be aligned for a pointer.
  std::memcpy(w->words.data() + index, &p, sizeof p);
  return TRUE;
}

// Null also when nothing was stored yet, because the words start as zeros.
PVOID WinQueryWindowPtr(HWND hwnd, SHORT index) {
  Window* w = Find(hwnd);
  PVOID p = nullptr;
  if (!w || index < 0 || size_t(index) + sizeof p > w->words.size()) return nullptr;
  std::memcpy(&p, w->words.data() + index, sizeof p);
  return p;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const std::string old = std::exchange(w->text, text ? text : "");
  if (w->kind == Kind::Frame) ShowTitle(*w);
  // Assistive technology is told only when the text really differs.
  if (w->kind == Kind::Client && w->text != old) AccessibleTextChanged(*w);
  if (w->kind != Kind::Frame && w->kind != Kind::Client && w->kind != Kind::Dialog) SetControlText(*w, text);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG size, PSZ buffer) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  std::string text = w->kind == Kind::Frame ? w->widget->windowTitle().toStdString()
                     : w->kind == Kind::Client || w->kind == Kind::Dialog ? w->text
                                                                          : ControlText(*w);
  // One place is kept for the NUL: a size of 5 copies at most 4 bytes.
  size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return LONG(n);
}

// ---------------------------------------------------------------- Invalid regions

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren) {
  // The rectangle applies to this window alone; its descendants are invalidated whole.
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  Invalidate(*w, rect);
  if (includeChildren)
    for (Window* child : ChildrenOf(hwnd)) WinInvalidateRect(child->hwnd, nullptr, TRUE);
  return TRUE;
}

// ---------------------------------------------------------------- Mouse pointers

namespace {
constexpr HPOINTER POINTER_BASE = 0x7000;
HPOINTER currentPointer = POINTER_BASE + SPTR_ARROW;
}  // namespace

HPOINTER WinQueryPointer(HWND desktop) {
  return desktop == HWND_DESKTOP && OnWindowThread() ? currentPointer : 0;
}

HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL) {
  if (desktop != HWND_DESKTOP || (id != SPTR_ARROW && id != SPTR_WAIT)) return NULLHANDLE;
  return POINTER_BASE + id;
}

BOOL WinSetPointer(HWND desktop, HPOINTER pointer) {
  if (desktop != HWND_DESKTOP || !OnWindowThread()) return FALSE;
  if (pointer == POINTER_BASE + SPTR_WAIT) {
    // Qt stacks override cursors. Changing the top one instead of adding another keeps repeated
    // calls from piling them up.
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (pointer == POINTER_BASE + SPTR_ARROW) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else {
    return FALSE;
  }
  currentPointer = pointer;
  return TRUE;
}

// ---------------------------------------------------------------- Test seams

BOOL PmExposeWindow(HWND hwnd, const RECTL* rect) {
  Window* w = Find(hwnd);
  QWindow* window = w && w->widget && w->widget->isWindow() ? w->widget->windowHandle() : nullptr;
  if (!window || !window->isExposed()) return FALSE;
  const int height = w->widget->height();
  // The corners are converted to Qt's inclusive ones: in a window 100 high, {0,0,10,20} becomes
  // (0,80) to (9,99).
  const QRect r = rect ? QRect(QPoint(rect->xLeft, height - rect->yTop),
                               QPoint(rect->xRight - 1, height - 1 - rect->yBottom))
                       : w->widget->rect();
  QExposeEvent expose{QRegion(r)};
  // Sent, not posted, so the event has been handled when this returns; the resulting WM_PAINT
  // still waits for the loop.
  QCoreApplication::sendEvent(window, &expose);
  return TRUE;
}
