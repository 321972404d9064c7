#pragma once
// The layer's top-level windows as the desktop sees them (top_level.cpp):
// their place on the screen, their activation, and what the X server and the
// window manager are told of them (name, modal state, focus, a withdrawal
// waited for, keys for a window gone). Qt and X only, and the window table
// for ActivateTopLevel and the frame that takes such keys.

class QWidget;

#include "platform/pmwin.h"

namespace pm {

// Activates the top-level window of hwnd again (after a modal box).
void ActivateTopLevel(HWND hwnd);
// Keeps a top-level widget whole on its screen's available area, the window
// manager's decorations included (once it has them): moved in as far as
// needed, and made smaller only when it cannot fit. One that fits stays where
// it is.
void FitOnScreen(QWidget& top);
// Raises and activates a top-level widget (raising only where the platform
// can: offscreen cannot).
void BringToFront(QWidget* top);
// Gives a top-level widget no name at all on the X server (WM_NAME and
// _NET_WM_NAME empty), where Qt would name a window of empty title after the
// program. Call before the widget is shown; elsewhere than on X it does
// nothing.
void ClearWindowName(QWidget* top);
// Tells the window manager that a shown top-level widget is modal
// (_NET_WM_STATE_MODAL), as Qt does for a window of its own modality: the
// manager then gives it the focus whenever its owner is chosen (a click on
// the owner's title bar, the owner activated). The layer keeps the modality
// itself (windows/modal_guard.h). Elsewhere than on X it does nothing.
void MarkModal(QWidget* top);
// A modal top-level widget that has the focus is about to hide: the window
// system's focus goes to its owner's top-level window (its parent's) now,
// before the window goes, so that no key typed in between is sent to no
// window at all. Elsewhere than on X it does nothing.
void PassFocusToOwner(QWidget* top);
// A hidden top-level widget is about to be shown again: waits (at most a
// second) until the window manager has finished withdrawing its window from
// the last showing, which it would otherwise mistake the new one for.
// Elsewhere than on X, or for a window never shown, it does nothing.
void AwaitWithdrawal(QWidget* top);
// From now on, a key the X server sends to a window of the program that is
// gone (a menu's, which Qt destroys as the menu closes) is told as the shown
// frame's. Elsewhere than on X it does nothing.
void KeepKeysOfGoneWindows();

}  // namespace pm
