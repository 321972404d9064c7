#include "resources/option_dialogs.h"

// The delay is shown twice: as the slider's position and as the number beside
// it. The slider is no tab stop; the keyboard reaches it with the arrow keys
// from the value field, which shares its group.

// clang-format off
namespace {

constexpr ULONG FRAME = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG SHOWN = WS_VISIBLE;

constexpr DLGITEMDEF ITEMS[] = {
    // class          id                text             x    y   cx   cy  style
    {WC_FRAME,       IDD_DELAY,        nullptr,          15,  5, 200, 100, FRAME},
    {WC_BUTTON,      IDC_IDLE_TIME,    "Idle Time",      40, 80, 160,  16, SHOWN | BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_STATIC,      DID_NONE,         "Delay in msec",  30, 60, 100,   8, SHOWN | SS_TEXT | DT_CENTER | WS_GROUP},
    {WC_SCROLLBAR,   IDC_DELAY_SLIDER, nullptr,          40, 35,  95,   6, SHOWN | SBS_HORZ},
    {WC_ENTRYFIELD,  IDC_DELAY_VALUE,  "",              140, 35,  30,  12, SHOWN | ES_RIGHT | ES_AUTOSCROLL | ES_READONLY | WS_TABSTOP},
    {WC_BUTTON,      DID_OK,           "OK",              6,  4,  38,  12, SHOWN | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON,      DID_CANCEL,       "Cancel",         56,  4,  38,  12, SHOWN | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

}  // namespace

const DLGTEMPLATEDEF delayDialog = {IDD_DELAY, ITEMS, sizeof ITEMS / sizeof ITEMS[0]};
// clang-format on
