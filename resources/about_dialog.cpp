#include "quilby_version.h"
#include "resources/option_dialogs.h"

// Five lines of text, each as wide as the box and centred in it, and OK.

// clang-format off
namespace {

constexpr ULONG FRAME = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG LINE = WS_VISIBLE | SS_TEXT | DT_CENTER | WS_GROUP;

constexpr DLGITEMDEF ITEMS[] = {
    // class      id         text                            x   y   cx   cy  style
    {WC_FRAME,   1,         nullptr,                        20, 20, 150, 120, FRAME},
    {WC_STATIC,  DID_NONE,  "QUILBY " QUILBY_VERSION,        0, 90, 150,   8, LINE},
    {WC_STATIC,  DID_NONE,  "An Implementation of",          0, 75, 150,   8, LINE},
    {WC_STATIC,  DID_NONE,  "Conway's Life Game for",        0, 60, 150,   8, LINE},
    {WC_STATIC,  DID_NONE,  "OS/2 Presentation Manager by",  0, 45, 150,   8, LINE},
    {WC_STATIC,  DID_NONE,  "the QUILBY contributors",       0, 30, 150,   8, LINE},
    {WC_BUTTON,  DID_OK,    "OK",                            6,  4,  40,  12, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
};

}  // namespace

const DLGTEMPLATEDEF aboutDialog = {IDD_ABOUT, ITEMS, sizeof ITEMS / sizeof ITEMS[0]};
// clang-format on
