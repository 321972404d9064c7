#pragma once
// The widget of a dialog (dialog_widget.cpp): a QDialog whose Esc, close,
// Enter, arrows and Tab become the dialog's commands and focus moves, and
// which gives the keys Qt sends it while hidden to the window they were
// typed for.

#include "platform/table/pm_table.h"

namespace pm {

// The dialog's widget, a top-level window owned by owner (which may be null).
QWidget* MakeDialogWidget(HWND dialog, QWidget* owner);
// The one-pel border of a dialog without a title bar, and of a message box.
void DrawDialogBorder(QWidget& dialog);

}  // namespace pm
