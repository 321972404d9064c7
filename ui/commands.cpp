#include "ui/commands.h"

#include <memory>

#include "control/compute.h"
#include "figures/catalogue.h"
#include "figures/choice.h"
#include "figures/wait_pointer.h"
#include "resources/main_window.h"
#include "resources/select_figure_dialog.h"
#include "ui/dialogs/option_commands.h"
#include "ui/dialogs/select_figure.h"
#include "ui/front_end_state.h"
#include "ui/message_box.h"
#include "ui/viewport.h"

// ---------------------------------------------------------------- The menu

bool CommandEnabled(USHORT id) {
  const bool stopped = running.load() == 0;
  switch (id) {
    case IDM_INIT: return stopped;
    case IDM_ADD: return stopped && worldReady == 1;
    case IDM_START: return worldReady == 1;
    case IDM_ENLARGE: return viewState.cellSize < 3;
    case IDM_SHRINK: return viewState.cellSize > 1;
    default: return true;
  }
}

void SetMenuItemEnabled(HWND hwndMenu, USHORT id, std::uint8_t enabled) {
  WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

void UpdateMenu(USHORT menuId, HWND hwndMenu) {
  static constexpr USHORT lifeItems[] = {IDM_INIT, IDM_ADD, IDM_START};
  static constexpr USHORT optionItems[] = {IDM_ENLARGE, IDM_SHRINK};
  if (menuId == IDM_LIFE) {
    for (USHORT id : lifeItems) SetMenuItemEnabled(hwndMenu, id, CommandEnabled(id));
  } else if (menuId == IDM_OPTION) {
    for (USHORT id : optionItems) SetMenuItemEnabled(hwndMenu, id, CommandEnabled(id));
  }
}

// ---------------------------------------------------------------- Init and Add

namespace {

// Runs the Select Figure dialog over a freshly scanned catalogue and, on OK,
// places the chosen figure: into an emptied world when clear (Init), into the
// present one otherwise (Add).
void SelectAndPlaceFigure(bool clear) {
  // The catalogue is read again every time, so that files added or removed
  // since the last command are seen.
  std::uintptr_t previous = ShowWaitPointer();
  ScanCatalogue("*.lif", figureCatalogue);
  RestorePointer(previous);

  // Both come zero-filled: the dialog starts at rotation 0, no mirror,
  // offsets 0 and an empty item text. The text goes first when they are freed.
  auto choice = std::make_unique<FigureChoice>();
  auto itemText = std::make_unique<char[]>(ITEM_TEXT_SIZE);
  choice->cb = FIGURE_CHOICE_CB;
  choice->itemText = itemText.get();

  ULONG result = ShowDialog(hwndClient, SelectFigureDlgProc, IDD_SELECT_FIGURE, choice.get());
  if (result == 0) return;

  // A Start typed ahead may have arrived while the dialog was open, for its
  // loop goes on dispatching posted commands: the run is stopped again, so that
  // the figure goes into a stopped world, and may be started anew. And the
  // compute thread may still be finishing the generation it was in when Stop
  // came: the world is ours only once it is parked.
  if (running.load() != 0) StopRun();
  WaitUntilParked();
  FigureResult placed = ApplyFigureChoice(*choice, clear);
  if (placed != FigureResult::Done) {
    ShowMessageBox(hwndClient, "", FigureResultText(placed));
    return;
  }
  worldReady = 1;
  WinInvalidateRect(hwndClient, nullptr, FALSE);
}

}  // namespace

// ---------------------------------------------------------------- Commands

namespace {

bool OpensDialog(USHORT id) {
  return id == IDM_INIT || id == IDM_ADD || id == IDM_DELAY || id == IDM_COLOUR || id == IDM_ABOUT;
}

}  // namespace

void DoCommand(USHORT id) {
  if (!CommandEnabled(id)) return;
  // Keys typed faster than a dialog opens are all turned into commands before
  // it shows, and its loop then dispatches them: a second Init would open a
  // second Select Figure over the first, and place a figure into a world
  // that the first is about to change.
  if (OpensDialog(id) && ModalOpen()) return;
  switch (id) {
    case IDM_INIT: SelectAndPlaceFigure(true); break;
    case IDM_ADD: SelectAndPlaceFigure(false); break;
    case IDM_START: StartRun(); break;
    case IDM_STOP: StopRun(); break;
    case IDM_DELAY: DelayCommand(); break;
    case IDM_ENLARGE: ChangeCellSize(1); break;
    case IDM_SHRINK: ChangeCellSize(0); break;
    case IDM_COLOUR: ColourCommand(); break;
    case IDM_ABOUT: AboutCommand(); break;
    default: break;
  }
}
