#include "resources/option_dialogs.h"

// Two radio groups of six: each group box starts a group and the first button
// after it is the group's tab stop. The buttons are placed in two columns, so
// their order here is not the order of colourTable.

// clang-format off
namespace {

constexpr ULONG FRAME = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG SHOWN = WS_VISIBLE;
constexpr ULONG RADIO = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr ULONG FIRST_RADIO = RADIO | WS_GROUP | WS_TABSTOP;
constexpr ULONG GROUP_BOX = WS_VISIBLE | SS_GROUPBOX | WS_GROUP;

constexpr DLGITEMDEF ITEMS[] = {
    // class      id          text            x    y   cx   cy  style
    {WC_FRAME,   IDD_COLOUR, nullptr,        15,   5, 150, 140, FRAME},
    {WC_BUTTON,  DID_OK,     "OK",            6,   4,  38,  12, SHOWN | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON,  DID_CANCEL, "Cancel",       56,   4,  38,  12, SHOWN | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {WC_STATIC,  DID_NONE,   "Fore Colour",  10,  80, 135,  55, GROUP_BOX},
    {WC_BUTTON,  915,        "White",        30, 115,  40,  12, FIRST_RADIO},
    {WC_BUTTON,  912,        "Yellow",       80, 115,  40,  12, RADIO},
    {WC_BUTTON,  913,        "Cyan",         30, 100,  40,  12, RADIO},
    {WC_BUTTON,  914,        "Red",          80, 100,  40,  12, RADIO},
    {WC_BUTTON,  911,        "Black",        30,  85,  40,  12, RADIO},
    {WC_BUTTON,  916,        "Grey",         80,  85,  40,  12, RADIO},
    {WC_STATIC,  DID_NONE,   "Back Colour",  10,  20, 135,  55, GROUP_BOX},
    {WC_BUTTON,  917,        "Black",        30,  55,  40,  12, FIRST_RADIO},
    {WC_BUTTON,  918,        "Yellow",       80,  55,  40,  12, RADIO},
    {WC_BUTTON,  919,        "Blue",         30,  40,  40,  12, RADIO},
    {WC_BUTTON,  920,        "Magenta",      80,  40,  40,  12, RADIO},
    {WC_BUTTON,  921,        "White",        30,  25,  40,  12, RADIO},
    {WC_BUTTON,  922,        "Grey",         80,  25,  40,  12, RADIO},
};

}  // namespace

const DLGTEMPLATEDEF colourDialog = {IDD_COLOUR, ITEMS, sizeof ITEMS / sizeof ITEMS[0]};
// clang-format on
