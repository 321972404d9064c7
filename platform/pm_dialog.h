#pragma once
// Modal windows and the keys of a dialog. pm_dialog.cpp keeps the
// bookkeeping that every modal window of the layer shares, dialogs and
// message boxes alike: whose window owns it, the typed-ahead input it must
// not lose, the stack of open modal loops and who is activated when one
// ends. pm_dialog_keys.cpp moves the focus among a dialog's items for Tab,
// Shift+Tab and the arrow keys.
//
// A modal window runs the layer's own loop (ModalLoop, pm_queue.h), so
// posted messages and paints of every window go on while it is open.

#include "platform/pm_table.h"

namespace pm {

// The top-level widget of owner's window, which a modal window is given as
// its owner; null when owner names no window with a widget.
QWidget* OwnerWidget(HWND owner);
// Takes the input typed before a modal window shows from Qt, so that it
// reaches the windows it was typed for (a frame's keys wait in the queue for
// their turn); called just before the modal window shows.
void DeliverTypedAhead();
// A modal window's loop begins (the widget shown): open menus close, the
// window manager is told the window is modal, and the layer's guard keeps
// input from every other window (GuardModal, pm_widgets.h). And it ends:
// then the owner's top-level window is activated again when no other modal
// window is open, and the guard is off, else the innermost one still open is
// brought to the front.
void BeginModal(QWidget* widget);
void EndModal(QWidget* widget, HWND owner);
// The modal window whose loop runs innermost now, or null.
QWidget* InnermostModal();

// A dialog is being destroyed (WinDestroyWindow, after WM_DESTROY): when its
// widgets are still as its template made them, bar what the user and the
// program changed, they are reset and kept for the template's next opening,
// and taken from its records, which are then forgotten without them.
void KeepDialogWidgets(Window& dialog);
// Deletes every kept dialog's widgets; the layer ends.
void DropKeptDialogs();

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
