#include "ui/dialogs/option_commands.h"

#include <memory>

#include "control/compute.h"
#include "control/settings.h"
#include "engine/step.h"
#include "resources/option_dialogs.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/colour_dialog.h"
#include "ui/dialogs/delay_dialog.h"
#include "ui/front_end_state.h"
#include "ui/message_box.h"

// Each dialog edits a copy of the live Settings, which lives only for the
// command; the live record, which the compute thread reads, changes only
// after OK, through StoreSettings.

void DelayCommand() {
  const auto copy = std::make_unique<Settings>(settings);
  const ULONG result = ShowDialog(hwndClient, DelayDlgProc, IDD_DELAY, copy.get());
  if (result == 0) return;
  StoreSettings(*copy);
  SetComputePriority();  // the new delay itself applies from the thread's next pause
}

void ColourCommand() {
  const auto copy = std::make_unique<Settings>(settings);
  const ULONG result = ShowDialog(hwndClient, ColourDlgProc, IDD_COLOUR, copy.get());
  if (result == 0) return;
  StoreSettings(*copy);
  foreColour.store(colourTable[settings.foreIndex]);
  backColour.store(colourTable[settings.backIndex]);
  WinInvalidateRect(hwndClient, nullptr, FALSE);
}

void AboutCommand() { ShowDialog(hwndClient, AboutDlgProc, IDD_ABOUT, nullptr); }
