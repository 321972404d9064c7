#pragma once
// The controls of a dialog and a frame's scroll bars (pm_controls.cpp): their
// messages (BM_, LM_, SBM_) and their text. Each control is a real Qt widget,
// made in control_widgets.cpp.

#include <string>

#include "platform/table/pm_table.h"

namespace pm {

// The procedure of every control kind: buttons, list boxes, entry fields,
// scroll bars and static texts; the record's procedure of each control.
MRESULT ControlProcedure(HWND control, USHORT msg, MPARAM mp1, MPARAM mp2);
// A control's text, as its widget shows it.
void SetControlText(Window& control, PCSZ text);
std::string ControlText(const Window& control);

}  // namespace pm
