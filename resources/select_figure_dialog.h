#pragma once
// The template of the Select Figure dialog (905) and the ids of its items.
// OK and Cancel are DID_OK (1) and DID_CANCEL (2). The items stand in the
// order of the template, which is also their tab and group order; items[0] is
// the dialog frame.

#include "platform/pmres.h"

constexpr USHORT IDD_SELECT_FIGURE = 905;
constexpr USHORT IDC_FIGURE_LIST = 906;
constexpr USHORT IDC_ROTATE_0 = 931;  // the rotation buttons: 0 to 3 quarter turns
constexpr USHORT IDC_ROTATE_90 = 932;
constexpr USHORT IDC_ROTATE_180 = 933;
constexpr USHORT IDC_ROTATE_270 = 934;  // shown as "-90"
constexpr USHORT IDC_MIRROR_HORIZ = 935;
constexpr USHORT IDC_MIRROR_VERT = 936;
constexpr USHORT IDC_OFFSET_X = 937;
constexpr USHORT IDC_OFFSET_Y = 938;

extern const DLGTEMPLATEDEF selectFigureDialog;
