// The Select Figure dialog, driven through its controls as the user would:
// the list, the rotation buttons, the mirror boxes and the offset fields.

#include "ui/dialogs/select_figure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "figures/catalogue.h"
#include "resources/program.h"
#include "resources/select_figure_dialog.h"
#include "tests/ui/figure_folder.h"
#include "tests/ui/window_fixture.h"

namespace {

struct ShownMessage {
  HWND owner;
  std::string caption;
  std::string text;
};
std::vector<ShownMessage> shownMessages;

// Answers at once in place of the modal box, so that a refused OK does not block the test. The
// strings are copied, since the record is read after the call has returned.
USHORT RecordMessage(HWND owner, PCSZ text, PCSZ caption, USHORT, USHORT) {
  shownMessages.push_back({owner, caption, text});
  return MBID_OK;
}

// Loads a fresh dialog for each test over a catalogue of three figures. The tests send it control
// messages and read the results from choice, itemText and shownMessages; Finish then runs the
// modal loop to get the dialog's result.
class SelectFigureTest : public testing::Test {
 protected:
  // Runs once for each test suite built on this class, so OffsetFieldTest and ButtonTest get owner
  // frames of their own.
  static void SetUpTestSuite() {
    PmSetResources(&programResources);
    owner = CreateTestFrame();
  }

  void SetUp() override {
    // The third argument gives the default offsets that a selection puts into the fields.
    folder.Write("glider.lif", "Glider heading down-right", "10 20", "-a-\n--a\naaa\n");
    folder.Write("large.lif", "Far out", "1500 -7", "aa\n");
    folder.Write("zero.lif", "At the centre", "0 0", "a\n");
    // The files must exist before the scan, and the scan must be done before the dialog loads,
    // since its list is filled from figureCatalogue.
    ScanCatalogue("*.lif", figureCatalogue);
    // WinLoadDlg passes the address of choice to the dialog procedure, so its size and text buffer
    // are set first.
    choice.cb = FIGURE_CHOICE_CB;
    choice.itemText = itemText;
    shownMessages.clear();
    PmSetMessageBoxHook(RecordMessage);
    dialog = WinLoadDlg(HWND_DESKTOP, owner, SelectFigureDlgProc, NULLHANDLE, IDD_SELECT_FIGURE, &choice);
    ASSERT_NE(dialog, NULLHANDLE);
    Settle();
  }

  void TearDown() override {
    PmSetMessageBoxHook(nullptr);
    // The dialog goes while choice and itemText, which it was given to fill, are still alive.
    WinDestroyWindow(dialog);
    Settle();
  }

  // The list item whose file name is name, as the list shows it.
  SHORT ItemOf(const std::string& name) {
    // Entries count from 1 and list items from 0, so entry 3 is item 2. An unknown name fails the
    // test but still returns item 0.
    for (int i = 1; i <= figureCatalogue.count; ++i) {
      if (Text(figureCatalogue.entries[i].fileName) == name) return static_cast<SHORT>(i - 1);
    }
    ADD_FAILURE() << name << " is not in the catalogue";
    return 0;
  }

  void Select(const std::string& name) {
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_SELECTITEM, MPFROMSHORT(ItemOf(name)), MPFROMLONG(TRUE));
    Settle();
  }
  void Click(USHORT item) {
    WinSendMsg(WinWindowFromID(dialog, item), BM_CLICK, MPVOID, MPVOID);
    Settle();
  }
  void Type(USHORT field, const char* text) { WinSetDlgItemText(dialog, field, text); }
  std::string FieldText(USHORT field) {
    char text[64] = {};
    WinQueryDlgItemText(dialog, field, sizeof text, text);
    return text;
  }
  bool Checked(USHORT item) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, item, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  }
  void PressOk() { Click(DID_OK); }

  // Runs the dialog's own loop to its end: a dialog still open is cancelled.
  ULONG Finish() {
    // A dialog that an accepted OK has already dismissed keeps its result, 1. For one still open
    // this Cancel ends the loop with 0; without it the loop would go on waiting for input.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return WinProcessDlg(dialog);
  }

  static HWND owner;
  FigureFolder folder;
  // choice.itemText points here. gtest builds a new fixture object for each test, so both start
  // zeroed.
  char itemText[ITEM_TEXT_SIZE] = {};
  FigureChoice choice{};
  HWND dialog = NULLHANDLE;
};

HWND SelectFigureTest::owner;

TEST_F(SelectFigureTest, OpensWithTheCatalogueInItsOrderAndNothingChosen) {
  const auto items =
      SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  ASSERT_EQ(items, figureCatalogue.count);
  for (int i = 1; i <= figureCatalogue.count; ++i) {
    char text[ITEM_TEXT_SIZE] = {};
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i - 1, sizeof text),
                      MPFROMP(text));
    const CatalogueEntry& entry = figureCatalogue.entries[i];
    EXPECT_EQ(text, std::string(Text(entry.fileName)) + " " + std::string(Text(entry.description)));
  }
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST),
                                           MPVOID)),
            LIT_NONE);
  for (USHORT button :
       {IDC_ROTATE_0, IDC_ROTATE_90, IDC_ROTATE_180, IDC_ROTATE_270, IDC_MIRROR_HORIZ, IDC_MIRROR_VERT}) {
    EXPECT_FALSE(Checked(button)) << button;
  }
  EXPECT_EQ(FieldText(IDC_OFFSET_X), "");
  EXPECT_EQ(FieldText(IDC_OFFSET_Y), "");
  EXPECT_EQ(Finish(), 0u);
}

// What the user does to the offset fields after selecting a figure, and what
// OK then makes of them.
struct OffsetCase {
  const char* name;
  const char* figure;
  const char* shownX;  // the defaults the fields show after the selection
  const char* shownY;
  const char* typedX;  // null: left as shown
  const char* typedY;
  bool accepted;
  // What choice holds afterwards, as unsigned 16-bit values: -5 is stored as 65536 - 5 = 65531.
  std::uint16_t offsetX;
  std::uint16_t offsetY;
};

// gtest finds this by the argument's type and prints the case's name in place of its bytes.
void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

class OffsetFieldTest : public SelectFigureTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetFieldTest, OkReadsTheFields) {
  const OffsetCase& c = GetParam();
  Select(c.figure);
  EXPECT_EQ(FieldText(IDC_OFFSET_X), c.shownX);
  EXPECT_EQ(FieldText(IDC_OFFSET_Y), c.shownY);
  if (c.typedX != nullptr) Type(IDC_OFFSET_X, c.typedX);
  if (c.typedY != nullptr) Type(IDC_OFFSET_Y, c.typedY);
  PressOk();

  if (c.accepted) {
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_EQ(Finish(), 1u);
    EXPECT_EQ(FirstWord(itemText), c.figure);
  } else {
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Error in Numerical Format.");
    EXPECT_EQ(shownMessages[0].caption, "");
    EXPECT_EQ(shownMessages[0].owner, dialog);
    // Still open: the fields are as the user left them, and only Cancel ends it.
    EXPECT_EQ(FieldText(IDC_OFFSET_X), c.typedX != nullptr ? c.typedX : c.shownX);
    EXPECT_EQ(Finish(), 0u);
  }
  // Checked after a refusal too: the selection has already stored the defaults, so a field that
  // does not read leaves its default, 10 when the glider's X is 12a.
  EXPECT_EQ(choice.offsetX, c.offsetX);
  EXPECT_EQ(choice.offsetY, c.offsetY);
}

// In large.lif the offsets 1500 and -7 show as 500 and 529: the fields hold the last three digits,
// and -7 as an unsigned 16-bit value is 65529. OK reads the fields back, so choice gets 500 and
// 529 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetFieldTest,
    testing::Values(
        OffsetCase{"DefaultsUntouched", "glider.lif", "10", "20", nullptr, nullptr, true, 10, 20},
        OffsetCase{"EmptiedFieldsKeepTheDefaults", "glider.lif", "10", "20", "", "", true, 10, 20},
        OffsetCase{"ZeroMeansTheDefaultOrigin", "glider.lif", "10", "20", "0", nullptr, true, 0, 20},
        OffsetCase{"SignsAreRead", "glider.lif", "10", "20", "-5", "+7", true, 65531, 7},
        OffsetCase{"OnlyThreeCharactersAreRead", "glider.lif", "10", "20", "1234", nullptr, true, 123, 20},
        OffsetCase{"WideDefaultsShowTheirLastDigits", "large.lif", "500", "529", nullptr, nullptr, true, 500,
                   529},
        OffsetCase{"ZeroDefaults", "zero.lif", "0", "0", nullptr, nullptr, true, 0, 0},
        // A field that reads is stored even when the other one does not.
        OffsetCase{"LetterAfterDigits", "glider.lif", "10", "20", "12a", "30", false, 10, 30},
        OffsetCase{"LeadingBlank", "glider.lif", "10", "20", " 12", nullptr, false, 10, 20},
        OffsetCase{"SignAlone", "glider.lif", "10", "20", "5", "-", false, 5, 20}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

// The text 12a would bring up the message if it were read; that none appears shows that OK stops
// before the fields. The result 0 comes from the Cancel in Finish, so the dialog was still open.
TEST_F(SelectFigureTest, OkWithNothingSelectedDoesNothing) {
  Type(IDC_OFFSET_X, "12a");
  PressOk();
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(Finish(), 0u);
  EXPECT_EQ(itemText[0], '\0');
  EXPECT_EQ(choice.offsetX, 0);
}

TEST_F(SelectFigureTest, AFixedFieldIsAcceptedAfterTheMessage) {
  Select("glider.lif");
  Type(IDC_OFFSET_X, "1 2");
  PressOk();
  ASSERT_EQ(shownMessages.size(), 1u);
  Type(IDC_OFFSET_X, "12");
  PressOk();
  // Still the one message from the first OK, as shownMessages is not cleared in between.
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(choice.offsetX, 12);
}

TEST_F(SelectFigureTest, EnterInTheListSelectsAndAccepts) {
  // A double click is LM_SELECTITEM's LN_SELECT followed by LN_ENTER.
  Select("glider.lif");
  // Sent to the dialog as the list itself would send it; the result 1 comes without a click on OK.
  WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(IDC_FIGURE_LIST, LN_ENTER),
             MPFROMHWND(WinWindowFromID(dialog, IDC_FIGURE_LIST)));
  Settle();
  EXPECT_EQ(Finish(), 1u);
  EXPECT_STREQ(itemText, "glider.lif Glider heading down-right");
  EXPECT_EQ(choice.offsetX, 10);
  EXPECT_EQ(choice.offsetY, 20);
}

TEST_F(SelectFigureTest, CancelEndsWithZeroWhateverWasChosen) {
  Select("glider.lif");
  Click(IDC_ROTATE_180);
  Click(IDC_MIRROR_VERT);
  Click(DID_CANCEL);
  EXPECT_EQ(Finish(), 0u);
}

// Clicks on the rotation buttons and the mirror boxes, and the choice they leave.
struct ClickCase {
  const char* name;
  std::vector<USHORT> clicks;
  // Counts quarter turns: 90 gives 1 and 270 gives 3.
  std::uint8_t rotation;
  std::uint8_t mirrorHoriz;
  std::uint8_t mirrorVert;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class ButtonTest : public SelectFigureTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonTest, ClicksSetTheChoice) {
  const ClickCase& c = GetParam();
  // Without a selection OK does nothing, and the result below would be 0.
  Select("glider.lif");
  for (USHORT item : c.clicks) Click(item);
  // The boxes are read before OK, while the dialog is still open.
  EXPECT_EQ(Checked(IDC_MIRROR_HORIZ), c.mirrorHoriz == 1);
  EXPECT_EQ(Checked(IDC_MIRROR_VERT), c.mirrorVert == 1);
  PressOk();
  EXPECT_EQ(Finish(), 1u);
  EXPECT_EQ(choice.rotation, c.rotation);
  EXPECT_EQ(choice.mirrorHoriz, c.mirrorHoriz);
  EXPECT_EQ(choice.mirrorVert, c.mirrorVert);
}

// Of the rotation buttons the last one clicked counts, so 180 followed by 0 leaves 0. A mirror box
// toggles with each click, and the two boxes can be checked together.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTest,
    testing::Values(ClickCase{"None", {}, 0, 0, 0}, ClickCase{"Ninety", {IDC_ROTATE_90}, 1, 0, 0},
                    ClickCase{"MinusNinety", {IDC_ROTATE_270}, 3, 0, 0},
                    ClickCase{"OneEightyThenZero", {IDC_ROTATE_180, IDC_ROTATE_0}, 0, 0, 0},
                    ClickCase{"HorizOnce", {IDC_MIRROR_HORIZ}, 0, 1, 0},
                    ClickCase{"HorizTwice", {IDC_MIRROR_HORIZ, IDC_MIRROR_HORIZ}, 0, 0, 0},
                    ClickCase{"BothMirrors", {IDC_MIRROR_VERT, IDC_MIRROR_HORIZ}, 0, 1, 1}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

}  // namespace
