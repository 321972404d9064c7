// Init and then Quit typed ahead of the Select Figure dialog: the quit
// reaches the client through the dialog's own loop, ends that loop and then
// the program's, and the shut-down after it is as clean as after any close.

#include <gtest/gtest.h>

#include <vector>

#include "control/compute.h"
#include "resources/main_window.h"
#include "resources/select_figure_dialog.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/main_window.h"
#include "ui/client.h"
#include "ui/front_end_state.h"

namespace {

// The hook only notes each dialog: nothing cancels it, so only the quit can
// end it.
std::vector<USHORT> dialogsShown;

void NoteDialog(HWND, USHORT templateId) { dialogsShown.push_back(templateId); }

TEST(TypedAheadQuit, InitInitQuitOpensOneDialogAndEndsTheProgram) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", "-a-\n--a\naaa\n");
  EnsureMainWindow();
  PmSetDialogHook(NoteDialog);
  ASSERT_TRUE(PmPressAccelerator(hwndFrame, AF_CONTROL, 'I'));
  ASSERT_TRUE(PmPressAccelerator(hwndFrame, AF_CONTROL, 'I'));
  ASSERT_TRUE(PmPressAccelerator(hwndFrame, AF_CONTROL, 'Q'));

  QMSG msg;
  while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);
  PmSetDialogHook(nullptr);
  EXPECT_EQ(dialogsShown, std::vector<USHORT>{IDD_SELECT_FIGURE});
  EXPECT_EQ(worldReady, 0);  // the dialog ended without OK: nothing placed
  EXPECT_EQ(running.load(), 0);

  ShutDown();
}

}  // namespace
