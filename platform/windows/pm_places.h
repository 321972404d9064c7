#pragma once
// Windows' places and what the window system shows of them (pm_places.cpp):
// places and sizes, invalid regions, and the exposes after which the window
// system shows a top-level window's part again.
//
// A place is kept as the system gives it, from the bottom left of the
// parent; Qt counts from the top left, so a child is placed again whenever
// its parent's height changes, and it stays where it was from the bottom.

#include <QtCore/QRect>
#include <QtGui/QRegion>

#include "platform/table/pm_table.h"

namespace pm {

// The height a place within w's parent counts from: the parent widget's, or
// the screen's for a top-level window.
int ParentHeight(const Window& w);
// The Qt geometry of a place given from the bottom left of the parent.
QRect QtRect(const Window& w);
// Sends the window its WM_SIZE if its widget's size differs from the last
// one reported, after resizing its surface and keeping its children at their
// places from the bottom left.
void SyncSize(Window& w);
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

}  // namespace pm
