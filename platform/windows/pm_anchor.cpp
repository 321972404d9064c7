// The anchor block and the message queue's life: WinInitialize makes the
// calling thread the window thread and starts everything the layer runs
// (Qt's application, the chosen look, the queue, the refresh timer);
// WinTerminate and WinDestroyMsgQueue end it, every window first. The one
// file of the layer that starts and ends the others.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include "platform/desktop/top_level.h"
#include "platform/graphics/refresh.h"
#include "platform/look/classic_style.h"
#include "platform/pm_testing.h"
#include "platform/table/pm_table.h"
#include "platform/windows/accessible_widgets.h"
#include "platform/windows/kept_dialogs.h"
#include "platform/windows/key_turns.h"
#include "platform/windows/pm_queue.h"

namespace {

using namespace pm;

// Destroying a window destroys its children, and a procedure may still make
// windows meanwhile: the oldest live window goes until none is left.
void DestroyAll() {
  while (Window* oldest = OldestLive()) WinDestroyWindow(oldest->hwnd);
  DropKeptDialogs();
}

}  // namespace

using namespace pm;

HAB WinInitialize(USHORT) {
  if (LayerStarted()) return NULLHANDLE;
  if (!QApplication::instance()) {
    static int argc = 1;
    static char name[] = "quilby";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
  }
  // A top-level window given its native window early (a dialog, to clear its
  // name on X) would otherwise make native windows of its owner's children
  // too; the window system's exposures of the frame would then go to them,
  // past the frame that hands them to the layer.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  ApplyChosenLook();
  StartAccessibility();
  WatchKeys();
  KeepKeysOfGoneWindows();
  StartQueue();
  StartWindowThread();
  StartRefreshTimer(WakeWindowThread);
  return THE_HAB;
}

BOOL WinTerminate(HAB hab) {
  if (hab != THE_HAB || !OnWindowThread()) return FALSE;
  DestroyAll();
  StopRefreshTimer();
  EndQueue();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PmSetDialogHook(nullptr);
  PmSetMessageBoxHook(nullptr);
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT) { return hab == THE_HAB && OnWindowThread() ? THE_HMQ : NULLHANDLE; }

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (hmq != THE_HMQ || !OnWindowThread()) return FALSE;
  DestroyAll();
  ClearQueue();
  return TRUE;
}
