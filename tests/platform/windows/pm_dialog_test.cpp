// Dialogs from templates: where the controls land, what each control tells
// its dialog, the keyboard (Enter, Esc, Tab), WinDlgBox with a hook, and the
// message box recorder.

#include <QtCore/QPointer>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/table/pm_table.h"
#include "platform/windows/modal_guard.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

class DialogTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, &parameter);
    ASSERT_NE(dialog, NULLHANDLE);
    pm::Find(dialog)->widget->show();
    PmDispatchPending();
  }
  void TearDown() override {
    WinDestroyWindow(dialog);
    LayerTest::TearDown();
  }

  QWidget* Widget(USHORT id) { return pm::Find(WinWindowFromID(dialog, id))->widget; }
  MRESULT Send(USHORT id, USHORT msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return WinSendDlgItemMsg(dialog, id, msg, mp1, mp2);
  }
  // The WM_CONTROL notifications that reached the dialog, as (id, code).
  std::vector<std::pair<ULONG, ULONG>> Notifications() {
    std::vector<std::pair<ULONG, ULONG>> got;
    for (const Message& m : Only(WM_CONTROL)) got.push_back({m.mp1 & 0xFFFF, m.mp1 >> 16});
    messages.clear();
    return got;
  }
  std::vector<Message> Scrolls() {
    std::vector<Message> got = Only(WM_HSCROLL);
    messages.clear();
    return got;
  }

  int parameter = 0;
  HWND frame, client, dialog;
};

using Notes = std::vector<std::pair<ULONG, ULONG>>;

TEST_F(DialogTest, InitDlgCarriesTheCreationParameterAndNoRadioIsOn) {
  ASSERT_FALSE(Only(WM_INITDLG).empty());
  EXPECT_EQ(Only(WM_INITDLG)[0].mp2, ULONG(reinterpret_cast<std::uintptr_t>(&parameter)));
  for (USHORT id : {ID_RADIO_A, ID_RADIO_B, ID_RADIO_C, ID_RADIO_D, ID_CHECK})
    EXPECT_EQ(SHORT1FROMMR(Send(id, BM_QUERYCHECK)), 0) << id;
  EXPECT_TRUE(WinSetWindowPtr(dialog, QWL_USER, &parameter));
  EXPECT_EQ(WinQueryWindowPtr(dialog, QWL_USER), &parameter);
}

TEST_F(DialogTest, TemplateBecomesWidgetsAtTheirPlacesInDialogUnits) {
  QFont font = pm::Find(dialog)->widget->font();
  ASSERT_FALSE(QFontInfo(font).family().isEmpty());
  QFontMetrics metrics(font);
  // A quarter of the letters' average width across, an eighth of the height up.
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  double cxUnit = metrics.horizontalAdvance(letters) / double(letters.size()) / 4.0;
  double cyUnit = metrics.height() / 8.0;
  ASSERT_GT(cxUnit, 1.0);
  auto pels = [](double units, double unit) { return LONG(std::lround(units * unit)); };
  for (size_t i = 1; i < std::size(DIALOG_ITEMS); ++i) {
    const DLGITEMDEF& item = DIALOG_ITEMS[i];
    if (item.id == DID_NONE) continue;
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, item.id), &swp)) << item.id;
    EXPECT_EQ(swp.x, pels(item.x, cxUnit)) << item.id;
    EXPECT_EQ(swp.y, pels(item.y, cyUnit)) << item.id;
    EXPECT_EQ(swp.x + swp.cx, pels(item.x + item.cx, cxUnit)) << item.id;
    EXPECT_EQ(swp.y + swp.cy, pels(item.y + item.cy, cyUnit)) << item.id;
  }
  SWP swp;
  WinQueryWindowPos(dialog, &swp);
  EXPECT_EQ(swp.x, pels(15, cxUnit));
  EXPECT_EQ(swp.y, pels(5, cyUnit));
  EXPECT_EQ(swp.cx, pels(200, cxUnit));
  EXPECT_EQ(swp.cy, pels(170, cyUnit));
  POINTL p{200, 170};
  WinMapDlgPoints(dialog, &p, 1, TRUE);
  EXPECT_EQ(p.x, swp.cx);
  EXPECT_EQ(p.y, swp.cy);
  EXPECT_TRUE(pm::Find(dialog)->widget->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(DialogTest, CheckBoxClicksToggleTheMarkAndNotify) {
  QTest::mouseClick(Widget(ID_CHECK), Qt::LeftButton);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_CHECK, BM_QUERYCHECK)), 1);
  QTest::mouseClick(Widget(ID_CHECK), Qt::LeftButton);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_CHECK, BM_QUERYCHECK)), 0);
  EXPECT_EQ(Notifications(), (Notes{{ID_CHECK, BN_CLICKED}, {ID_CHECK, BN_CLICKED}}));
  Send(ID_CHECK, BM_SETCHECK, MPFROMSHORT(1));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_CHECK, BM_QUERYCHECK)), 1);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(DialogTest, ButtonsAnswerAClickAnywhereInTheirRectangle) {
  for (USHORT id : {ID_CHECK, ID_RADIO_D}) {
    QWidget* w = Widget(id);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 2, w->height() / 2));
    EXPECT_EQ(SHORT1FROMMR(Send(id, BM_QUERYCHECK)), 1) << id;
  }
  EXPECT_EQ(Notifications(), (Notes{{ID_CHECK, BN_CLICKED}, {ID_RADIO_D, BN_CLICKED}}));
}

TEST_F(DialogTest, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  QTest::mouseClick(Widget(ID_RADIO_A), Qt::LeftButton);
  QTest::mouseClick(Widget(ID_RADIO_B), Qt::LeftButton);
  QTest::mouseClick(Widget(ID_RADIO_C), Qt::LeftButton);
  EXPECT_EQ(Notifications(),
            (Notes{{ID_RADIO_A, BN_CLICKED}, {ID_RADIO_B, BN_CLICKED}, {ID_RADIO_C, BN_CLICKED}}));
  struct Expect {
    USHORT id;
    int checked;
  };
  auto check = [this](std::initializer_list<Expect> expected) {
    for (const Expect& e : expected) EXPECT_EQ(SHORT1FROMMR(Send(e.id, BM_QUERYCHECK)), e.checked) << e.id;
  };
  check({{ID_RADIO_A, 0}, {ID_RADIO_B, 1}, {ID_RADIO_C, 1}, {ID_RADIO_D, 0}});
  Send(ID_RADIO_D, BM_SETCHECK, MPFROMSHORT(1));
  check({{ID_RADIO_B, 1}, {ID_RADIO_C, 0}, {ID_RADIO_D, 1}});
  Send(ID_RADIO_D, BM_SETCHECK, MPFROMSHORT(0));
  check({{ID_RADIO_C, 0}, {ID_RADIO_D, 0}});
}

TEST_F(DialogTest, ListBoxFillsSelectsAndNotifies) {
  for (PCSZ text : {"glider.lif A glider", "acorn.lif", "r.lif R-pentomino"})
    Send(ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYITEMCOUNT)), 3);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), LIT_NONE);
  messages.clear();
  auto* list = static_cast<QListWidget*>(Widget(ID_LIST));
  QPoint second = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(Notifications(), (Notes{{ID_LIST, LN_SELECT}}));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 1);
  char text[8];
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof text), MPFROMP(text))), 7);
  EXPECT_STREQ(text, "glider.");
  QPoint third = list->visualItemRect(list->item(2)).center();
  // A real double click: press and release, then the double-click event.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
  Notes got = Notifications();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), (std::pair<ULONG, ULONG>{ID_LIST, LN_SELECT}));
  EXPECT_EQ(got.back(), (std::pair<ULONG, ULONG>{ID_LIST, LN_ENTER}));
  // Enter in the list is the list's own: it does not press OK as well.
  QTest::keyClick(list, Qt::Key_Return);
  PmDispatchPending();
  EXPECT_EQ(Notifications(), (Notes{{ID_LIST, LN_ENTER}}));
  EXPECT_FALSE(pm::Find(dialog)->dismissed);
  Send(ID_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  EXPECT_EQ(Notifications(), (Notes{{ID_LIST, LN_SELECT}}));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 0);
}

TEST_F(DialogTest, EntryFieldsKeepWhatIsTypedAndQueriesCutToTheBuffer) {
  auto* entry = static_cast<QLineEdit*>(Widget(ID_ENTRY));
  auto* readOnly = static_cast<QLineEdit*>(Widget(ID_READONLY));
  EXPECT_TRUE(readOnly->isReadOnly());
  EXPECT_TRUE(readOnly->alignment() & Qt::AlignRight);
  EXPECT_FALSE(entry->isReadOnly());
  QTest::keyClicks(entry, "1234");
  QTest::keyClicks(readOnly, "99");
  char text[8];
  EXPECT_EQ(WinQueryDlgItemText(dialog, ID_ENTRY, 4, text), 3);
  EXPECT_STREQ(text, "123");
  EXPECT_EQ(WinQueryDlgItemText(dialog, ID_READONLY, sizeof text, text), 0);
  WinSetDlgItemText(dialog, ID_READONLY, "20");
  EXPECT_EQ(WinQueryDlgItemText(dialog, ID_READONLY, sizeof text, text), 2);
  EXPECT_STREQ(text, "20");
  EXPECT_EQ(WinQueryDlgItemText(dialog, ID_TITLE, sizeof text, text), 5);
  EXPECT_STREQ(text, "Title");
}

TEST_F(DialogTest, ScrollBarReportsActionsAndMovesOnlyWhenTold) {
  Send(ID_SCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
  Send(ID_SCROLL, SBM_SETPOS, MPFROMSHORT(20));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_SCROLL, SBM_QUERYPOS)), 20);
  EXPECT_EQ(LONGFROMMR(Send(ID_SCROLL, SBM_QUERYRANGE)), 100u << 16);
  Send(ID_SCROLL, SBM_SETPOS, MPFROMSHORT(500));
  EXPECT_EQ(SHORT1FROMMR(Send(ID_SCROLL, SBM_QUERYPOS)), 100);
  Send(ID_SCROLL, SBM_SETPOS, MPFROMSHORT(20));
  messages.clear();

  auto* bar = static_cast<QScrollBar*>(Widget(ID_SCROLL));
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = 0, option.maximum = 100, option.sliderPosition = option.sliderValue = 20;
  option.pageStep = bar->pageStep(), option.singleStep = 1;
  auto at = [&](QStyle::SubControl part) {
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
  };
  auto codes = [this] {
    std::vector<std::pair<USHORT, SHORT>> got;
    for (const Message& m : Scrolls()) {
      EXPECT_EQ(m.mp1 & 0xFFFF, ID_SCROLL);
      got.push_back({USHORT(m.mp2 >> 16), SHORT(m.mp2 & 0xFFFF)});
    }
    return got;
  };
  using Codes = std::vector<std::pair<USHORT, SHORT>>;

  QTest::mouseClick(bar, Qt::LeftButton, {}, at(QStyle::SC_ScrollBarAddLine));
  EXPECT_EQ(codes(), (Codes{{SB_LINERIGHT, 20}, {SB_ENDSCROLL, 20}}));
  QTest::mouseClick(bar, Qt::LeftButton, {}, at(QStyle::SC_ScrollBarSubLine));
  EXPECT_EQ(codes(), (Codes{{SB_LINELEFT, 20}, {SB_ENDSCROLL, 20}}));
  QTest::mouseClick(bar, Qt::LeftButton, {}, at(QStyle::SC_ScrollBarAddPage));
  EXPECT_EQ(codes(), (Codes{{SB_PAGERIGHT, 20}, {SB_ENDSCROLL, 20}}));
  EXPECT_EQ(bar->sliderPosition(), 20);

  QPoint grip = at(QStyle::SC_ScrollBarSlider);
  QTest::mousePress(bar, Qt::LeftButton, {}, grip);
  QTest::mouseMove(bar, grip + QPoint(10, 0));
  QTest::mouseMove(bar, grip + QPoint(20, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(20, 0));
  Codes got = codes();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].first, SB_SLIDERTRACK);
  EXPECT_GT(got[0].second, 20);
  SHORT last = got[got.size() - 3].second;
  EXPECT_EQ(got[got.size() - 2], (std::pair<USHORT, SHORT>{SB_SLIDERPOSITION, last}));
  EXPECT_EQ(got.back().first, SB_ENDSCROLL);
  for (size_t i = 0; i + 2 < got.size(); ++i) EXPECT_EQ(got[i].first, SB_SLIDERTRACK);
  // Nobody set the new position, so the slider is back where it was told.
  EXPECT_EQ(bar->sliderPosition(), 20);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_SCROLL, SBM_QUERYPOS)), 20);

  // Keys: arrows are line steps, page keys page steps; End has no code and
  // moves nothing.
  struct Key {
    int key;
    Codes expected;
  } keys[] = {
      {Qt::Key_Right, {{SB_LINERIGHT, 20}}},
      {Qt::Key_Left, {{SB_LINELEFT, 20}}},
      {Qt::Key_PageDown, {{SB_PAGERIGHT, 20}}},
      {Qt::Key_PageUp, {{SB_PAGELEFT, 20}}},
      {Qt::Key_End, {}},
  };
  for (const Key& k : keys) {
    QTest::keyClick(bar, Qt::Key(k.key));
    EXPECT_EQ(codes(), k.expected) << k.key;
    EXPECT_EQ(bar->sliderPosition(), 20);
  }
  // A wheel notch towards the user is a step to the right.
  QWheelEvent wheel(QPointF(5, 2), bar->mapToGlobal(QPointF(5, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &wheel);
  EXPECT_EQ(codes(), (Codes{{SB_LINERIGHT, 20}}));
  EXPECT_EQ(bar->sliderPosition(), 20);
}

TEST_F(DialogTest, PushButtonsPostTheirCommandAndTheDefaultProcedureDismisses) {
  QTest::mouseClick(Widget(DID_CANCEL), Qt::LeftButton);
  EXPECT_TRUE(Only(WM_COMMAND).empty());  // posted, not sent
  PmDispatchPending();
  std::vector<Message> commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, DID_CANCEL);
  EXPECT_EQ(commands[0].mp2 & 0xFFFF, CMDSRC_PUSHBUTTON);
  EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
}

// The group "First" has no tab stop in the template: as a group of radio
// buttons it is one stop all the same, entered at its first button.
TEST_F(DialogTest, FocusStartsAtTheFirstTabStopAndTabFollowsTheTemplate) {
  QWidget* top = pm::Find(dialog)->widget;
  top->activateWindow();
  QApplication::setActiveWindow(top);
  std::vector<USHORT> order = {ID_LIST,  DID_OK,   DID_CANCEL,  ID_RADIO_A, ID_RADIO_C,
                               ID_CHECK, ID_ENTRY, ID_READONLY, ID_LIST};
  EXPECT_EQ(top->focusWidget(), Widget(order[0]));
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(top->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(top->focusWidget(), Widget(order[i])) << "tab stop " << i;
  }
}

// Tab enters a group of radio buttons at its checked button, from either
// side, and leaves it in one step.
TEST_F(DialogTest, TabEntersARadioGroupAtItsCheckedButton) {
  QWidget* top = pm::Find(dialog)->widget;
  QApplication::setActiveWindow(top);
  Send(ID_RADIO_B, BM_SETCHECK, MPFROMSHORT(1));
  Widget(DID_CANCEL)->setFocus();
  QTest::keyClick(top->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(top->focusWidget(), Widget(ID_RADIO_B));
  QTest::keyClick(top->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(top->focusWidget(), Widget(ID_RADIO_C)) << "B's group is one stop";
  QTest::keyClick(top->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(top->focusWidget(), Widget(ID_RADIO_B));
}

// The arrows go through a group in template order, round from its end, and
// click the automatic radio button they reach.
TEST_F(DialogTest, ArrowsMoveThroughTheGroupInTemplateOrder) {
  QWidget* top = pm::Find(dialog)->widget;
  QApplication::setActiveWindow(top);
  Widget(ID_RADIO_A)->setFocus();
  struct Step {
    Qt::Key key;
    USHORT lands;
  };
  for (Step step :
       {Step{Qt::Key_Down, ID_RADIO_B}, Step{Qt::Key_Down, ID_RADIO_A}, Step{Qt::Key_Up, ID_RADIO_B},
        Step{Qt::Key_Right, ID_RADIO_A}, Step{Qt::Key_Left, ID_RADIO_B}}) {
    QTest::keyClick(top->focusWidget(), step.key);
    EXPECT_EQ(top->focusWidget(), Widget(step.lands)) << step.key;
    EXPECT_EQ(SHORT1FROMMR(Send(step.lands, BM_QUERYCHECK)), 1) << step.key;
  }
  EXPECT_EQ(SHORT1FROMMR(Send(ID_RADIO_C, BM_QUERYCHECK)), 0) << "another group";
}

// With nothing selected, the first Down, Up, Home or Space selects the first
// item, wherever Qt's current row is, in a list of one item too; a letter
// still finds the item it begins.
TEST_F(DialogTest, FirstKeyInAListWithoutSelectionSelectsTheFirstItem) {
  auto* list = static_cast<QListWidget*>(Widget(ID_LIST));
  for (int items : {1, 3}) {
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_Space}) {
      SCOPED_TRACE(testing::Message() << items << " items, key " << key);
      list->clear();
      for (PCSZ text : {"acorn.lif", "boat.lif", "clock.lif"})
        if (list->count() < items) Send(ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
      list->setCurrentRow(items - 1, QItemSelectionModel::NoUpdate);
      ASSERT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), LIT_NONE);
      QTest::keyClick(list, key);
      EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 0);
    }
  }
  QTest::keyClick(list, Qt::Key_C);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 2);
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(SHORT1FROMMR(Send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 1)
      << "once selected, keys move";
}

// Keys pressed inside a running WinDlgBox, through a dialog hook.
class DialogBoxTest : public LayerTest {
 protected:
  ULONG RunWithKey(int key, USHORT focusId) {
    static int pressKey;
    static USHORT pressFocus;
    pressKey = key, pressFocus = focusId;
    PmSetDialogHook([](HWND dialog, USHORT id) {
      EXPECT_EQ(id, ID_DIALOG);
      QWidget* target = pm::Find(WinWindowFromID(dialog, pressFocus))->widget;
      target->setFocus();
      QTest::keyClick(target, Qt::Key(pressKey));
    });
    HWND client;
    MakeFrame(&client);
    Watchdog watchdog;
    return WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  }
};

TEST_F(DialogBoxTest, EnterPressesTheDefaultButtonAndEscCancels) {
  EXPECT_EQ(RunWithKey(Qt::Key_Return, ID_ENTRY), DID_OK);
  EXPECT_EQ(RunWithKey(Qt::Key_Escape, ID_ENTRY), DID_CANCEL);
  EXPECT_EQ(RunWithKey(Qt::Key_Return, DID_CANCEL), DID_CANCEL);  // a focused button is pressed
}

TEST_F(DialogBoxTest, HookDrivesTheDialogAndTheOwnerIsActiveAgainAfterwards) {
  PmSetDialogHook([](HWND dialog, USHORT) {
    WinPostMsg(WinWindowFromID(dialog, ID_CHECK), BM_CLICK, nullptr, nullptr);
    WinPostMsg(WinWindowFromID(dialog, DID_OK), BM_CLICK, nullptr, nullptr);
  });
  HWND client;
  HWND frame = MakeFrame(&client);
  Watchdog watchdog;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr), DID_OK);
  std::vector<Message> controls = Only(WM_CONTROL);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].mp1, ULONG(ID_CHECK) | ULONG(BN_CLICKED) << 16);
  PmDispatchPending();
  EXPECT_EQ(QApplication::activeWindow(), pm::Find(frame)->widget);
}

TEST_F(DialogBoxTest, ADialogEndingInsideAnotherBringsBackTheOuterOneNotTheOwner) {
  // Two dialogs of one owner, the second opened while the first is open: when
  // the second ends, the owner must not come back over the first, which is
  // still waiting for its keys.
  static HWND owner;
  static QWidget* activeAfterInner;
  static QWidget* outerWidget;
  static int depth;
  depth = 0;
  activeAfterInner = outerWidget = nullptr;
  PmSetDialogHook([](HWND dialog, USHORT) {
    if (++depth == 1) {
      outerWidget = pm::Find(dialog)->widget;
      EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr), DID_CANCEL);
      PmDispatchPending();
      activeAfterInner = QApplication::activeWindow();
    }
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  });
  HWND frame = MakeFrame(&owner);
  Watchdog watchdog;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr), DID_CANCEL);
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(activeAfterInner, outerWidget);
  // Once the last has ended, the owner is active again.
  PmDispatchPending();
  EXPECT_EQ(QApplication::activeWindow(), pm::Find(frame)->widget);
}

// Input to the windows beneath a modal dialog or box, while it is open (from
// the dialog hook, or a message dispatched by the box's loop), and the same
// input once it has closed. The frame is made the active window first, as it
// still is when the window manager has not yet given the modal window the
// focus.
class ModalTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    bar = pm::Find(frame)->widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
  }

  QWidget* FrameWidget() { return pm::Find(frame)->widget; }
  QWidget* ClientWidget() { return pm::Find(client)->widget; }
  QWidget* Item(HWND dialog, USHORT id) { return pm::Find(WinWindowFromID(dialog, id))->widget; }
  void ActivateFrame() { QApplication::setActiveWindow(FrameWidget()); }

  // Runs the test dialog, owned by the client, with during() called from its
  // hook; cancels it afterwards.
  ULONG RunDialog(std::function<void(HWND dialog)> during) {
    static std::function<void(HWND)> hook;
    hook = std::move(during);
    PmSetDialogHook([](HWND dialog, USHORT) {
      hook(dialog);
      WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    Watchdog watchdog;
    return WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  }

  // Shows a message box owned by owner, with during() called from its loop;
  // presses its OK afterwards.
  void RunMessageBox(HWND owner, std::function<void()> during) {
    constexpr USHORT UM_DURING = 0x1200;
    static std::function<void()> inBox;
    inBox = std::move(during);
    onMessage = [](HWND, USHORT msg, MPARAM, MPARAM) {
      if (msg != UM_DURING) return;
      onMessage = nullptr;
      inBox();
      if (auto* box = qobject_cast<QMessageBox*>(pm::InnermostModal())) box->button(QMessageBox::Ok)->click();
    };
    WinPostMsg(client, UM_DURING, nullptr, nullptr);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Too Many Cells.", "", 0, 0), MBID_OK);
  }

  // The messages to the client of one kind since the last clear.
  size_t ToClient(USHORT msg) {
    size_t n = 0;
    for (const Message& m : Only(msg)) n += m.hwnd == client;
    return n;
  }
  bool SubmenuOpen() {
    for (QAction* a : bar->actions())
      if (a->menu() && a->menu()->isVisible()) return true;
    return bar->activeAction() != nullptr;
  }
  void CloseMenus() {
    for (QAction* a : bar->actions())
      if (a->menu()) a->menu()->hide();
    bar->setActiveAction(nullptr);
  }

  HWND frame, client;
  QMenuBar* bar;
};

// Records the key presses that reach a widget, as key and modifiers; the
// modifiers' own presses are left out.
class KeyRecorder : public QObject {
 public:
  explicit KeyRecorder(QWidget* target) { target->installEventFilter(this); }
  std::vector<std::pair<int, int>> keys;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const bool modifier = key->key() == Qt::Key_Alt || key->key() == Qt::Key_Control ||
                          key->key() == Qt::Key_Shift || key->key() == Qt::Key_Meta;
    if (!modifier) keys.push_back({key->key(), int(key->modifiers())});
    return false;
  }
};
using Keys = std::vector<std::pair<int, int>>;

// Clicks, double clicks and the wheel on the frame's client, scroll bar and
// menu bar do nothing while a dialog is open, and bring the dialog back to
// the front; once it is gone, the same input works.
TEST_F(ModalTest, PointerInputToTheFrameIsRefusedWhileADialogIsOpen) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::function<bool()> acted;  // after the messages posted are dispatched
  };
  auto wheel = [](QWidget* w) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, true);
    QApplication::sendEvent(w, &e);
  };
  auto onItem = [this](int index) { return bar->actionGeometry(bar->actions()[index]).center(); };
  auto scrolled = [this] { return ToClient(WM_VSCROLL) > 0; };
  auto menuOpened = [this] { return SubmenuOpen() || ToClient(WM_INITMENU) > 0; };
  const Case cases[] = {
      {"wheel over the client", [&] { wheel(ClientWidget()); }, scrolled},
      {"click on the vertical scroll bar",
       [this] {
         QWidget* vertical = pm::Find(WinWindowFromID(frame, FID_VERTSCROLL))->widget;
         QTest::mouseClick(vertical, Qt::LeftButton, {},
                           QPoint(vertical->width() / 2, vertical->height() - 3));
       },
       scrolled},
      {"click on the menu bar's first item", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, onItem(0)); },
       menuOpened},
      {"double click on the menu bar's first item",
       [&] { QTest::mouseDClick(bar, Qt::LeftButton, {}, onItem(0)); }, menuOpened},
      {"click on About", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, onItem(2)); },
       [this] { return ToClient(WM_COMMAND) > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool actedWhileOpen = true;
    QWidget* activeAfter = nullptr;
    QWidget* dialogWidget = nullptr;
    messages.clear();
    RunDialog([&](HWND dialog) {
      dialogWidget = pm::Find(dialog)->widget;
      ActivateFrame();
      c.act();
      PmDispatchPending();
      actedWhileOpen = c.acted();
      activeAfter = QApplication::activeWindow();
      CloseMenus();
    });
    EXPECT_FALSE(actedWhileOpen);
    EXPECT_EQ(activeAfter, dialogWidget) << "a press brings the dialog back";
    PmDispatchPending();
    messages.clear();
    c.act();
    PmDispatchPending();
    EXPECT_TRUE(c.acted()) << "after the dialog";
    CloseMenus();
  }
}

// Alt alone, F10, a menu bar mnemonic, an accelerator and a letter typed into
// the frame while a dialog is open act on nothing there: each reaches the
// dialog's focused control, in order (Alt among them), and a key typed into the dialog itself
// behind them waits its turn too. Once the dialog is gone, Alt opens the
// frame's menu again.
TEST_F(ModalTest, FrameKeysReachTheDialogInOrderAndActOnNothing) {
  Keys reached;
  RunDialog([&](HWND dialog) {
    QWidget* entry = Item(dialog, ID_ENTRY);
    entry->setFocus();
    KeyRecorder recorder(entry);
    ActivateFrame();
    QWidget* f = FrameWidget();
    QTest::keyPress(f, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(f, Qt::Key_Alt);
    QTest::keyClick(f, Qt::Key_F10);
    QTest::keyClick(f, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(f, Qt::Key_X);
    QTest::keyClick(entry, Qt::Key_Y);
    EXPECT_FALSE(SubmenuOpen()) << "before the keys' turn";
    PmDispatchPending();
    EXPECT_FALSE(SubmenuOpen()) << "after the keys' turn";
    reached = recorder.keys;
  });
  const int alt = int(Qt::AltModifier), ctrl = int(Qt::ControlModifier);
  EXPECT_EQ(reached,
            (Keys{{Qt::Key_F10, 0}, {Qt::Key_F, alt}, {Qt::Key_S, ctrl}, {Qt::Key_X, 0}, {Qt::Key_Y, 0}}));
  EXPECT_EQ(ToClient(WM_INITMENU), 0u);
  EXPECT_EQ(ToClient(WM_COMMAND), 0u) << "no accelerator ran";
  PmDispatchPending();
  ActivateFrame();
  QTest::keyPress(FrameWidget(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(FrameWidget(), Qt::Key_Alt);
  PmDispatchPending();
  EXPECT_TRUE(SubmenuOpen()) << "Alt alone after the dialog";
  CloseMenus();
}

// Keys typed into a dialog go where the focus is in their turn: a Ctrl+I
// typed behind the Esc that closes the dialog is the frame's accelerator
// again, though the window system gave it to the dialog.
TEST_F(ModalTest, AKeyTypedBehindTheEscThatClosesTheDialogReachesTheFrame) {
  EXPECT_EQ(RunDialog([this](HWND dialog) {
              QWidget* list = Item(dialog, ID_LIST);
              QTest::keyClick(list, Qt::Key_Escape);
              QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
              messages.clear();
            }),
            ULONG(DID_CANCEL));
  PmDispatchPending();
  std::vector<USHORT> commands;
  for (const Message& m : Only(WM_COMMAND))
    if (m.hwnd == client) commands.push_back(USHORT(m.mp1 & 0xFFFF));
  EXPECT_EQ(commands, std::vector<USHORT>{IDM_INIT});
}

// A message box over a dialog refuses the dialog's input as the frame's:
// clicks on its controls do nothing and its keys reach the box; once the box
// is gone, the dialog has them again. No window is modal for Qt meanwhile.
TEST_F(ModalTest, AMessageBoxOverADialogRefusesTheDialogsInput) {
  bool clickedUnderBox = true, scrolledUnderBox = true, qtModal = true;
  Keys boxKeys;
  QString entryUnderBox, entryAfter;
  RunDialog([&](HWND dialog) {
    RunMessageBox(dialog, [&, dialog] {
      QWidget* box = pm::InnermostModal();
      KeyRecorder recorder(box->focusWidget() ? box->focusWidget() : box);
      qtModal = QGuiApplication::modalWindow() != nullptr;
      QApplication::setActiveWindow(pm::Find(dialog)->widget);
      messages.clear();
      QTest::mouseClick(Item(dialog, ID_CHECK), Qt::LeftButton);
      QWheelEvent wheel(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, true);
      QApplication::sendEvent(ClientWidget(), &wheel);
      QTest::keyClick(Item(dialog, ID_ENTRY), Qt::Key_A);
      QTest::keyClick(FrameWidget(), Qt::Key_B);
      PmDispatchPending();
      clickedUnderBox = !Only(WM_CONTROL).empty();
      scrolledUnderBox = ToClient(WM_VSCROLL) > 0;
      entryUnderBox = static_cast<QLineEdit*>(Item(dialog, ID_ENTRY))->text();
      boxKeys = recorder.keys;
    });
    PmDispatchPending();
    messages.clear();
    QTest::mouseClick(Item(dialog, ID_CHECK), Qt::LeftButton);
    EXPECT_EQ(Only(WM_CONTROL).size(), 1u) << "the dialog's click after the box";
    Item(dialog, ID_ENTRY)->setFocus();
    QTest::keyClick(Item(dialog, ID_ENTRY), Qt::Key_C);
    PmDispatchPending();  // the dialog's own keys wait their turn too
    entryAfter = static_cast<QLineEdit*>(Item(dialog, ID_ENTRY))->text();
  });
  EXPECT_FALSE(qtModal);
  EXPECT_FALSE(clickedUnderBox);
  EXPECT_FALSE(scrolledUnderBox);
  EXPECT_EQ(entryUnderBox, "");
  EXPECT_EQ(boxKeys, (Keys{{Qt::Key_A, 0}, {Qt::Key_B, 0}}));
  EXPECT_EQ(entryAfter, "c");
}

TEST_F(DialogBoxTest, MessageBoxRecorderReplacesTheBox) {
  static std::vector<std::string> recorded;
  PmSetMessageBoxHook([](HWND owner, PCSZ text, PCSZ caption, USHORT, USHORT style) -> USHORT {
    recorded.push_back(std::to_string(owner) + "|" + text + "|" + caption + "|" + std::to_string(style));
    return MBID_OK;
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 77, "Error in Numerical Format.", "", 0, 0), MBID_OK);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "77|Error in Numerical Format.||0");
}

}  // namespace

// ---------------------------------------------------------------- Opened again

// A dialog's widgets are kept when it is destroyed and serve the next opening
// of its template: whatever the user and the program did to them, the next
// dialog starts as one made afresh, with new handles, and its widgets speak
// for the new windows only.
class ReopenTest : public LayerTest {
 public:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
  }

  HWND Open() {
    HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    EXPECT_NE(d, NULLHANDLE);
    if (d) pm::Find(d)->widget->show();
    PmDispatchPending();
    return d;
  }
  // Hidden as WinProcessDlg leaves it, then destroyed.
  static void Close(HWND d) {
    WinDismissDlg(d, DID_CANCEL);
    WinDestroyWindow(d);
  }
  static QWidget* Item(HWND d, USHORT id) { return pm::Find(WinWindowFromID(d, id))->widget; }
  static QWidget* Top(HWND d) { return pm::Find(d)->widget; }

  // Everything a dialog's items show and keep that the template sets, one
  // line an item.
  static std::string Snapshot(HWND d) {
    std::string s;
    QWidget* top = Top(d);
    s += "dialog " + std::to_string(top->width()) + "x" + std::to_string(top->height()) + "\n";
    int index = 0;
    for (pm::Window* c : pm::ChildrenOf(d)) {
      QWidget* w = c->widget;
      char text[64] = "";
      WinQueryWindowText(c->hwnd, sizeof text, text);
      s += std::to_string(index++) + " id " + std::to_string(c->id) + " '" + text + "'";
      QRect g = w->geometry();
      s += " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) +
           "x" + std::to_string(g.height());
      s += std::string(w->isVisibleTo(top) ? " shown" : " hidden") +
           (w->isEnabled() ? " enabled" : " disabled");
      s += " focus-policy " + std::to_string(int(w->focusPolicy()));
      if (top->focusWidget() == w) s += " FOCUS";
      if (w->testAttribute(Qt::WA_UnderMouse)) s += " under-mouse";
      if (auto* b = qobject_cast<QAbstractButton*>(w))
        s += std::string(" check ") + (b->isChecked() ? "1" : "0") + (b->isDown() ? " down" : "");
      if (auto* b = qobject_cast<QPushButton*>(w)) s += b->isDefault() ? " default" : "";
      if (auto* list = qobject_cast<QListWidget*>(w))
        s += " items " + std::to_string(list->count()) + " selected " +
             std::to_string(list->selectedItems().size()) + " current " + std::to_string(list->currentRow()) +
             " scroll " + std::to_string(list->verticalScrollBar()->value()) + "," +
             std::to_string(list->horizontalScrollBar()->value());
      if (auto* edit = qobject_cast<QLineEdit*>(w))
        s += " cursor " + std::to_string(edit->cursorPosition()) + " selection '" +
             edit->selectedText().toStdString() + "' undo " + std::to_string(edit->isUndoAvailable()) +
             " modified " + std::to_string(edit->isModified()) + " read-only " +
             std::to_string(edit->isReadOnly());
      if (auto* bar = qobject_cast<QScrollBar*>(w))
        s += " range " + std::to_string(bar->minimum()) + ".." + std::to_string(bar->maximum()) + " value " +
             std::to_string(bar->value()) + " page " + std::to_string(bar->pageStep()) + " down " +
             std::to_string(bar->isSliderDown());
      s += "\n";
    }
    return s;
  }

  HWND frame, client;
};

// What a user or the program does to an open dialog, each undone by the
// next opening.
struct Change {
  const char* what;
  void (*apply)(HWND dialog);
};
const Change CHANGES[] = {
    {"typed into the entry field, part selected",
     [](HWND d) {
       auto* edit = static_cast<QLineEdit*>(ReopenTest::Item(d, ID_ENTRY));
       edit->setFocus();
       QTest::keyClicks(edit, "12345");
       edit->setSelection(1, 2);
     }},
    {"radio buttons and the check box clicked",
     [](HWND d) {
       for (USHORT id : {ID_RADIO_B, ID_RADIO_C, ID_CHECK})
         QTest::mouseClick(ReopenTest::Item(d, id), Qt::LeftButton);
     }},
    {"list filled, an item selected, scrolled to the end",
     [](HWND d) {
       for (int i = 0; i < 60; ++i)
         WinSendDlgItemMsg(
             d, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
             MPFROMP(i == 7 ? "a very long item name that is wider than the list box" : "item"));
       WinSendDlgItemMsg(d, ID_LIST, LM_SELECTITEM, MPFROMSHORT(40), MPFROMLONG(TRUE));
       auto* list = static_cast<QListWidget*>(ReopenTest::Item(d, ID_LIST));
       list->doItemsLayout();
       ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
       ASSERT_GT(list->horizontalScrollBar()->maximum(), 0);
       list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
       list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
     }},
    {"focus moved on by Tab",
     [](HWND d) {
       QApplication::setActiveWindow(ReopenTest::Top(d));
       for (int i = 0; i < 3; ++i) QTest::keyClick(ReopenTest::Top(d)->focusWidget(), Qt::Key_Tab);
     }},
    {"texts set by the program",
     [](HWND d) {
       for (USHORT id : {ID_TITLE, DID_OK, ID_CHECK, ID_READONLY}) WinSetDlgItemText(d, id, "changed");
     }},
    {"scroll bar given a range and moved, slider held",
     [](HWND d) {
       WinSendDlgItemMsg(d, ID_SCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(0, 90));
       static_cast<QScrollBar*>(ReopenTest::Item(d, ID_SCROLL))->setSliderDown(true);
     }},
    {"a push button held down",
     [](HWND d) { static_cast<QPushButton*>(ReopenTest::Item(d, DID_CANCEL))->setDown(true); }},
    {"a control hidden by the program",
     [](HWND d) { WinSetWindowPos(WinWindowFromID(d, ID_CHECK), NULLHANDLE, 0, 0, 0, 0, SWP_HIDE); }},
};

TEST_F(ReopenTest, ADialogOpenedAgainStartsAsAFreshOne) {
  for (const Change& change : CHANGES) {
    SCOPED_TRACE(change.what);
    messages.clear();
    HWND first = Open();
    // Opened while the first is open, the second is made afresh.
    HWND fresh = Open();
    const std::string expected = Snapshot(fresh);
    Close(fresh);
    QWidget* kept = Top(first);
    std::vector<HWND> oldHandles = {first};
    for (pm::Window* c : pm::ChildrenOf(first)) oldHandles.push_back(c->hwnd);
    change.apply(first);
    Close(first);
    for (HWND old : oldHandles) {
      EXPECT_EQ(pm::Find(old), nullptr);
      EXPECT_FALSE(pm::IsLiveHandle(old));
    }

    messages.clear();
    HWND again = Open();
    ASSERT_EQ(Top(again), kept) << "the widgets of the first were not used again";
    EXPECT_EQ(Snapshot(again), expected);
    // New handles, and WM_INITDLG for the new dialog.
    for (HWND old : oldHandles) EXPECT_EQ(pm::Find(old), nullptr);
    EXPECT_EQ(std::count(oldHandles.begin(), oldHandles.end(), again), 0);
    for (pm::Window* c : pm::ChildrenOf(again))
      EXPECT_EQ(std::count(oldHandles.begin(), oldHandles.end(), c->hwnd), 0);
    ASSERT_EQ(Only(WM_INITDLG).size(), 1u);
    EXPECT_EQ(Only(WM_INITDLG)[0].hwnd, again);
    Close(again);
  }
}

// A key that Qt gives a control of a hidden dialog (kept, or loaded and not
// yet shown) was typed into the window that has the focus: it goes to the
// owner's frame, in the queue, and the control is left as it was.
TEST_F(ReopenTest, AKeyForAControlOfAHiddenDialogGoesToTheOwnersFrame) {
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "loaded");
    if (kept) Close(Open());
    HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    ASSERT_NE(d, NULLHANDLE);
    WinSendDlgItemMsg(d, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("item"));
    auto* list = static_cast<QListWidget*>(Item(d, ID_LIST));
    ASSERT_FALSE(Top(d)->isVisible());
    messages.clear();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    PmDispatchPending();
    // The frame takes Down as typed: its client is told.
    EXPECT_EQ(Only(WM_CHAR).size(), 1u);
    WinDestroyWindow(d);
  }
}

// A kept dialog keeps its native window, so the window system's word that
// the last opening was activated may come in while the next one is loaded
// and hidden: Qt then moves the focus off the chosen control, which is not
// visible. The dialog shows with the focus where it was chosen.
TEST_F(ReopenTest, ALateActivationOfAHiddenDialogLeavesTheFocusItChose) {
  Close(Open());
  HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  ASSERT_NE(d, NULLHANDLE);
  QWidget* top = Top(d);
  ASSERT_EQ(top->focusWidget(), Item(d, ID_LIST));
  QMetaObject::invokeMethod(
      qApp, [top] { QApplication::setActiveWindow(top); }, Qt::QueuedConnection);
  static QWidget* focused;
  focused = nullptr;
  PmSetDialogHook([](HWND dialog, USHORT) {
    focused = pm::Find(dialog)->widget->focusWidget();
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  });
  WinProcessDlg(d);
  PmSetDialogHook(nullptr);
  EXPECT_EQ(focused, Item(d, ID_LIST));
  WinDestroyWindow(d);
}

// A letter typed into the list selects the first item it begins, however
// soon after the letters typed in the last opening.
TEST_F(ReopenTest, ALetterTypedInTheListOfADialogOpenedAgainStartsANewSearch) {
  auto fill = [](HWND d) {
    for (const char* name : {"apple", "banana", "cherry"})
      WinSendDlgItemMsg(d, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
  };
  auto type = [](HWND d, char letter) {
    auto* list = static_cast<QListWidget*>(Item(d, ID_LIST));
    list->setFocus();
    QTest::keyClick(list, letter);
    return list->currentRow();
  };
  HWND first = Open();
  fill(first);
  EXPECT_EQ(type(first, 'c'), 2);
  Close(first);
  HWND again = Open();
  fill(again);
  EXPECT_EQ(type(again, 'b'), 1);
  EXPECT_EQ(WinSendDlgItemMsg(again, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr),
            MRFROMSHORT(1));
  Close(again);
}

// The kept widgets tell the new windows, and only them, what the user does.
TEST_F(ReopenTest, TheWidgetsOfADialogOpenedAgainNotifyItsNewWindows) {
  HWND first = Open();
  Close(first);
  HWND again = Open();
  messages.clear();
  QTest::mouseClick(Item(again, ID_CHECK), Qt::LeftButton);
  QTest::mouseClick(Item(again, DID_OK), Qt::LeftButton);
  PmDispatchPending();
  std::vector<Message> controls = Only(WM_CONTROL), commands = Only(WM_COMMAND);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].hwnd, again);
  EXPECT_EQ(controls[0].mp2, WinWindowFromID(again, ID_CHECK));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].hwnd, again);
  EXPECT_EQ(commands[0].mp1, ULONG(DID_OK));
  Close(again);
}

// Two dialogs of one template open at once have widgets of their own; when
// both are gone, one set is kept, and the next two openings work again.
TEST_F(ReopenTest, TheSameTemplateOpenedTwiceAtOnce) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HWND outer = Open(), inner = Open();
    ASSERT_NE(Top(outer), Top(inner));
    messages.clear();
    QTest::mouseClick(Item(inner, ID_RADIO_A), Qt::LeftButton);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(inner, ID_RADIO_A, BM_QUERYCHECK, nullptr, nullptr)), 1);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(outer, ID_RADIO_A, BM_QUERYCHECK, nullptr, nullptr)), 0);
    ASSERT_EQ(Only(WM_CONTROL).size(), 1u);
    EXPECT_EQ(Only(WM_CONTROL)[0].hwnd, inner);
    QPointer<QWidget> innerWidget = Top(inner), outerWidget = Top(outer);
    Close(inner);
    Close(outer);
    EXPECT_TRUE(innerWidget.isNull() != outerWidget.isNull()) << "one set is kept, the other deleted";
  }
}

// Kept widgets go with their owner's window, and with the layer's queue;
// a dialog holding a window of the program's own is not kept.
TEST_F(ReopenTest, KeptWidgetsGoWithTheOwnerAndWhatTheTemplateDidNotMakeIsNotKept) {
  HWND d = Open();
  QPointer<QWidget> kept = Top(d);
  Close(d);
  ASSERT_FALSE(kept.isNull());
  WinDestroyWindow(frame);
  EXPECT_TRUE(kept.isNull()) << "kept past its owner";
  frame = MakeFrame(&client);
  d = Open();
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(d, ID_LIST, LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
  HWND own = WinCreateWindow(d, "TEST", "", WS_VISIBLE, 0, 0, 10, 10, d, HWND_TOP, 77, nullptr, nullptr);
  ASSERT_NE(own, NULLHANDLE);
  kept = Top(d);
  Close(d);
  EXPECT_TRUE(kept.isNull()) << "a dialog with a window of the program's own was kept";

  d = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
  kept = Top(d);
  Close(d);
  ASSERT_FALSE(kept.isNull());
  WinDestroyMsgQueue(hmq);
  hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_TRUE(kept.isNull()) << "kept past the end of the queue";
}
