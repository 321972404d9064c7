/*
 * Checks the About box twice over: first its template in memory and the OK text of a loaded
 * dialog, then the command that shows it, closed in three ways by a scripted message. Each test
 * relies on the fixture having bound the program's resources first.
 */
#include "ui/dialogs/about_box.h"

#include <gtest/gtest.h>

#include "quilby_version.h"
#include "resources/option_dialogs.h"
#include "tests/ui/dialog_script.h"
#include "ui/dialogs/option_commands.h"

namespace {

class AboutBox : public testing::Test {
 protected:
  void SetUp() override { BindProgramResources(); }
};

// The five lines, each a static text as wide as the box, centred across it
// (the end-to-end test checks the centring on the screen), and OK.
TEST_F(AboutBox, ShowsFiveCentredLinesAndOk) {
  const char* const lines[] = {"QUILBY " QUILBY_VERSION, "An Implementation of", "Conway's Life Game for",
                               "OS/2 Presentation Manager by", "the QUILBY contributors"};
  ASSERT_EQ(aboutDialog.id, IDD_ABOUT);
  // Item 0 is the frame and items 1 to 5 are the lines, which leaves one for OK. A wrong count
  // stops the test before the loop indexes the items.
  ASSERT_EQ(aboutDialog.count, 7);
  const DLGITEMDEF& frame = aboutDialog.items[0];
  for (int i = 0; i < 5; ++i) {
    const DLGITEMDEF& line = aboutDialog.items[1 + i];
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(line.cls, WC_STATIC);
    EXPECT_STREQ(line.text, lines[i]);
    EXPECT_EQ(line.x, 0);
    EXPECT_EQ(line.cx, frame.cx);
    // Lines go down in steps of 15 from 90, so the fifth (i = 4) sits at y 30.
    EXPECT_EQ(line.y, 90 - 15 * i);
    EXPECT_EQ(line.style & 0xF, SS_TEXT);
    EXPECT_NE(line.style & DT_CENTER, 0u);
    EXPECT_NE(line.style & WS_VISIBLE, 0u);
  }
  const HWND box = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, AboutDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
  ASSERT_NE(box, NULLHANDLE);
  char ok[8] = {};
  WinQueryDlgItemText(box, DID_OK, sizeof ok, ok);
  EXPECT_STREQ(ok, "OK");
  WinDestroyWindow(box);
}

TEST_F(AboutBox, ClosesWithOkAndWithEsc) {
  struct Case {
    const char* how;
    void (*script)(HWND);
  };
  const Case cases[] = {
      {"OK clicked", [](HWND d) { PostClick(d, DID_OK); }},
      {"Esc", [](HWND d) { PostCommand(d, DID_CANCEL); }},
      {"closed", [](HWND d) { WinPostMsg(d, WM_CLOSE, MPVOID, MPVOID); }},
  };
  for (const Case& c : cases) {
    // The script has to exist before AboutCommand is called, as it supplies the message that
    // closes the box.
    DialogScript script(IDD_ABOUT, c.script);
    AboutCommand();
    EXPECT_EQ(script.runs(), 1) << c.how;
  }
}

}  // namespace
