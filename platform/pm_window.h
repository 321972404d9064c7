#pragma once
// Windows as the window system places them (pm_window.cpp): the program's
// resources that frames, menus and dialogs are made from, places and sizes,
// invalid regions, what the window system shows again after an expose, the
// top-level windows' place on the screen and their activation, and the
// frame's own window procedure.
//
// A place is kept as the system gives it, from the bottom left of the
// parent; Qt counts from the top left, so a child is placed again whenever
// its parent's height changes, and it stays where it was from the bottom.

#include <QtCore/QRect>
#include <QtGui/QRegion>

#include "platform/pm_table.h"

namespace pm {

// The resources the program gave (PmSetResources), or null.
const RESOURCES* Resources();

// Sends the window its WM_SIZE if its widget's size differs from the last
// one reported, after resizing its surface and keeping its children at their
// places from the bottom left.
void SyncSize(Window& w);
// The Qt geometry of a place given from the bottom left of the parent.
QRect QtRect(const Window& w);
// Adds rect (the whole window when null) to the window's invalid region; a
// window without a surface is only repainted by Qt.
void Invalidate(Window& w, const RECTL* rect);
// The window system shows region (in top's coordinates) of a top-level widget
// again, after it was covered, minimised or never shown: every window of the
// layer's own classes in it gets WM_PAINT for its part, except where a dialog
// with WS_SAVEBITS has just been taken away, whose place is shown from the
// windows' images as they were saved.
void Exposed(QWidget& top, const QRegion& region);
// A dialog with WS_SAVEBITS has been hidden from place (screen coordinates).
void RestoreSavedBits(const QRect& place);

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
// itself (pm_dialog.h). Elsewhere than on X it does nothing.
void MarkModal(QWidget* top);
// A hidden top-level widget is about to be shown again: waits (at most a
// second) until the window manager has finished withdrawing its window from
// the last showing, which it would otherwise mistake the new one for.
// Elsewhere than on X, or for a window never shown, it does nothing.
void AwaitWithdrawal(QWidget* top);
// A modal top-level widget that has the focus is about to hide: the window
// system's focus goes to its owner's top-level window (its parent's) now,
// before the window goes, so that no key typed in between is sent to no
// window at all. Elsewhere than on X it does nothing.
void PassFocusToOwner(QWidget* top);
// From the first frame on, a key the X server sends to a window of the
// program that is gone (a menu's, which Qt destroys as the menu closes) is
// the shown frame's. Elsewhere than on X it does nothing.
void KeepKeysOfGoneWindows();

// The frame's window procedure: commands, controls' notices, WM_INITMENU and
// scrolls go on to its client, SC_CLOSE becomes the client's WM_CLOSE, and a
// key typed into it is delivered when its turn comes (WM_TYPEDKEY).
MRESULT FrameProc(Window& frame, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
