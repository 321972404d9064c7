#pragma once
// What the layer tells assistive technology as it goes (accessible_names.cpp):
// the names of a dialog's items as its template places them, and the notices
// of a changed window text or description.
//
// A dialog has no title: its first static text or group box names it. A
// static text labels the controls after it in template order, up to the next
// static item or button.
//
// A window whose text changes at every generation would drown a screen
// reader: a change of a window's text or description is told at most four
// times a second, the first at once, and the last one always, with the text
// as it is then.

#include "platform/table/pm_table.h"

namespace pm {

// Names a loaded dialog and its controls.
void DescribeDialog(Window& dialog);
// The window's text or description changed (WinSetWindowText,
// PmSetWindowDescription).
void AccessibleTextChanged(Window& w);

}  // namespace pm
