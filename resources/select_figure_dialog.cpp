/*
 * Lays out the modal choice of a figure and its placement as one constant table, which the
 * exported record hands over with the dialog's id and the row count. The style constants combine
 * the flags that rows of the same kind share.
 */
#include "resources/select_figure_dialog.h"

// The list on the left; rotation, mirror and offset in three boxes on the
// right. The dialog has no title bar: the static text at its top names it.

// clang-format off
namespace {

// WS_VISIBLE is left out, so the frame starts hidden although its items carry the style.
constexpr ULONG FRAME = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG SHOWN = WS_VISIBLE;
constexpr ULONG LABEL = SHOWN | SS_TEXT | DT_CENTER | WS_GROUP;
constexpr ULONG GROUP_BOX = SHOWN | SS_GROUPBOX | WS_GROUP;
// Without WS_GROUP, the four buttons stay in the group opened by the Rotation box, so checking one
// clears the others; the Mirror box's WS_GROUP ends it.
constexpr ULONG RADIO = SHOWN | BS_AUTORADIOBUTTON;
constexpr ULONG CHECK = SHOWN | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr ULONG ENTRY = SHOWN | ES_AUTOSCROLL | WS_TABSTOP;

// y counts upwards from the bottom edge: the button "0" spans 145 to 157, inside the Rotation
// box's 95 to 170.
constexpr DLGITEMDEF ITEMS[] = {
    // class          id                 text             x    y   cx   cy  style
    {WC_FRAME,       IDD_SELECT_FIGURE, nullptr,          15,   5, 200, 170, FRAME},
    {WC_STATIC,      DID_NONE,          "Select Figure",  10, 155,  80,  12, LABEL},
    {WC_LISTBOX,     IDC_FIGURE_LIST,   nullptr,          10,  20, 130, 140, SHOWN | WS_TABSTOP},
    {WC_BUTTON,      DID_OK,            "OK",              6,   4,  28,  12, SHOWN | BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP},
    {WC_BUTTON,      DID_CANCEL,        "Cancel",         56,   4,  38,  12, SHOWN | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {WC_STATIC,      DID_NONE,          "Rotation",      145,  95,  50,  75, GROUP_BOX},
    {WC_BUTTON,      IDC_ROTATE_0,      "0",             150, 145,  40,  12, RADIO},
    {WC_BUTTON,      IDC_ROTATE_90,     "90",            150, 130,  40,  12, RADIO},
    {WC_BUTTON,      IDC_ROTATE_180,    "180",           150, 115,  40,  12, RADIO},
    {WC_BUTTON,      IDC_ROTATE_270,    "-90",           150, 100,  40,  12, RADIO},
    {WC_STATIC,      DID_NONE,          "Mirror",        145,  50,  50,  40, GROUP_BOX},
    {WC_BUTTON,      IDC_MIRROR_HORIZ,  "Horiz",         150,  70,  40,  12, CHECK},
    {WC_BUTTON,      IDC_MIRROR_VERT,   "Vert",          150,  55,  40,  12, CHECK},
    {WC_STATIC,      DID_NONE,          "Offset",        145,   5,  50,  40, GROUP_BOX},
    {WC_STATIC,      DID_NONE,          "X",             150,  25,  10,  12, LABEL},
    {WC_ENTRYFIELD,  IDC_OFFSET_X,      "",              160,  25,  30,  12, ENTRY},
    {WC_STATIC,      DID_NONE,          "Y",             150,  10,  10,  12, LABEL},
    {WC_ENTRYFIELD,  IDC_OFFSET_Y,      "",              160,  10,  30,  12, ENTRY},
};

}  // namespace

// The count includes the frame row. The header's extern declaration gives this const external
// linkage.
const DLGTEMPLATEDEF selectFigureDialog = {IDD_SELECT_FIGURE, ITEMS, sizeof ITEMS / sizeof ITEMS[0]};
// clang-format on
