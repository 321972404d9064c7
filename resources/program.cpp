#include "resources/program.h"

#include "resources/main_window.h"
#include "resources/option_dialogs.h"
#include "resources/select_figure_dialog.h"

// The records are constant data of their own files, so these copies are made
// before main runs and before anything reads them.

// clang-format off
namespace {

const MENUDEF MENUS[] = {mainMenu};
const ACCELTABLEDEF ACCEL_TABLES[] = {mainAccelerators};
const DLGTEMPLATEDEF DIALOGS[] = {selectFigureDialog, delayDialog, colourDialog, aboutDialog};
const ICONDEF ICONS[] = {frameIcon};

template <typename T, USHORT N>
constexpr USHORT CountOf(const T (&)[N]) {
  return N;
}

}  // namespace

const RESOURCES programResources = {MENUS,   CountOf(MENUS),   ACCEL_TABLES, CountOf(ACCEL_TABLES),
                                    DIALOGS, CountOf(DIALOGS), ICONS,        CountOf(ICONS)};
// clang-format on
