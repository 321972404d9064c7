// The choice of the display, made before Qt starts: Qt ends the process when
// it finds none, and on a Wayland desktop it would pick Wayland, where the
// program could not place its windows. And the desktop entry the windows
// belong to.

#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <cstdlib>

#include "platform/pmwin.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool HasWaylandPlugin() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty();
}

}  // namespace

PCSZ PmChooseDisplay() {
  if (IsSet("QT_QPA_PLATFORM")) return nullptr;
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (x11) {
    // Qt would follow XDG_SESSION_TYPE=wayland; the X server of the same
    // desktop is the one that lets the program place its windows.
    if (wayland) setenv("QT_QPA_PLATFORM", "xcb", 1);
    return nullptr;
  }
  if (!wayland) return "DISPLAY is not set";
  if (!HasWaylandPlugin())
    return "DISPLAY is not set, and Qt's Wayland plugin (package qt6-wayland) is not installed";
  setenv("QT_QPA_PLATFORM", "wayland", 1);
  return nullptr;
}

void PmSetDesktopEntry(PCSZ id) { QGuiApplication::setDesktopFileName(QString::fromUtf8(id ? id : "")); }
