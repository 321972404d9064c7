// Keys typed ahead, each judged and delivered when its turn in the queue
// comes, through the program's own loop: Ctrl+I typed behind Ctrl+T finds
// the run stopped and opens Select Figure; the keys typed behind Ctrl+I reach
// that dialog, in order, Ctrl+Q among them (which does nothing there); and
// the Ctrl+Q typed after the dialog has gone ends the program, as cleanly as
// any close.

#include <gtest/gtest.h>

#include <vector>

#include "control/compute.h"
#include "resources/select_figure_dialog.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/main_window.h"
#include "ui/client.h"
#include "ui/front_end_state.h"

namespace {

// The hook only notes each dialog: only the keys typed can end it.
std::vector<USHORT> dialogsShown;

void NoteDialog(HWND, USHORT templateId) { dialogsShown.push_back(templateId); }

TEST(TypedAhead, EachKeyIsJudgedAndDeliveredInItsTurn) {
  FigureFolder folder;
  folder.Write("glider.lif", "Glider", "0 0", "-a-\n--a\naaa\n");
  EnsureMainWindow();
  PmSetDialogHook(NoteDialog);
  // Init, the first figure and OK; Start; Stop and Init again at once; in
  // that dialog Ctrl+Q, then Escape; and Ctrl+Q to the main window.
  const struct {
    USHORT flags;
    char key;
  } typed[] = {
      {AF_CONTROL, 'I'}, {0, PMKEY_DOWN},   {0, PMKEY_RETURN}, {AF_CONTROL, 'S'}, {AF_CONTROL, 'T'},
      {AF_CONTROL, 'I'}, {AF_CONTROL, 'Q'}, {0, PMKEY_ESCAPE}, {AF_CONTROL, 'Q'},
  };
  for (const auto& key : typed) ASSERT_TRUE(PmTypeKey(hwndFrame, key.flags, key.key));

  QMSG msg;
  while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);
  PmSetDialogHook(nullptr);
  EXPECT_EQ(dialogsShown, (std::vector<USHORT>{IDD_SELECT_FIGURE, IDD_SELECT_FIGURE}));
  EXPECT_EQ(worldReady, 1);  // the glider was placed from the first dialog
  EXPECT_EQ(running.load(), 0);

  ShutDown();
}

}  // namespace
