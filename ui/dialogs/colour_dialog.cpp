#include "ui/dialogs/colour_dialog.h"

#include <cstdint>

#include "control/settings.h"
#include "resources/option_dialogs.h"

namespace {

// The dialog's Settings copy, or null when it was created without one.
Settings* CopyOf(HWND dialog) { return static_cast<Settings*>(WinQueryWindowPtr(dialog, QWL_USER)); }

void InitColourDialog(HWND dialog, Settings* copy) {
  WinSetWindowPtr(dialog, QWL_USER, copy);
  if (copy == nullptr) return;
  WinSendDlgItemMsg(dialog, COLOUR_BUTTON_BASE + copy->foreIndex, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendDlgItemMsg(dialog, COLOUR_BUTTON_BASE + copy->backIndex, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

// The buttons are automatic and move their check marks themselves; all that
// is kept is which button of each group spoke last, whatever it said.
MRESULT ColourControl(HWND dialog, MPARAM mp1, MPARAM mp2) {
  Settings* copy = CopyOf(dialog);
  const USHORT id = SHORT1FROMMP(mp1);
  const auto entry = static_cast<std::uint8_t>(id - COLOUR_BUTTON_BASE);
  if (copy == nullptr) {
    return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
  } else if (id >= IDC_FIRST_BACK && id <= IDC_LAST_BACK) {
    copy->backIndex = entry;
  } else if (id >= IDC_FIRST_FORE && id <= IDC_LAST_FORE) {
    copy->foreIndex = entry;
  } else {
    return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
  }
  return 0;
}

}  // namespace

MRESULT ColourDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitColourDialog(dialog, static_cast<Settings*>(PVOIDFROMMP(mp2))); return 0;
    case WM_CONTROL: return ColourControl(dialog, mp1, mp2);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) WinDismissDlg(dialog, 1);
      if (SHORT1FROMMP(mp1) == DID_CANCEL) WinDismissDlg(dialog, 0);
      return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}
