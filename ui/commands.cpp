#include "ui/commands.h"

#include "control/compute.h"
#include "resources/main_window.h"
#include "ui/client.h"
#include "ui/dialogs/option_commands.h"
#include "ui/viewport.h"

// ---------------------------------------------------------------- The menu

bool CommandEnabled(USHORT id) {
  const bool stopped = running.load() == 0;
  switch (id) {
    case IDM_INIT:
      return stopped;
    case IDM_ADD:
      return stopped && worldReady == 1;
    case IDM_START:
      return worldReady == 1;
    case IDM_ENLARGE:
      return viewState.cellSize < 3;
    case IDM_SHRINK:
      return viewState.cellSize > 1;
    default:
      return true;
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

// ---------------------------------------------------------------- Commands

void DoCommand(USHORT id) {
  if (!CommandEnabled(id)) return;
  switch (id) {
    case IDM_START:
      StartRun();
      break;
    case IDM_STOP:
      StopRun();
      break;
    case IDM_DELAY:
      DelayCommand();
      break;
    case IDM_ENLARGE:
      ChangeCellSize(1);
      break;
    case IDM_SHRINK:
      ChangeCellSize(0);
      break;
    case IDM_COLOUR:
      ColourCommand();
      break;
    case IDM_ABOUT:
      AboutCommand();
      break;
    default:
      break;
  }
}
