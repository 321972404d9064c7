#include "resources/main_window.h"

// Eleven Ctrl+letter keys. Colour shows "^C" in the menu but has no key.
// Ctrl+F and Ctrl+O give the submenu identifiers, which do nothing; Ctrl+Q and
// Ctrl+X give SC_CLOSE, the Quit item's command, and so close the frame.

// clang-format off
namespace {

constexpr USHORT CTRL = AF_CHAR | AF_CONTROL;

constexpr ACCELDEF ENTRIES[] = {
    // flags key  command
    {CTRL,  'F', IDM_LIFE},
    {CTRL,  'I', IDM_INIT},
    {CTRL,  'A', IDM_ADD},
    {CTRL,  'S', IDM_START},
    {CTRL,  'T', IDM_STOP},
    {CTRL,  'O', IDM_OPTION},
    {CTRL,  'D', IDM_DELAY},
    {CTRL,  'L', IDM_ENLARGE},
    {CTRL,  'R', IDM_SHRINK},
    {CTRL,  'Q', SC_CLOSE},
    {CTRL,  'X', SC_CLOSE},
};

}  // namespace

const ACCELTABLEDEF mainAccelerators = {ID_MAIN_WINDOW, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]};
// clang-format on
