#include "resources/main_window.h"

// Every item starts enabled and unchecked; the commands disable some of them
// each time their submenu opens. Quit is a system command: choosing it closes
// the frame rather than sending WM_COMMAND to the client.

// clang-format off
namespace {

constexpr MENUITEMDEF ITEMS[] = {
    // level  text                   id           style
    {0,      "Li~Fe",                IDM_LIFE,    MIS_TEXT | MIS_SUBMENU},
    {1,      "~Init\t^I",            IDM_INIT,    MIS_TEXT},
    {1,      "~Add\t^A",             IDM_ADD,     MIS_TEXT},
    {1,      "~Start\t^S",           IDM_START,   MIS_TEXT},
    {1,      "S~Top\t^T",            IDM_STOP,    MIS_TEXT},
    {1,      "~Quit\t^Q",            SC_CLOSE,    MIS_SYSCOMMAND},
    {0,      "~Option",              IDM_OPTION,  MIS_TEXT | MIS_SUBMENU},
    {1,      "~Delay\t^D",           IDM_DELAY,   MIS_TEXT},
    {1,      "En~Large Cell\t^L",    IDM_ENLARGE, MIS_TEXT},
    {1,      "Sh~Rink Cell\t^R",     IDM_SHRINK,  MIS_TEXT},
    {1,      "~Colour\t^C",          IDM_COLOUR,  MIS_TEXT},
    {0,      "About",                IDM_ABOUT,   MIS_TEXT},
};

}  // namespace

const MENUDEF mainMenu = {ID_MAIN_WINDOW, ITEMS, sizeof ITEMS / sizeof ITEMS[0]};
// clang-format on
