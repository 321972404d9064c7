#pragma once
// The keys of a dialog (dialog_keys.cpp): Tab, Shift+Tab and the arrow keys
// move the focus among its items, when the dialog's widget asks
// (dialog_widget.cpp).
//
// A group runs from an item with WS_GROUP (or the first item) up to the next
// item with WS_GROUP; the dialog's items are its children in template order.

#include "platform/pmwin.h"

namespace pm {

// An arrow key that the dialog's focused control left alone: the focus moves
// to the next (forward) or previous item of the control's group that can
// take it, round from the group's end to its start, and an automatic radio
// button reached so is clicked. False when the group has no other such item.
bool MoveFocusInGroup(HWND dialog, bool forward);

// Tab (forward) or Shift+Tab in the dialog: the focus moves to the next or
// previous item with WS_TABSTOP in template order, round from the last to the
// first. A group of radio buttons is one such stop whether its buttons have
// WS_TABSTOP or not, as in today's toolkits: the focus enters it at its
// checked button, else at its first. False when there is no such item.
bool MoveFocusToTabStop(HWND dialog, bool forward);

}  // namespace pm
