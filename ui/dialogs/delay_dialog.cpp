#include "ui/dialogs/delay_dialog.h"

#include <algorithm>

#include "control/settings.h"
#include "resources/option_dialogs.h"
#include "ui/number_text.h"

namespace {

constexpr SHORT MIN_DELAY = 0;
constexpr SHORT MAX_DELAY = 100;
constexpr SHORT PAGE_STEP = 10;

// The dialog's Settings copy, or null when it was created without one.
Settings* CopyOf(HWND dialog) { return static_cast<Settings*>(WinQueryWindowPtr(dialog, QWL_USER)); }

void InitDelayDialog(HWND dialog, Settings* copy) {
  WinSetWindowPtr(dialog, QWL_USER, copy);
  if (copy == nullptr) return;
  WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_SETSCROLLBAR, MPFROMSHORT(0),
                    MPFROM2SHORT(MIN_DELAY, MAX_DELAY));
  WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_SETPOS, MPFROMSHORT(copy->delay), MPVOID);
  SetItemNumber(dialog, IDC_DELAY_VALUE, copy->delay);
  WinSendDlgItemMsg(dialog, IDC_IDLE_TIME, BM_SETCHECK, MPFROMSHORT(copy->idleTime), MPVOID);
}

// The slider moves only when told, so it and the value field are written
// only when the delay really changes.
void StepDelay(HWND dialog, Settings& copy, USHORT command, SHORT position) {
  int v = copy.delay;
  switch (command) {
    case SB_LINELEFT: v -= 1; break;
    case SB_LINERIGHT: v += 1; break;
    case SB_PAGELEFT: v -= PAGE_STEP; break;
    case SB_PAGERIGHT: v += PAGE_STEP; break;
    case SB_SLIDERPOSITION: v = position; break;
    default: break;  // dragging and the end of a scroll change nothing
  }
  v = std::clamp<int>(v, MIN_DELAY, MAX_DELAY);
  if (v == copy.delay) return;
  copy.delay = static_cast<std::uint16_t>(v);
  WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_SETPOS, MPFROMSHORT(copy.delay), MPVOID);
  SetItemNumber(dialog, IDC_DELAY_VALUE, copy.delay);
}

// The automatic check box has already moved its own mark; the mark is set
// again from the flag so that the two can never disagree.
void ToggleIdleTime(HWND dialog, Settings& copy) {
  copy.idleTime ^= 1;
  WinSendDlgItemMsg(dialog, IDC_IDLE_TIME, BM_SETCHECK, MPFROMSHORT(copy.idleTime), MPVOID);
}

}  // namespace

MRESULT DelayDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitDelayDialog(dialog, static_cast<Settings*>(PVOIDFROMMP(mp2)));
      return 0;  // the dialog manager places the focus
    case WM_HSCROLL:
      if (Settings* copy = CopyOf(dialog); copy != nullptr && SHORT1FROMMP(mp1) == IDC_DELAY_SLIDER) {
        StepDelay(dialog, *copy, SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2)));
      }
      return 0;
    case WM_CONTROL:
      if (Settings* copy = CopyOf(dialog);
          copy != nullptr && SHORT1FROMMP(mp1) == IDC_IDLE_TIME && SHORT2FROMMP(mp1) == BN_CLICKED) {
        ToggleIdleTime(dialog, *copy);
      }
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) WinDismissDlg(dialog, 1);
      if (SHORT1FROMMP(mp1) == DID_CANCEL) WinDismissDlg(dialog, 0);
      return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}
