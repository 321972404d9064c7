/*
 * Exercises the colour dialog at two levels: its procedure alone, on a window loaded without a
 * modal loop, and the whole command, with a script acting as the user. The first level hands the
 * dialog a private Settings record by pointer and reads the choices back from it after clicks or
 * bare WM_CONTROL messages. The second checks that the global settings, foreColour and backColour
 * follow OK and ignore Cancel. Both rest on one numbering: a button's identifier is
 * COLOUR_BUTTON_BASE plus its colourTable entry, so 915 stands for entry 5.
 */
#include "ui/dialogs/colour_dialog.h"

#include <gtest/gtest.h>

#include "control/settings.h"
#include "engine/step.h"
#include "platform/pmgpi.h"
#include "resources/option_dialogs.h"
#include "tests/ui/dialog_script.h"
#include "tests/ui/window_fixture.h"
#include "ui/dialogs/option_commands.h"
#include "ui/front_end_state.h"

namespace {

ULONG Checked(HWND dialog, USHORT item) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, item, BM_QUERYCHECK, MPVOID, MPVOID));
}

// Every button of the dialog: its colourTable entry, its label and the colour
// that entry holds.
struct Button {
  USHORT id;
  std::uint8_t entry;
  const char* text;
  LONG colour;
};
// Labels repeat between the groups, and Grey even names two colours, CLR_PALEGRAY at entry 6 and
// CLR_DARKGRAY at entry 12, so a button is told by its identifier and not by its text.
constexpr Button BUTTONS[] = {
    {911, 1, "Black", CLR_BLACK},       {912, 2, "Yellow", CLR_YELLOW}, {913, 3, "Cyan", CLR_CYAN},
    {914, 4, "Red", CLR_RED},           {915, 5, "White", CLR_WHITE},   {916, 6, "Grey", CLR_PALEGRAY},
    {917, 7, "Black", CLR_BLACK},       {918, 8, "Yellow", CLR_YELLOW}, {919, 9, "Blue", CLR_BLUE},
    {920, 10, "Magenta", CLR_DARKPINK}, {921, 11, "White", CLR_WHITE},  {922, 12, "Grey", CLR_DARKGRAY},
};
// Entries 1 to 6 colour the cells, 7 to 12 the background.
bool IsFore(const Button& b) { return b.entry <= 6; }

class ColourDialog : public testing::Test {
 protected:
  void SetUp() override {
    BindProgramResources();
    ResetRunOptions();
  }
  void TearDown() override {
    // WinLoadDlg leaves the window standing when the test body ends, and the dialog was given the
    // address of copy, so it must go before the fixture does.
    if (dialog != NULLHANDLE) WinDestroyWindow(dialog);
  }
  void Open(std::uint8_t foreIndex, std::uint8_t backIndex) {
    if (dialog != NULLHANDLE) WinDestroyWindow(dialog);
    copy = {SETTINGS_SIZE, 20, 1, foreIndex, backIndex};
    dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, ColourDlgProc, NULLHANDLE, IDD_COLOUR, &copy);
    ASSERT_NE(dialog, NULLHANDLE);
  }
  // The one button of the group checked, or 0.
  USHORT CheckedIn(bool fore) {
    USHORT found = 0;
    for (const Button& b : BUTTONS) {
      if (IsFore(b) == fore && Checked(dialog, b.id) == 1) {
        EXPECT_EQ(found, 0) << "two buttons checked in one group";
        found = b.id;
      }
    }
    return found;
  }

  Settings copy{};
  HWND dialog = NULLHANDLE;
};

TEST_F(ColourDialog, ButtonsShowTheirLabelsAndEntriesHoldTheirColours) {
  Open(5, 7);
  for (const Button& b : BUTTONS) {
    char text[16] = {};
    WinQueryDlgItemText(dialog, b.id, sizeof text, text);
    EXPECT_STREQ(text, b.text) << b.id;
    EXPECT_EQ(colourTable[b.entry], b.colour) << "entry " << int(b.entry);
  }
}

TEST_F(ColourDialog, OpensWithTheCopysChoicesChecked) {
  struct Case {
    std::uint8_t fore, back;
  };
  for (const Case& c :
       {Case{DEFAULT_SETTINGS.foreIndex, DEFAULT_SETTINGS.backIndex}, Case{1, 12}, Case{6, 9}}) {
    Open(c.fore, c.back);
    EXPECT_EQ(CheckedIn(true), COLOUR_BUTTON_BASE + c.fore);
    EXPECT_EQ(CheckedIn(false), COLOUR_BUTTON_BASE + c.back);
    // Setting the initial checks must not write back into the record.
    EXPECT_EQ(copy.foreIndex, c.fore);
    EXPECT_EQ(copy.backIndex, c.back);
  }
  Open(5, 7);
  EXPECT_EQ(CheckedIn(true), COLOUR_BUTTON_BASE + 5) << "\"White\" cells by default";
  EXPECT_EQ(CheckedIn(false), COLOUR_BUTTON_BASE + 7) << "on \"Black\"";
}

// A click moves the check within its own group only and records that button's
// entry for its group; the other group keeps its choice.
TEST_F(ColourDialog, EachButtonChoosesItsEntryForItsGroup) {
  for (const Button& b : BUTTONS) {
    SCOPED_TRACE(b.id);
    // Reopened for every button so that each click starts from 5 and 7: a click on 919 must give
    // backIndex 9 while foreIndex stays 5 and 915 stays checked.
    Open(5, 7);
    WinSendMsg(WinWindowFromID(dialog, b.id), BM_CLICK, MPVOID, MPVOID);
    Settle();
    EXPECT_EQ(IsFore(b) ? copy.foreIndex : copy.backIndex, b.entry);
    EXPECT_EQ(IsFore(b) ? copy.backIndex : copy.foreIndex, IsFore(b) ? 7 : 5);
    EXPECT_EQ(CheckedIn(IsFore(b)), b.id);
    EXPECT_EQ(CheckedIn(!IsFore(b)), IsFore(b) ? 917 : 915);
    EXPECT_EQ(copy.delay, 20);
    EXPECT_EQ(copy.idleTime, 1);
  }
}

TEST_F(ColourDialog, AnyNotificationOfAButtonRecordsIt) {
  Open(5, 7);
  const USHORT codes[] = {BN_CLICKED, 2, 3, 0, 0xFFFF};  // 2 is the double click
  // The pair moves on with every code, fore through 1 to 5 and back through 8 to 12, so an ignored
  // code would leave the previous entry in the record and fail. The modulo wraps within a group: 8
  // % 6 + 7 is 9, and 12 % 6 + 7 is 7.
  std::uint8_t fore = 1;
  std::uint8_t back = 8;
  for (USHORT code : codes) {
    SCOPED_TRACE(code);
    const USHORT foreId = COLOUR_BUTTON_BASE + fore;
    const USHORT backId = COLOUR_BUTTON_BASE + back;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(foreId, code), MPVOID)), 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(backId, code), MPVOID)), 0u);
    EXPECT_EQ(copy.foreIndex, fore);
    EXPECT_EQ(copy.backIndex, back);
    fore = fore % 6 + 1;
    back = back % 6 + 7;
  }
}

TEST_F(ColourDialog, NotificationsOfOtherItemsChangeNothing) {
  Open(3, 10);
  // COLOUR_BUTTON_BASE lies just below the first button, where a range check that is off by one
  // would record entry 0.
  for (USHORT id :
       {USHORT(0), DID_OK, DID_CANCEL, COLOUR_BUTTON_BASE, USHORT(IDC_LAST_BACK + 1), USHORT(0xFFFF)}) {
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPVOID);
  }
  EXPECT_EQ(copy, (Settings{SETTINGS_SIZE, 20, 1, 3, 10}));
}

// A dialog made without a Settings copy has no choice to record: its buttons
// still check themselves, and their notifications go to the default
// procedure.
TEST_F(ColourDialog, WithoutACopyNotificationsGoToTheDefaultProcedure) {
  dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, ColourDlgProc, NULLHANDLE, IDD_COLOUR, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  for (const Button& b : BUTTONS) {
    SCOPED_TRACE(b.id);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(b.id, BN_CLICKED), MPVOID)), 0u);
    // The dialog stays open across the loop, so each click must also clear the button that the one
    // before it checked in the same group.
    WinSendMsg(WinWindowFromID(dialog, b.id), BM_CLICK, MPVOID, MPVOID);
    Settle();
    EXPECT_EQ(CheckedIn(IsFore(b)), b.id);
  }
}

// ---------------------------------------------------------------- The Colour command

class ColourCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    BindProgramResources();
    ResetRunOptions();
  }
  // ColourCommand writes the program's globals, which would otherwise carry over into a later test
  // in the same process.
  void TearDown() override { ResetRunOptions(); }
};

TEST_F(ColourCommandTest, CancelChangesNothing) {
  for (const auto& cancel : {std::function<void(HWND)>([](HWND d) { PostClick(d, DID_CANCEL); }),
                             std::function<void(HWND)>([](HWND d) { PostCommand(d, DID_CANCEL); })}) {
    DialogScript script(IDD_COLOUR, [&](HWND d) {
      // Both groups are changed first, so that Cancel has something to discard.
      PostClick(d, COLOUR_BUTTON_BASE + 2);
      PostClick(d, COLOUR_BUTTON_BASE + 9);
      cancel(d);
    });
    ColourCommand();
    EXPECT_EQ(script.runs(), 1);
    EXPECT_EQ(settings, DEFAULT_SETTINGS);
    EXPECT_EQ(foreColour.load(), CLR_WHITE);
    EXPECT_EQ(backColour.load(), CLR_BLACK);
  }
}

TEST_F(ColourCommandTest, OkSetsTheColoursFromTheTable) {
  struct Case {
    std::uint8_t fore, back;  // colourTable entries
    LONG foreColour, backColour;
  };
  // Each entry of either group is chosen once, and 1 on 7 shows that black on black is accepted.
  const Case cases[] = {
      {2, 9, CLR_YELLOW, CLR_BLUE}, {6, 12, CLR_PALEGRAY, CLR_DARKGRAY}, {4, 10, CLR_RED, CLR_DARKPINK},
      {1, 7, CLR_BLACK, CLR_BLACK}, {3, 11, CLR_CYAN, CLR_WHITE},        {5, 8, CLR_WHITE, CLR_YELLOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fore) << " on " << int(c.back));
    // The delay of 55 and idleTime of 0 must come through OK unchanged, since only the two indices
    // may be replaced.
    settings = {SETTINGS_SIZE, 55, 0, 5, 7};
    DialogScript script(IDD_COLOUR, [&](HWND d) {
      PostClick(d, COLOUR_BUTTON_BASE + c.fore);
      PostClick(d, COLOUR_BUTTON_BASE + c.back);
      PostClick(d, DID_OK);
    });
    ColourCommand();
    EXPECT_EQ(settings, (Settings{SETTINGS_SIZE, 55, 0, c.fore, c.back}));
    EXPECT_EQ(foreColour.load(), c.foreColour);
    EXPECT_EQ(backColour.load(), c.backColour);
  }
}

TEST_F(ColourCommandTest, TheDialogOpensOnTheLiveChoice) {
  // Only the indices are set here, while foreColour and backColour keep what ResetRunOptions left,
  // so the colours expected after OK must come from looking up entries 3 and 12.
  settings.foreIndex = 3;
  settings.backIndex = 12;
  DialogScript script(IDD_COLOUR, [](HWND d) {
    EXPECT_EQ(Checked(d, COLOUR_BUTTON_BASE + 3), 1u);
    EXPECT_EQ(Checked(d, COLOUR_BUTTON_BASE + 12), 1u);
    EXPECT_EQ(Checked(d, COLOUR_BUTTON_BASE + 5), 0u);
    EXPECT_EQ(Checked(d, COLOUR_BUTTON_BASE + 7), 0u);
    PostClick(d, DID_OK);
  });
  ColourCommand();
  EXPECT_EQ(script.runs(), 1);
  EXPECT_EQ(foreColour.load(), CLR_CYAN) << "OK without a change still applies the record";
  EXPECT_EQ(backColour.load(), CLR_DARKGRAY);
}

}  // namespace
