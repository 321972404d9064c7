#pragma once
// The widget of a window of a registered class (client_widget.cpp): it shows
// the window's image, tells the window its size, and turns the wheel over a
// frame's client into the frame scroll bars' reports.

#include "platform/table/pm_table.h"

namespace pm {

QWidget* MakeClientWidget(HWND hwnd, QWidget* parent);

}  // namespace pm
