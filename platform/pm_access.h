#pragma once
// What assistive technology (a screen reader, over AT-SPI) learns of the
// layer's windows (pm_access.cpp).
//
// Qt's own accessibility serves the real Qt widgets of menus, lists, entry
// fields, push buttons, check boxes and static texts. What Qt cannot know
// is said here: the frame is a frame; a window of a registered class has the
// role, name (its window text) and description the program gave it
// (PmSetWindowRole, WinSetWindowText, PmSetWindowDescription), and a status
// line reads as text; a radio button is a radio button of the group box
// around it, though the layer keeps its group (QButtonGroup) itself; a scroll
// bar is named by its direction, and one in a dialog is a slider; a dialog
// is named by its first static text or group box, since it has no title, and
// a static text labels the controls that follow it in template order.
//
// A window whose text changes at every generation would drown a screen
// reader, so a change of a window's text or description is told at most
// four times a second, and the last change always, with the text as it is
// then.

#include "platform/pm_table.h"

namespace pm {

// Installs the layer's interfaces for its own widgets (WinInitialize).
void StartAccessibility();
// Names a loaded dialog and its controls, as its template places them.
void DescribeDialog(Window& dialog);
// The window's text or description changed.
void AccessibleTextChanged(Window& w);

}  // namespace pm
