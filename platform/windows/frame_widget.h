#pragma once
// The frame's widget (frame_widget.cpp): the top-level window that Qt shows
// for a frame, where the keys typed into the program join the key queue and
// come back, in their turn, as accelerators, menu keys and WM_CHAR; and where
// the window manager's close and the window system's exposes come in.

#include "platform/table/pm_table.h"

namespace pm {

QWidget* MakeFrameWidget(HWND frame);

// Delivers the typed key of that number when its WM_TYPEDKEY is taken: to an
// open menu, else to the innermost modal window if one is open, else to the
// frame (or its menu bar while the keyboard is on the bar), as it was typed.
void DeliverTypedKey(Window& frame, ULONG number);

}  // namespace pm
