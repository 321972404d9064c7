#pragma once
// The templates of the About box (900), the Delay dialog (901) and the Colour
// dialog (910), and the ids of their items. OK and Cancel are DID_OK (1) and
// DID_CANCEL (2). Each template is a table in the order of its items, which is
// also their tab and arrow-key order; items[0] is the dialog frame.

#include "platform/pmres.h"

constexpr USHORT IDD_ABOUT = 900;

constexpr USHORT IDD_DELAY = 901;
constexpr USHORT IDC_DELAY_SLIDER = 902;  // horizontal scroll bar, 0..100
constexpr USHORT IDC_DELAY_VALUE = 903;   // read-only field showing the delay
constexpr USHORT IDC_IDLE_TIME = 904;     // "Idle Time" check box

constexpr USHORT IDD_COLOUR = 910;
// The radio button of colourTable entry i (1..12) has the id
// COLOUR_BUTTON_BASE + i: 911..916 the cell colours, 917..922 the backgrounds.
constexpr USHORT COLOUR_BUTTON_BASE = 910;
constexpr USHORT IDC_FIRST_FORE = 911;
constexpr USHORT IDC_LAST_FORE = 916;
constexpr USHORT IDC_FIRST_BACK = 917;
constexpr USHORT IDC_LAST_BACK = 922;

extern const DLGTEMPLATEDEF aboutDialog;
extern const DLGTEMPLATEDEF delayDialog;
extern const DLGTEMPLATEDEF colourDialog;
