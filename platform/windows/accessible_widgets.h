#pragma once
// What assistive technology (a screen reader, over Qt's AT-SPI bridge) is
// told of the layer's own widgets (accessible_widgets.cpp).
//
// Qt serves its own widgets (menus, lists, entry fields, push buttons, check
// boxes, static texts and group boxes) by itself. What Qt cannot know is
// said here, in interfaces of the layer's: the frame is the program's window;
// a window of a registered class has the role, name (its window text) and
// description the program gave it (PmSetWindowRole, WinSetWindowText,
// PmSetWindowDescription), and a status line reads as text; a radio button
// is a radio button, labelled by the group box around it, though the layer
// keeps its group itself (Qt would call it a check box); a scroll bar is
// named by its direction, one in a dialog is a slider, and a value asked for
// goes to its owner as a drag would.

namespace pm {

// Installs the interfaces of the layer's widgets (WinInitialize).
void StartAccessibility();

}  // namespace pm
