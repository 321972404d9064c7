// The top-level windows on the desktop: their place on the screen, their
// activation, and the X properties and messages that tell the window manager
// what Qt does not (an empty name, the modal state, where the focus goes);
// the window manager's withdrawal of a window awaited, and the keys of a
// window gone kept.

#include "platform/desktop/top_level.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "platform/table/pm_table.h"

namespace pm {

void ActivateTopLevel(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->widget) return;
  QWidget* top = w->widget->window();
  if (top->isVisible()) BringToFront(top);
}

void FitOnScreen(QWidget& top) {
  QScreen* screen = top.screen();
  if (!screen) return;
  const QRect inner = top.geometry(), outer = top.frameGeometry();
  const QMargins decorations(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect room = screen->availableGeometry().marginsRemoved(decorations);
  QRect fitted(inner.topLeft(), inner.size().boundedTo(room.size()));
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
  std::free(reply);
  if (atom != XCB_ATOM_NONE) known.emplace(name, atom);
  return atom;
}

}  // namespace

void ClearWindowName(QWidget* top) {
  xcb_connection_t* connection = XConnection();
  if (!connection) return;
  const auto window = xcb_window_t(top->winId());
  const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME"), utf8 = Atom(connection, "UTF8_STRING");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, 0, "");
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
  event.data.data32[0] = ADD;
  event.data.data32[1] = modal;
  event.data.data32[3] = FROM_APPLICATION;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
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
  if (!connection || !owner || !owner->isVisible() || !top->isActiveWindow()) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(owner->winId()), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

// A top-level window hidden a moment ago may still sit in the window
// manager's frame, its withdrawal not yet handled: shown again now, it would
// be taken for the window being withdrawn and stay unseen, though it is open
// and has the keyboard. So the showing waits until the manager has let go of
// the window (its parent is the root again), at most a second.
void AwaitWithdrawal(QWidget* top) {
  xcb_connection_t* connection = XConnection();
  QWindow* window = top->windowHandle();
  if (!connection || !window || !window->handle() || top->isVisible()) return;
  const auto id = xcb_window_t(window->winId());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < deadline) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    const bool free = !tree || tree->parent == tree->root;
    std::free(tree);
    if (free) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

namespace {

// Whether Qt has a window of its own with this id now.
bool QtHasWindow(xcb_window_t id) {
  for (QWindow* window : QGuiApplication::allWindows())
    if (window->handle() && xcb_window_t(window->winId()) == id) return true;
  return false;
}

// The shown frame that has the focus, else the first one shown; null when
// none is shown.
QWidget* ShownFrame() {
  QWidget* shown = nullptr;
  for (Window* w : LiveWindows()) {
    if (w->kind != Kind::Frame || !w->widget || !w->widget->isVisible()) continue;
    if (w->widget->isActiveWindow()) return w->widget;
    if (!shown) shown = w->widget;
  }
  return shown;
}

// An open menu has the keyboard on X (Qt grabs it for the menu's window), and
// Qt destroys that window as the menu closes; keys typed meanwhile that are
// on their way to it then come for a window Qt no longer knows, and it would
// drop them. Such a key was typed into the program: it is told as its
// frame's, and joins the frame's key queue there like any key.
class KeysOfGoneWindows : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const uint8_t kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7F;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = static_cast<xcb_key_press_event_t*>(message);  // a release is laid out alike
    if (QtHasWindow(key->event)) return false;
    if (QWidget* frame = ShownFrame()) key->event = xcb_window_t(frame->winId());
    return false;
  }
};

}  // namespace

void KeepKeysOfGoneWindows() {
  static KeysOfGoneWindows* filter = nullptr;  // lives as long as the application
  if (filter || !XConnection()) return;
  filter = new KeysOfGoneWindows;
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

void BringToFront(QWidget* top) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
}

}  // namespace pm
