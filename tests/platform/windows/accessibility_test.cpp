// What assistive technology learns of the layer's windows, read through
// Qt's accessibility interfaces, which the AT-SPI bridge reads: roles,
// names, descriptions, relations, states and values of the frame, of
// windows of registered classes and of a dialog's controls. (The notices of
// a changed text need the bridge itself: the end-to-end test counts them.)
// And a dialog shows its focus as it opens.

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include "platform/table/pm_table.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

QAccessibleInterface* Interface(HWND hwnd) {
  pm::Window* w = pm::Find(hwnd);
  return w && w->widget ? QAccessible::queryAccessibleInterface(w->widget) : nullptr;
}

std::vector<std::pair<QAccessible::Role, QString>> Related(QAccessibleInterface* iface,
                                                           QAccessible::Relation relation) {
  std::vector<std::pair<QAccessible::Role, QString>> found;
  for (const auto& [other, kind] : iface->relations(relation))
    found.push_back({other->role(), other->text(QAccessible::Name)});
  return found;
}

class AccessTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    status =
        WinCreateWindow(client, "TEST", "", WS_VISIBLE, 0, 0, 200, 20, client, HWND_TOP, 1, nullptr, nullptr);
    PmDispatchPending();
  }

  HWND frame, client, status;
};

// The program says what its windows are; the frame is the program's window.
TEST_F(AccessTest, WindowsOfRegisteredClassesAreWhatTheProgramSays) {
  ASSERT_TRUE(PmSetWindowRole(client, PMROLE_PICTURE));
  ASSERT_TRUE(WinSetWindowText(client, "world"));
  ASSERT_TRUE(PmSetWindowDescription(client, "live cells 3"));
  ASSERT_TRUE(PmSetWindowRole(status, PMROLE_STATUSLINE));
  ASSERT_TRUE(WinSetWindowText(status, "CELL : 3"));

  EXPECT_EQ(Interface(frame)->role(), QAccessible::Window);
  EXPECT_EQ(Interface(frame)->text(QAccessible::Name), "QUILBY");
  QAccessibleInterface* world = Interface(client);
  EXPECT_EQ(world->role(), QAccessible::Canvas);
  EXPECT_EQ(world->text(QAccessible::Name), "world");
  EXPECT_EQ(world->text(QAccessible::Description), "live cells 3");
  EXPECT_EQ(world->textInterface(), nullptr);
  QAccessibleInterface* line = Interface(status);
  EXPECT_EQ(line->role(), QAccessible::StatusBar);
  ASSERT_NE(line->textInterface(), nullptr);
  EXPECT_EQ(line->textInterface()->text(0, -1), "CELL : 3");
  EXPECT_EQ(line->textInterface()->text(2, 4), "LL");
  EXPECT_EQ(line->textInterface()->characterCount(), 8);
  EXPECT_EQ(line->parent()->object(), world->object());

  // Only windows of registered classes take them.
  EXPECT_FALSE(PmSetWindowRole(frame, PMROLE_PICTURE));
  EXPECT_FALSE(PmSetWindowDescription(frame, "x"));
  EXPECT_FALSE(PmSetWindowRole(NULLHANDLE, PMROLE_PICTURE));
}

// A frame's scroll bars are named by their direction and have the value the
// program set.
TEST_F(AccessTest, FrameScrollBarsAreNamedByDirection) {
  const HWND bar = WinWindowFromID(frame, FID_HORZSCROLL);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 40));
  QAccessibleInterface* across = Interface(bar);
  EXPECT_EQ(across->role(), QAccessible::ScrollBar);
  EXPECT_EQ(across->text(QAccessible::Name), "Horizontal");
  EXPECT_EQ(Interface(WinWindowFromID(frame, FID_VERTSCROLL))->text(QAccessible::Name), "Vertical");
  ASSERT_NE(across->valueInterface(), nullptr);
  EXPECT_EQ(across->valueInterface()->currentValue().toInt(), 5);
  EXPECT_EQ(across->valueInterface()->maximumValue().toInt(), 40);
}

// The styles mark the focus only once the keyboard has moved it: a dialog
// shows its focus as it opens, as after a Tab, for the keyboard's user to
// see where typing goes.
TEST_F(AccessTest, ADialogShowsItsFocusAsItOpens) {
  static bool marked;
  marked = false;
  PmSetDialogHook([](HWND dialog, USHORT) {
    marked = pm::Find(dialog)->widget->testAttribute(Qt::WA_KeyboardFocusChange);
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
  });
  Watchdog watchdog;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr), DID_CANCEL);
  EXPECT_TRUE(marked);
}

class AccessDialogTest : public AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    messages.clear();
  }
  void TearDown() override {
    WinDestroyWindow(dialog);
    AccessTest::TearDown();
  }
  QAccessibleInterface* Item(USHORT id) { return Interface(WinWindowFromID(dialog, id)); }

  HWND dialog;
};

// The dialog has no title: its first static text names it, and labels the
// control after it. Buttons keep their own names.
TEST_F(AccessDialogTest, TheFirstStaticTextNamesTheDialogAndLabelsTheNextControl) {
  EXPECT_EQ(Interface(dialog)->role(), QAccessible::Dialog);
  EXPECT_EQ(Interface(dialog)->text(QAccessible::Name), "Title");
  EXPECT_EQ(Item(ID_LIST)->text(QAccessible::Name), "Title");
  EXPECT_EQ(Related(Item(ID_TITLE), QAccessible::Labelled),
            (std::vector<std::pair<QAccessible::Role, QString>>{{QAccessible::List, "Title"}}));
  EXPECT_EQ(Item(DID_OK)->text(QAccessible::Name), "OK");
  EXPECT_EQ(Item(ID_CHECK)->role(), QAccessible::CheckBox);
  EXPECT_EQ(Item(ID_CHECK)->text(QAccessible::Name), "Check");
}

// The layer keeps radio groups itself; its radio buttons are still radio
// buttons, checked as the program says, labelled by the group box around
// them, and pressed as a click would.
TEST_F(AccessDialogTest, RadioButtonsAreRadioButtonsOfTheirGroupBox) {
  WinSendDlgItemMsg(dialog, ID_RADIO_B, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  struct Case {
    USHORT id;
    const char* name;
    const char* group;
    bool checked;
  };
  for (Case c : {Case{ID_RADIO_A, "A", "First", false}, Case{ID_RADIO_B, "B", "First", true},
                 Case{ID_RADIO_C, "C", "Second", false}}) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* radio = Item(c.id);
    EXPECT_EQ(radio->role(), QAccessible::RadioButton);
    EXPECT_EQ(radio->text(QAccessible::Name), c.name);
    EXPECT_TRUE(radio->state().checkable);
    EXPECT_EQ(bool(radio->state().checked), c.checked);
    EXPECT_EQ(Related(radio, QAccessible::Label),
              (std::vector<std::pair<QAccessible::Role, QString>>{{QAccessible::Grouping, c.group}}));
  }
  Item(ID_RADIO_C)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_RADIO_C, BM_QUERYCHECK, nullptr, nullptr)), 1);
  const std::vector<Message> clicks = Only(WM_CONTROL);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].mp1, ULONG(ID_RADIO_C) | ULONG(BN_CLICKED) << 16);
}

// A dialog's scroll bar picks a value: a slider. A value asked for goes to
// the owner as a drag of the slider would, and the bar moves only when the
// owner tells it to.
TEST_F(AccessDialogTest, ADialogScrollBarIsASliderWhoseOwnerDecides) {
  WinSendDlgItemMsg(dialog, ID_SCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(20), MPFROM2SHORT(0, 100));
  QAccessibleInterface* slider = Item(ID_SCROLL);
  EXPECT_EQ(slider->role(), QAccessible::Slider);
  ASSERT_NE(slider->valueInterface(), nullptr);
  EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 20);
  slider->valueInterface()->setCurrentValue(150);
  std::vector<ULONG> reports;
  for (const Message& m : Only(WM_HSCROLL)) reports.push_back(m.mp2);
  EXPECT_EQ(reports,
            (std::vector<ULONG>{100 | ULONG(SB_SLIDERTRACK) << 16, 100 | ULONG(SB_SLIDERPOSITION) << 16,
                                100 | ULONG(SB_ENDSCROLL) << 16}));
  EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 20);
}

}  // namespace
