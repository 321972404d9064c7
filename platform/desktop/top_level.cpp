// The top-level windows on the desktop: their place on the screen, their
// activation, and the X properties and messages that tell the window manager
// what Qt does not (an empty name, the modal state, where the focus goes).

#include "platform/desktop/top_level.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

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

void BringToFront(QWidget* top) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
}

}  // namespace pm
