// The display: the choice made before Qt starts, the desktop entry the
// windows belong to, and the end of the process when the display goes away
// under it.
//
// Qt ends the process when it finds no display, and on a Wayland desktop it
// would pick Wayland, where the program could not place its windows; so the
// choice is made here, and an X server named by DISPLAY is asked once
// whether it answers before Qt is left to connect to it.
//
// When the connection breaks later (the server ends, or kills the program's
// connection), Qt says so and calls exit(), whose handlers and destructors
// would tear down the windows' images under a thread still drawing into them.
// So the first word Qt says about a broken connection ends the process here
// instead: the program's hook runs first (it parks its drawing thread), then
// the process ends at once with status 1, running no destructor.
//
// Another client can also destroy one of the program's windows (a kill tool,
// a misbehaving window manager). The connection then stays whole, but the
// window is gone for good and Qt carries on as if it were there: the process
// would run on with nothing on the screen. The server's notice of that
// destruction ends the process the same way.

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/table/pm_table.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool HasWaylandPlugin() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty();
}

// Qt's name for X11, alone or with options ("xcb:..."); a list of platforms
// to try in turn is left to Qt.
bool NamesX11(const char* platform) {
  return std::strncmp(platform, "xcb", 3) == 0 && (platform[3] == '\0' || platform[3] == ':');
}

// Null when the X server DISPLAY names answers, else why not.
PCSZ ProbeX11() {
  static std::string problem;
  if (!IsSet("DISPLAY")) return "DISPLAY is not set";
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0) return nullptr;
  const std::string display = std::getenv("DISPLAY");
  if (error == XCB_CONN_CLOSED_PARSE_ERR) problem = "DISPLAY=" + display + " names no display";
  else problem = "no X server answers at DISPLAY=" + display;
  return problem.c_str();
}

void (*displayLostHook)(PCSZ why) = nullptr;
QtMessageHandler qtMessageHandler = nullptr;

bool ConnectionBroken() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

[[noreturn]] void EndForLostDisplay(PCSZ why = "the display connection was lost") {
  static bool ending = false;
  if (!ending) {
    ending = true;
    if (displayLostHook) displayLostHook(why);
  }
  std::_Exit(1);
}

// The server tells a window's own client of its destruction. A window Qt
// destroys itself has lost its platform window by the time the notice
// arrives; one that still has it was destroyed by another client.
class DestroyWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    for (QWindow* window : QGuiApplication::topLevelWindows())
      if (window->handle() && window->winId() == destroyed->window)
        EndForLostDisplay("a window was destroyed by another program");
    return false;
  }
};

// Qt's messages pass unchanged, except the first one on the window thread
// once the connection is broken.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (pm::OnWindowThread() && ConnectionBroken()) EndForLostDisplay();
  qtMessageHandler(type, context, text);
}

// Nothing of the program calls exit() while the window services run; Qt does
// when it gives up on its display without saying why first.
void EndAtExit() {
  if (pm::OnWindowThread()) EndForLostDisplay();
}

}  // namespace

PCSZ PmChooseDisplay() {
  if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform)
    return NamesX11(platform) ? ProbeX11() : nullptr;
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (x11) {
    // Qt would follow XDG_SESSION_TYPE=wayland; the X server of the same
    // desktop is the one that lets the program place its windows.
    if (wayland) setenv("QT_QPA_PLATFORM", "xcb", 1);
    return ProbeX11();
  }
  if (!wayland) return "DISPLAY is not set";
  if (!HasWaylandPlugin())
    return "DISPLAY is not set, and Qt's Wayland plugin (package qt6-wayland) is not installed";
  setenv("QT_QPA_PLATFORM", "wayland", 1);
  return nullptr;
}

void PmSetDisplayLostHook(void (*hook)(PCSZ why)) {
  if (!pm::OnWindowThread()) return;
  if (!qtMessageHandler) {
    qtMessageHandler = qInstallMessageHandler(WatchMessages);
    static DestroyWatch destroyWatch;
    QCoreApplication::instance()->installNativeEventFilter(&destroyWatch);
    std::atexit(EndAtExit);
    // A write to a connection the server has just closed would otherwise end
    // the program with SIGPIPE, silently and without parking the thread;
    // ignored, the write fails, the connection counts as broken, and the loss
    // is reported as above.
    std::signal(SIGPIPE, SIG_IGN);
  }
  displayLostHook = hook;
}

void PmSetDesktopEntry(PCSZ id) { QGuiApplication::setDesktopFileName(QString::fromUtf8(id ? id : "")); }
