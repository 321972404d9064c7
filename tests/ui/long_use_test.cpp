// Long use of the program's dialogs: every opening makes and destroys the
// dialog's windows, so their records must come back for the next one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/world.h"
#include "resources/main_window.h"
#include "resources/program.h"
#include "resources/select_figure_dialog.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/main_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/commands.h"
#include "ui/front_end_state.h"

namespace {

int dialogsShown;
bool chooseFirst;

void RunSelectFigure(HWND dialog, USHORT templateId) {
  if (templateId != IDD_SELECT_FIGURE) return;
  ++dialogsShown;
  if (chooseFirst) {
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    WinPostMsg(WinWindowFromID(dialog, DID_OK), BM_CLICK, MPVOID, MPVOID);
  } else {
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
}

// The resident memory in kB, as the kernel counts it.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(LongUse, SelectFigureOpenedAHundredThousandTimesStillPlacesAFigure) {
  PmSetResources(&programResources);
  EnsureMainWindow();
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", "-a-\n--a\naaa\n");
  PmSetDialogHook(RunSelectFigure);
  constexpr int OPENINGS = 100000;
  const long residentBefore = ResidentKb();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < OPENINGS; ++i) {
    DoCommand(IDM_INIT);
    ASSERT_EQ(dialogsShown, i + 1) << "the dialog did not open";
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf(
      "%d openings of Select Figure in %.1f s (%.0f us each); resident memory %ld kB before, %ld kB after\n",
      OPENINGS, took.count(), took.count() * 1e6 / OPENINGS, residentBefore, ResidentKb());
  EXPECT_EQ(worldReady, 0);

  chooseFirst = true;
  DoCommand(IDM_INIT);
  PmSetDialogHook(nullptr);
  EXPECT_EQ(dialogsShown, OPENINGS + 1);
  EXPECT_EQ(worldReady, 1);
  EXPECT_EQ(CurrentCount(), 5u);
}

}  // namespace
