#pragma once
// The controls' widgets (control_widgets.cpp): the real Qt widget of each
// dialog item and of a frame's scroll bars, whose signals and events become
// the owner's WM_CONTROL, WM_COMMAND, WM_HSCROLL and WM_VSCROLL.

#include <QtCore/Qt>

#include "platform/table/pm_table.h"

namespace pm {

// The widget of one dialog item, as its template says.
QWidget* MakeControlWidget(HWND control, const DLGITEMDEF& item, QWidget* parent);
// Puts the widget of a dialog item back as MakeControlWidget made it, so that
// it can serve the next opening of the dialog.
void ResetControlWidget(QWidget& widget, const DLGITEMDEF& item);
// A scroll bar: a frame's (FID_HORZSCROLL, FID_VERTSCROLL) or a dialog's.
QWidget* MakeScrollBarWidget(HWND control, Qt::Orientation orientation, QWidget* parent);

}  // namespace pm
