// The frame's menu and accelerators: WM_INITMENU before a submenu shows,
// item attributes found with and without the submenus, and the accelerator
// rule (WM_INITMENU first, dropped when the item is then disabled).

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "platform/table/pm_table.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

// Each test gets a fresh frame whose recorded messages start empty. The tests change items through
// the menu bar or a submenu, cause an opening, key press or choice, then compare what the client
// received, in order.
class MenuTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    bar = WinWindowFromID(frame, FID_MENU);
    // Creation leaves messages pending. They are dispatched and forgotten here, so that the exact
    // counts in the tests hold only what the test itself caused.
    PmDispatchPending();
    messages.clear();
  }

  // Asks for all attribute bits (mask 0xFFFF), so comparing the answer with MIA_DISABLED also
  // proves that no other bit is set.
  USHORT Attributes(HWND menu, USHORT id, bool search = true) {
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, search), MPFROMSHORT(0xFFFF)));
  }

  // What the user's key press led to at the client, in order.
  std::vector<std::pair<USHORT, ULONG>> Press(int key) {
    QTest::keyClick(pm::Find(frame)->widget, Qt::Key(key), Qt::ControlModifier);
    PmDispatchPending();
    std::vector<std::pair<USHORT, ULONG>> seen;
    // Only the low word of mp1, the item or menu id, is kept, and WM_CLOSE is entered as 0. Other
    // messages, such as paints, are left out so that they cannot upset the comparison.
    for (const Message& m : messages)
      if (m.hwnd == client && (m.msg == WM_INITMENU || m.msg == WM_COMMAND || m.msg == WM_CLOSE))
        seen.push_back({m.msg, m.msg == WM_CLOSE ? 0 : m.mp1 & 0xFFFF});
    messages.clear();
    return seen;
  }

  HWND frame, client, bar;
};

// The client disables Start whenever the File menu opens.
void DisableStartOnInit(HWND, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // The low word of mp1 names the menu about to open and mp2 is its handle. Start stays disabled
  // afterwards, since nothing here enables it again.
  if (msg == WM_INITMENU && SHORT1FROMMP(mp1) == IDM_FILE)
    WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(IDM_START, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
}

TEST_F(MenuTest, OpeningASubmenuSendsInitMenuBeforeItsItemsShow) {
  // Static so that the handler can reach it without a capture. It starts as true, so the check
  // below also fails if the handler never runs.
  static bool visibleAtInit = true;
  onMessage = [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_INITMENU) return;
    visibleAtInit = pm::Find(HWNDFROMMP(mp2))->widget->isVisible();
    DisableStartOnInit(hwnd, msg, mp1, mp2);
  };
  HWND file = WinWindowFromID(bar, IDM_FILE);
  auto* qbar = static_cast<QMenuBar*>(pm::Find(bar)->widget);
  QMenu* menu = pm::Find(file)->menu;
  QTest::mouseClick(qbar, Qt::LeftButton, {}, qbar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(menu->isVisible());
  // Read without dispatching first: WM_INITMENU must have reached the client by the time the click
  // returns.
  std::vector<Message> inits = Only(WM_INITMENU);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].hwnd, client);
  EXPECT_EQ(inits[0].mp1 & 0xFFFF, IDM_FILE);
  EXPECT_EQ(inits[0].mp2, file);
  EXPECT_FALSE(visibleAtInit);
  EXPECT_EQ(Attributes(file, IDM_START), MIA_DISABLED);
  QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "&Init\t^I");
  // The change made during WM_INITMENU must reach the Qt action as well as the answer to
  // MM_QUERYITEMATTR.
  EXPECT_FALSE(actions[1]->isEnabled());
  menu->hide();
}

TEST_F(MenuTest, SetItemAttrFindsItemsInSubmenusOnlyWhenAskedTo) {
  HWND file = WinWindowFromID(bar, IDM_FILE), option = WinWindowFromID(bar, IDM_OPTION);
  struct Case {
    HWND menu;
    USHORT id;
    bool search;
    bool found;
  } cases[] = {
      {bar, IDM_BIG, true, true},     {bar, IDM_BIG, false, false}, {bar, IDM_ABOUT, false, true},
      {option, IDM_BIG, false, true}, {file, IDM_BIG, true, false}, {bar, IDM_MISSING, true, false},
  };
  for (const Case& c : cases) {
    MRESULT r = WinSendMsg(c.menu, MM_SETITEMATTR, MPFROM2SHORT(c.id, c.search),
                           MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    // A nonzero answer means the item was found. IDM_BIG lies in the option submenu, so the bar
    // finds it with the search and misses it without, while the file menu misses it even with the
    // search.
    EXPECT_EQ(LONGFROMMR(r) != 0, c.found) << c.id;
    // Enables the item again from the bar with the search on, whichever menu the case used, so no
    // case leaves its change to the next.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  }
  // Set through the bar and read or cleared through the submenu: both handles must reach the same
  // item state.
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_BIG, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_EQ(Attributes(option, IDM_BIG), MIA_DISABLED);
  EXPECT_FALSE(pm::Find(option)->menu->actions()[0]->isEnabled());
  WinSendMsg(option, MM_SETITEMATTR, MPFROM2SHORT(IDM_BIG, FALSE), MPFROM2SHORT(MIA_DISABLED, 0));
  EXPECT_EQ(Attributes(option, IDM_BIG), 0);
}

TEST_F(MenuTest, AcceleratorsSendInitMenuFirstAndDropCommandsOfDisabledItems) {
  onMessage = DisableStartOnInit;
  using Seen = std::vector<std::pair<USHORT, ULONG>>;
  struct Case {
    int key;
    Seen expected;
  } cases[] = {
      {Qt::Key_I, {{WM_INITMENU, IDM_FILE}, {WM_COMMAND, IDM_INIT}}},
      {Qt::Key_S, {{WM_INITMENU, IDM_FILE}}},  // Start is disabled by the update
      {Qt::Key_B, {{WM_INITMENU, IDM_OPTION}, {WM_COMMAND, IDM_BIG}}},
      {Qt::Key_F, {{WM_INITMENU, FID_MENU}, {WM_COMMAND, IDM_FILE}}},
      {Qt::Key_N, {{WM_COMMAND, IDM_UNLISTED}}},  // no menu item: the command alone
      {Qt::Key_C, {}},                            // no accelerator
      {Qt::Key_Q, {{WM_INITMENU, IDM_FILE}, {WM_CLOSE, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Press(c.key), c.expected) << QTest::toString(QKeySequence(c.key));
}

TEST_F(MenuTest, AnItemDisabledEarlierIsUsableWhenTheUpdateEnablesIt) {
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_START, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  // Enables Start during WM_INITMENU. The command arrives only if the item's state is judged after
  // this message, not when the key is pressed.
  onMessage = [](HWND, USHORT msg, MPARAM, MPARAM mp2) {
    if (msg == WM_INITMENU)
      WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(IDM_START, TRUE),
                 MPFROM2SHORT(MIA_DISABLED, 0));
  };
  std::vector<std::pair<USHORT, ULONG>> expected = {{WM_INITMENU, IDM_FILE}, {WM_COMMAND, IDM_START}};
  EXPECT_EQ(Press(Qt::Key_S), expected);
}

TEST_F(MenuTest, ChoosingItemsPostsTheirCommandsAndQuitClosesThroughTheFrame) {
  EXPECT_TRUE(PmChooseMenuItem(bar, IDM_INIT));
  EXPECT_TRUE(PmChooseMenuItem(bar, IDM_ABOUT));
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(IDM_START, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_FALSE(PmChooseMenuItem(bar, IDM_START));
  EXPECT_FALSE(PmChooseMenuItem(bar, IDM_FILE));  // a submenu opens, it posts nothing
  // The choices post their commands, so these reach the client only once the queue is dispatched.
  PmDispatchPending();
  std::vector<Message> commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].mp1, IDM_INIT);
  EXPECT_EQ(commands[0].mp2 & 0xFFFF, CMDSRC_MENU);
  EXPECT_EQ(commands[1].mp1, IDM_ABOUT);
  EXPECT_TRUE(Only(WM_CLOSE).empty());
  EXPECT_TRUE(PmChooseMenuItem(WinWindowFromID(bar, IDM_FILE), SC_CLOSE));
  PmDispatchPending();
  EXPECT_EQ(Only(WM_CLOSE).size(), 1u);
  // The messages were not cleared, so the count is still the two from before: SC_CLOSE added a
  // WM_CLOSE and no WM_COMMAND.
  EXPECT_EQ(Only(WM_COMMAND).size(), 2u);
}

TEST_F(MenuTest, OpenSubmenuSeamSendsInitMenu) {
  EXPECT_TRUE(PmOpenSubmenu(frame, IDM_OPTION));
  std::vector<Message> inits = Only(WM_INITMENU);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].mp1 & 0xFFFF, IDM_OPTION);
  // IDM_ABOUT is a plain item on the bar with no submenu to open, so the answer is FALSE.
  EXPECT_FALSE(PmOpenSubmenu(frame, IDM_ABOUT));
}

}  // namespace
