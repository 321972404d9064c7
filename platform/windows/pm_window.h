#pragma once
// Window classes and windows (pm_window.cpp): the class table, a window of a
// registered class made and destroyed, and what a window says of itself (its
// place, its words, its text). A frame's client (pm_frame.cpp) is made from
// these.

#include "platform/table/pm_table.h"

namespace pm {

// Whether className is a registered class.
bool IsClass(PCSZ className);
// A new window of the registered class, with its procedure, style, words,
// surface and widget (a child of parentWidget), invalid as a whole; null when
// the class is not registered or the table is full. WM_CREATE is the
// caller's to send.
Window* NewClassWindow(PCSZ className, HWND parent, QWidget* parentWidget);

// A frame's title as the window manager shows it: the program's name, and
// " - " and the frame's own text when that is not empty.
void ShowTitle(Window& frame);

}  // namespace pm
