#pragma once
// The kept dialogs (kept_dialogs.cpp): a dialog's widgets, its native window
// among them, outlive its windows. When a dialog made from a template is
// destroyed, its widgets are put back as the template makes them and kept,
// one set a template, for the next opening of that template by the same
// owner, which gives them the new windows' handles. Made afresh, they cost Qt
// most of what an opening costs.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/table/pm_table.h"

namespace pm {

// The kept widgets of a destroyed dialog: the dialog's, and its items' in
// template order. Kept as children of their owner's window, they go with it.
struct KeptDialog {
  USHORT templateId = 0;
  QPointer<QWidget> widget;
  std::vector<QWidget*> items;
};

// The kept widgets of the template for this owner's window, taken from the
// keeping; none (a null widget) when there are none, or they are in use by
// a dialog opened before and still open.
KeptDialog TakeKept(USHORT id, QWidget* owner);
// A dialog is being destroyed (WinDestroyWindow, after WM_DESTROY: the
// record's beforeDestroy): when its widgets are still as its template made
// them, bar what the user and the program changed, they are reset and kept
// for the template's next opening, and taken from its records, which are
// then forgotten without them.
void KeepDialogWidgets(Window& dialog);
// Deletes every kept dialog's widgets; the layer ends.
void DropKeptDialogs();

}  // namespace pm
