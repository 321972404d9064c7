/*
 * Checks the Delay dialog at three levels: messages sent to a dialog that is loaded but not run, a
 * modal run fed by posted input, and DelayCommand working on the global settings. In the first two
 * the test owns the Settings record and passes its address, so edits made by the dialog procedure
 * can be read straight from it. Sent messages are handled before the call returns, while posted
 * ones wait for the dialog's loop. That is why the modal tests put their input in a DialogScript
 * before the dialog opens.
 */
#include "ui/dialogs/delay_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "control/settings.h"
#include "resources/option_dialogs.h"
#include "tests/ui/dialog_script.h"
#include "tests/ui/window_fixture.h"
#include "ui/dialogs/option_commands.h"

namespace {

// Holds at most 31 characters and the terminator; the zeroed buffer gives an empty string if
// nothing is written.
std::string ItemText(HWND dialog, USHORT item) {
  char buffer[32] = {};
  WinQueryDlgItemText(dialog, item, sizeof buffer, buffer);
  return buffer;
}

// The position is the low word of the reply, read as signed so that a negative one would not turn
// into a large positive number.
LONG SliderPos(HWND dialog) {
  return static_cast<SHORT>(
      SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_QUERYPOS, MPVOID, MPVOID)));
}

// The reply is 0 for unmarked and 1 for marked, so it compares directly with idleTime.
ULONG Checked(HWND dialog, USHORT item) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, item, BM_QUERYCHECK, MPVOID, MPVOID));
}

// A Delay dialog made from the template but not run: the test sends it what
// the controls and the user would.
class DelayDialog : public testing::Test {
 protected:
  // The template must be bound before WinLoadDlg looks up IDD_DELAY.
  void SetUp() override { BindProgramResources(); }
  void TearDown() override {
    // A test that destroys its dialog itself must reset the handle to NULLHANDLE, or the window
    // would be destroyed twice.
    if (dialog != NULLHANDLE) WinDestroyWindow(dialog);
  }
  // The dialog works on the address of copy, which is therefore a member that outlives the window.
  // An earlier dialog must be destroyed first, since its handle is overwritten here. The colour
  // indexes 5 and 7 are there so that a stray write shows up when whole records are compared.
  void Open(std::uint16_t delay, std::uint8_t idleTime) {
    copy = {SETTINGS_SIZE, delay, idleTime, 5, 7};
    dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, DelayDlgProc, NULLHANDLE, IDD_DELAY, &copy);
    ASSERT_NE(dialog, NULLHANDLE);
  }
  // Packs the position in the low word and the command in the high word. The cast keeps the bits
  // of a negative position: -5 travels as 0xFFFB, and the dialog has to read it as signed to
  // arrive at 0 rather than 100.
  MRESULT Scroll(USHORT item, USHORT command, SHORT position = 0) {
    return WinSendMsg(dialog, WM_HSCROLL, MPFROMSHORT(item),
                      MPFROM2SHORT(static_cast<USHORT>(position), command));
  }

  Settings copy{};
  HWND dialog = NULLHANDLE;
};

TEST_F(DelayDialog, OpensShowingTheCopy) {
  struct Case {
    std::uint16_t delay;
    std::uint8_t idleTime;
    const char* text;
  };
  // The first case takes its delay from DEFAULT_SETTINGS but its text as a literal, so it also
  // pins the default delay at 20.
  const Case cases[] = {
      {DEFAULT_SETTINGS.delay, DEFAULT_SETTINGS.idleTime, "20"}, {0, 0, "0"}, {100, 1, "100"}};
  for (const Case& c : cases) {
    Open(c.delay, c.idleTime);
    EXPECT_EQ(SliderPos(dialog), c.delay);
    // The reply has the first position in its low word and the last in its high word: 0x0064 is
    // 100, over a low word of 0.
    const ULONG range =
        LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_QUERYRANGE, MPVOID, MPVOID));
    EXPECT_EQ(range, 0x00640000u) << "the slider runs from 0 to 100";
    EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), c.text);
    EXPECT_EQ(Checked(dialog, IDC_IDLE_TIME), c.idleTime);
    EXPECT_EQ(copy, (Settings{SETTINGS_SIZE, c.delay, c.idleTime, 5, 7})) << "opening changes nothing";
    WinDestroyWindow(dialog);
    dialog = NULLHANDLE;
  }
}

// Before each action the slider and the field are given values of their own
// (the slider 63, the field "x"); they must still hold them afterwards when
// the delay did not change, since nothing is then sent to either.
TEST_F(DelayDialog, StepsClampsAndWritesOnlyChanges) {
  // No case expects 63, so any write to the slider is visible.
  constexpr LONG UNTOUCHED_POS = 63;
  struct Case {
    std::uint16_t start;
    USHORT command;
    SHORT position;
    std::uint16_t expected;
  };
  // A line step is 1 and a page step 10, cut to 0..100: 95 + 10 gives 100 and 5 - 10 gives 0.
  // Tracking to 37 leaves 20, and only SB_SLIDERPOSITION takes the position over. The last three
  // rows are commands that must change nothing, even with a position of 50.
  const Case cases[] = {
      {20, SB_LINELEFT, 0, 19},
      {20, SB_LINERIGHT, 0, 21},
      {0, SB_LINELEFT, 0, 0},
      {100, SB_LINERIGHT, 0, 100},
      {1, SB_LINELEFT, 0, 0},
      {99, SB_LINERIGHT, 0, 100},
      {20, SB_PAGELEFT, 0, 10},
      {20, SB_PAGERIGHT, 0, 30},
      {5, SB_PAGELEFT, 0, 0},
      {0, SB_PAGELEFT, 0, 0},
      {95, SB_PAGERIGHT, 0, 100},
      {100, SB_PAGERIGHT, 0, 100},
      {20, SB_SLIDERTRACK, 37, 20},
      {20, SB_SLIDERPOSITION, 37, 37},
      {20, SB_SLIDERPOSITION, 20, 20},
      {20, SB_SLIDERPOSITION, 0, 0},
      {20, SB_SLIDERPOSITION, 100, 100},
      {20, SB_SLIDERPOSITION, -5, 0},
      {20, SB_SLIDERPOSITION, 150, 100},
      {20, SB_ENDSCROLL, 50, 20},
      {20, 0, 0, 20},
      {20, 8, 50, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << ", command " << c.command << " at "
                                    << c.position);
    Open(c.start, 1);
    // This moves the slider but not copy.delay. Steps count from the copy: a line left from 20
    // gives 19, not 62.
    WinSendDlgItemMsg(dialog, IDC_DELAY_SLIDER, SBM_SETPOS, MPFROMSHORT(UNTOUCHED_POS), MPVOID);
    WinSetDlgItemText(dialog, IDC_DELAY_VALUE, "x");
    EXPECT_EQ(LONGFROMMR(Scroll(IDC_DELAY_SLIDER, c.command, c.position)), 0u);
    EXPECT_EQ(copy.delay, c.expected);
    // A position equal to the current delay counts as no change: asked for 20 at 20, the slider
    // stays at 63.
    if (c.expected != c.start) {
      EXPECT_EQ(SliderPos(dialog), c.expected);
      EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), std::to_string(c.expected));
    } else {
      EXPECT_EQ(SliderPos(dialog), UNTOUCHED_POS);
      EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), "x");
    }
    EXPECT_EQ(copy.idleTime, 1) << "scrolling leaves the flag alone";
    WinDestroyWindow(dialog);
    dialog = NULLHANDLE;
  }
}

// Unlike the table above, the steps here build on each other in one dialog: 95 goes to 100 and
// stays there, then ten pages left reach 0 and the eleventh must not pass it.
TEST_F(DelayDialog, PageStepsStopAtTheEnds) {
  Open(95, 1);
  Scroll(IDC_DELAY_SLIDER, SB_PAGERIGHT);
  Scroll(IDC_DELAY_SLIDER, SB_PAGERIGHT);
  EXPECT_EQ(copy.delay, 100);
  EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), "100");
  for (int i = 0; i < 11; ++i) Scroll(IDC_DELAY_SLIDER, SB_PAGELEFT);
  EXPECT_EQ(copy.delay, 0);
  EXPECT_EQ(SliderPos(dialog), 0);
  EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), "0");
}

TEST_F(DelayDialog, ScrollsOfOtherControlsAreIgnored) {
  Open(20, 1);
  // A dialog that went by the command alone would move the delay to 30 and then to 70.
  for (USHORT id : {USHORT(0), IDC_DELAY_VALUE, IDC_IDLE_TIME, USHORT(0x8007)}) {
    EXPECT_EQ(LONGFROMMR(Scroll(id, SB_PAGERIGHT)), 0u);
    EXPECT_EQ(LONGFROMMR(Scroll(id, SB_SLIDERPOSITION, 70)), 0u);
  }
  EXPECT_EQ(copy.delay, 20);
  EXPECT_EQ(SliderPos(dialog), 20);
}

// Two clicks take the flag from 1 to 0 and back, so code that only cleared it would fail.
TEST_F(DelayDialog, IdleTimeClicksToggleTheFlagAndTheMarkFollowsIt) {
  Open(20, 1);
  const HWND box = WinWindowFromID(dialog, IDC_IDLE_TIME);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  Settle();
  EXPECT_EQ(copy.idleTime, 0);
  EXPECT_EQ(Checked(dialog, IDC_IDLE_TIME), 0u);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  Settle();
  EXPECT_EQ(copy.idleTime, 1);
  EXPECT_EQ(Checked(dialog, IDC_IDLE_TIME), 1u);
  EXPECT_EQ(copy.delay, 20);
}

// A dialog made without a Settings copy has nothing to show or change: the
// user's scrolls and clicks leave its controls as the template made them.
TEST_F(DelayDialog, WithoutACopyScrollsAndClicksChangeNothing) {
  dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, DelayDlgProc, NULLHANDLE, IDD_DELAY, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  // The template's own values are read first, so the test does not depend on what they are.
  const LONG position = SliderPos(dialog);
  const std::string value = ItemText(dialog, IDC_DELAY_VALUE);
  EXPECT_EQ(LONGFROMMR(Scroll(IDC_DELAY_SLIDER, SB_LINERIGHT)), 0u);
  EXPECT_EQ(LONGFROMMR(Scroll(IDC_DELAY_SLIDER, SB_SLIDERPOSITION, 70)), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(IDC_IDLE_TIME, BN_CLICKED),
                                  MPFROMHWND(WinWindowFromID(dialog, IDC_IDLE_TIME)))),
            0u);
  EXPECT_EQ(SliderPos(dialog), position);
  EXPECT_EQ(ItemText(dialog, IDC_DELAY_VALUE), value);
}

// The mark is set from the flag, not the other way round: a notification
// that comes without the mark having moved still toggles the flag, and the
// mark is brought in line with it.
TEST_F(DelayDialog, TheMarkIsSetFromTheFlag) {
  Open(20, 1);
  // Sends the notification straight to the dialog, so the box itself is never clicked and its mark
  // moves only if the dialog moves it.
  const auto notify = [&](USHORT id, USHORT code) {
    return LONGFROMMR(
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(WinWindowFromID(dialog, id))));
  };
  EXPECT_EQ(notify(IDC_IDLE_TIME, BN_CLICKED), 0u);
  EXPECT_EQ(copy.idleTime, 0);
  EXPECT_EQ(Checked(dialog, IDC_IDLE_TIME), 0u);
  // Other notifications of the box, and notifications of other items, change nothing.
  EXPECT_EQ(notify(IDC_IDLE_TIME, 2), 0u);
  // The code alone is not enough: BN_CLICKED from another id must leave the flag at 0.
  EXPECT_EQ(notify(IDC_DELAY_SLIDER, BN_CLICKED), 0u);
  EXPECT_EQ(notify(DID_OK, BN_CLICKED), 0u);
  EXPECT_EQ(copy.idleTime, 0);
  EXPECT_EQ(Checked(dialog, IDC_IDLE_TIME), 0u);
}

// ---------------------------------------------------------------- The dialog run modally

class DelayDialogRun : public testing::Test {
 protected:
  void SetUp() override { BindProgramResources(); }
  // The script has to be in place before WinDlgBox, which returns only when the dialog ends. Each
  // script must therefore post something that closes it. The count of 1 shows that the dialog
  // really appeared.
  ULONG Run(std::function<void(HWND)> script) {
    DialogScript running(IDD_DELAY, std::move(script));
    const ULONG result = WinDlgBox(HWND_DESKTOP, NULLHANDLE, DelayDlgProc, NULLHANDLE, IDD_DELAY, &copy);
    EXPECT_EQ(running.runs(), 1);
    return result;
  }
  Settings copy = DEFAULT_SETTINGS;
};

// Run passes on the dialog's result, by which a caller can tell OK from the three ways of leaving
// without it.
TEST_F(DelayDialogRun, OkEndsWithOneCancelAndEscWithZero) {
  EXPECT_EQ(Run([](HWND d) { PostClick(d, DID_OK); }), 1u);
  EXPECT_EQ(Run([](HWND d) { PostClick(d, DID_CANCEL); }), 0u);
  EXPECT_EQ(Run([](HWND d) { PostCommand(d, DID_CANCEL); }), 0u) << "Esc";
  EXPECT_EQ(Run([](HWND d) { WinPostMsg(d, WM_CLOSE, MPVOID, MPVOID); }), 0u);
}

TEST_F(DelayDialogRun, OtherCommandsDoNotEndIt) {
  EXPECT_EQ(Run([](HWND d) {
              PostCommand(d, 3);
              PostCommand(d, IDC_DELAY_VALUE);
              PostClick(d, DID_OK);
            }),
            1u);
}

// Traced from the defaults: tracking to 80 is ignored, the position sets 37, the end of the scroll
// changes nothing, the line right gives 38, and one click turns the flag to 0.
TEST_F(DelayDialogRun, ChangesTheCopyAsTheUserWorks) {
  EXPECT_EQ(Run([](HWND d) {
              PostScroll(d, IDC_DELAY_SLIDER, SB_SLIDERTRACK, 80);
              PostScroll(d, IDC_DELAY_SLIDER, SB_SLIDERPOSITION, 37);
              PostScroll(d, IDC_DELAY_SLIDER, SB_ENDSCROLL, 37);
              PostScroll(d, IDC_DELAY_SLIDER, SB_LINERIGHT);
              PostClick(d, IDC_IDLE_TIME);
              PostClick(d, DID_OK);
            }),
            1u);
  EXPECT_EQ(copy, (Settings{SETTINGS_SIZE, 38, 0, 5, 7}));
}

// ---------------------------------------------------------------- The Delay command

class DelayCommandTest : public testing::Test {
 protected:
  // settings is shared by the whole process, so it is reset before each test and again afterwards.
  void SetUp() override {
    BindProgramResources();
    ResetRunOptions();
  }
  void TearDown() override { ResetRunOptions(); }
};

TEST_F(DelayCommandTest, CancelLeavesSettingsAlone) {
  // The two lambdas have different types; wrapping both in std::function lets one list hold them.
  for (const auto& cancel : {std::function<void(HWND)>([](HWND d) { PostClick(d, DID_CANCEL); }),
                             std::function<void(HWND)>([](HWND d) { PostCommand(d, DID_CANCEL); })}) {
    settings = {SETTINGS_SIZE, 45, 1, 2, 9};
    // The edits would leave a delay of 3 and a cleared flag, so an unwanted copy back could not go
    // unnoticed.
    DialogScript script(IDD_DELAY, [&](HWND d) {
      PostScroll(d, IDC_DELAY_SLIDER, SB_PAGERIGHT);
      PostScroll(d, IDC_DELAY_SLIDER, SB_SLIDERPOSITION, 3);
      PostClick(d, IDC_IDLE_TIME);
      cancel(d);
    });
    DelayCommand();
    EXPECT_EQ(script.runs(), 1);
    EXPECT_EQ(settings, (Settings{SETTINGS_SIZE, 45, 1, 2, 9}));
  }
}

TEST_F(DelayCommandTest, OkCopiesTheDelayAndTheFlagBack) {
  settings = {SETTINGS_SIZE, 20, 1, 3, 10};
  DialogScript script(IDD_DELAY, [](HWND d) {
    PostScroll(d, IDC_DELAY_SLIDER, SB_SLIDERPOSITION, 37);
    PostClick(d, IDC_IDLE_TIME);
    PostClick(d, DID_OK);
  });
  DelayCommand();
  EXPECT_EQ(settings, (Settings{SETTINGS_SIZE, 37, 0, 3, 10})) << "the colours stay as they were";
}

TEST_F(DelayCommandTest, TogglingTwiceAndOkKeepsTheFlag) {
  DialogScript script(IDD_DELAY, [](HWND d) {
    PostClick(d, IDC_IDLE_TIME);
    PostClick(d, IDC_IDLE_TIME);
    PostClick(d, DID_OK);
  });
  DelayCommand();
  EXPECT_EQ(settings, DEFAULT_SETTINGS);
}

// The script's checks run before its posted input is handled, so they see the opening values. The
// line left and OK then bring 64 down to 63 in settings.
TEST_F(DelayCommandTest, TheDialogSeesTheLiveValuesButNotTheLiveRecord) {
  settings = {SETTINGS_SIZE, 64, 0, 5, 7};
  DialogScript script(IDD_DELAY, [](HWND d) {
    const auto* copy = static_cast<const Settings*>(WinQueryWindowPtr(d, QWL_USER));
    EXPECT_NE(copy, &settings) << "the dialog edits a copy";
    EXPECT_EQ(ItemText(d, IDC_DELAY_VALUE), "64");
    EXPECT_EQ(Checked(d, IDC_IDLE_TIME), 0u);
    PostScroll(d, IDC_DELAY_SLIDER, SB_LINELEFT);
    PostClick(d, DID_OK);
  });
  DelayCommand();
  EXPECT_EQ(settings.delay, 63);
}

}  // namespace
