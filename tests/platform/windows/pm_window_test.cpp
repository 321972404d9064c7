// The frame on the desktop: where it is placed on the screen, the wheel over
// its client, the keys it tells its client, the keys that reach its menu bar,
// and how a message box looks.

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "platform/table/pm_table.h"
#include "platform/windows/modal_guard.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

class WindowTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    PmDispatchPending();
    messages.clear();
  }
  QWidget* FrameWidget() { return pm::Find(frame)->widget; }

  HWND frame, client;
};

// A frame that fits the screen stays where it is put; one that does not is
// moved in, and made smaller only as far as it must.
TEST_F(WindowTest, FrameIsKeptWholeOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The offscreen platform gives a top-level window a frame of its own.
  const QMargins frameMargins(FrameWidget()->geometry().left() - FrameWidget()->frameGeometry().left(),
                              FrameWidget()->geometry().top() - FrameWidget()->frameGeometry().top(),
                              FrameWidget()->frameGeometry().right() - FrameWidget()->geometry().right(),
                              FrameWidget()->frameGeometry().bottom() - FrameWidget()->geometry().bottom());
  const QRect area = screen.marginsRemoved(frameMargins);
  const int bottom = area.bottom() + 1;
  struct Case {
    const char* name;
    LONG x, y, cx, cy;
    QRect expected;  // Qt's geometry, from the top left
  };
  for (Case c : {
           Case{"fits", 50, 50, 300, 200, QRect(50, screen.height() - 50 - 200, 300, 200)},
           Case{"off the right", screen.width() - 100, 50, 300, 200,
                QRect(area.right() + 1 - 300, screen.height() - 250, 300, 200)},
           Case{"below the bottom", 50, -80, 300, 200, QRect(50, bottom - 200, 300, 200)},
           Case{"taller than the screen", 50, 50, 300, screen.height() + 100,
                QRect(50, area.top(), 300, area.height())},
       }) {
    SCOPED_TRACE(c.name);
    WinSetWindowPos(frame, HWND_TOP, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    EXPECT_EQ(FrameWidget()->geometry(), c.expected);
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(QRect(swp.x, screen.height() - swp.y - swp.cy, swp.cx, swp.cy), c.expected)
        << "as the frame reports it";
  }
}

// A notch of the wheel over the client is the desktop's lines a notch of the
// vertical bar's line arrow, told to the client; Shift+wheel is the horizontal
// bar's. Parts of a notch add up. Over the frame's own bars a notch is as many
// lines.
TEST_F(WindowTest, WheelOverTheClientScrollsAsTheBarsArrows) {
  const int desktopLines = QApplication::wheelScrollLines();
  QApplication::setWheelScrollLines(2);
  QWidget* widget = pm::Find(client)->widget;
  auto turn = [](QWidget* over, QPoint delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), delta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
  };
  struct Case {
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
    USHORT msg, bar, code;
  };
  for (Case c : {Case{{0, 120}, Qt::NoModifier, WM_VSCROLL, FID_VERTSCROLL, SB_LINEUP},
                 Case{{0, -120}, Qt::NoModifier, WM_VSCROLL, FID_VERTSCROLL, SB_LINEDOWN},
                 Case{{0, 120}, Qt::ShiftModifier, WM_HSCROLL, FID_HORZSCROLL, SB_LINELEFT},
                 Case{{0, -120}, Qt::ShiftModifier, WM_HSCROLL, FID_HORZSCROLL, SB_LINERIGHT},
                 Case{{-120, 0}, Qt::NoModifier, WM_HSCROLL, FID_HORZSCROLL, SB_LINERIGHT}}) {
    SCOPED_TRACE(testing::Message() << c.delta.x() << "," << c.delta.y() << " " << c.modifiers);
    messages.clear();
    turn(widget, c.delta, c.modifiers);
    std::vector<Message> got = Only(c.msg);
    ASSERT_EQ(got.size(), 2u);
    for (const Message& m : got) {
      EXPECT_EQ(m.hwnd, client);
      EXPECT_EQ(m.mp1 & 0xFFFF, c.bar);
      EXPECT_EQ(m.mp2 >> 16, c.code);
    }
  }
  messages.clear();
  for (int part = 0; part < 4; ++part) turn(widget, QPoint(0, 60), Qt::NoModifier);
  EXPECT_EQ(Only(WM_VSCROLL).size(), 4u) << "four half notches are two";
  messages.clear();
  turn(pm::Find(WinWindowFromID(frame, FID_VERTSCROLL))->widget, QPoint(0, -120), Qt::NoModifier);
  EXPECT_EQ(Only(WM_VSCROLL).size(), 2u) << "over the frame's bar";
  QApplication::setWheelScrollLines(desktopLines);
}

// The keys that move around reach the client as WM_CHAR with their virtual
// key, Ctrl and Shift among the flags; other keys do not.
TEST_F(WindowTest, MovingKeysReachTheClientAsVirtualKeys) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    USHORT flags, vkey;  // vkey 0: no WM_CHAR
  };
  for (Case c : {Case{Qt::Key_Left, Qt::NoModifier, KC_VIRTUALKEY, VK_LEFT},
                 Case{Qt::Key_Right, Qt::NoModifier, KC_VIRTUALKEY, VK_RIGHT},
                 Case{Qt::Key_Up, Qt::NoModifier, KC_VIRTUALKEY, VK_UP},
                 Case{Qt::Key_Down, Qt::KeypadModifier, KC_VIRTUALKEY, VK_DOWN},
                 Case{Qt::Key_PageUp, Qt::NoModifier, KC_VIRTUALKEY, VK_PAGEUP},
                 Case{Qt::Key_PageDown, Qt::ShiftModifier, KC_VIRTUALKEY | KC_SHIFT, VK_PAGEDOWN},
                 Case{Qt::Key_Home, Qt::ControlModifier, KC_VIRTUALKEY | KC_CTRL, VK_HOME},
                 Case{Qt::Key_End, Qt::NoModifier, KC_VIRTUALKEY, VK_END},
                 Case{Qt::Key_Return, Qt::NoModifier, 0, 0}, Case{Qt::Key_X, Qt::NoModifier, 0, 0}}) {
    SCOPED_TRACE(c.key);
    messages.clear();
    QTest::keyClick(FrameWidget(), c.key, c.modifiers);
    PmDispatchPending();
    std::vector<Message> got = Only(WM_CHAR);
    if (!c.vkey) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, client);
    EXPECT_EQ(got[0].mp1 & 0xFFFF, c.flags);
    EXPECT_EQ(got[0].mp2 >> 16, c.vkey);
  }
}

// Right from the last submenu leaves the highlight on About, an item without
// a submenu: Enter chooses it; Left goes back into the submenu before it; Esc
// leaves the bar, after which Enter is nobody's.
TEST_F(WindowTest, EnterChoosesTheHighlightedActionBarItem) {
  auto* bar = FrameWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* about = bar->actions().last();
  QMenu* option = bar->actions()[1]->menu();
  ASSERT_NE(option, nullptr);
  auto toAbout = [&] {
    QTest::keyClick(FrameWidget(), Qt::Key_F10);
    PmDispatchPending();  // the frame's keys wait their turn, and so do a menu's
    QTest::keyClick(bar->actions().first()->menu(), Qt::Key_Right);
    PmDispatchPending();
    ASSERT_TRUE(option->isVisible());
    QTest::keyClick(option, Qt::Key_Right);
    PmDispatchPending();
    ASSERT_EQ(bar->activeAction(), about);
    ASSERT_FALSE(option->isVisible());
  };
  auto commands = [&] {
    PmDispatchPending();
    std::vector<USHORT> ids;
    for (const Message& m : Only(WM_COMMAND)) ids.push_back(USHORT(m.mp1 & 0xFFFF));
    return ids;
  };

  toAbout();
  messages.clear();
  QTest::keyClick(FrameWidget(), Qt::Key_Return);
  PmDispatchPending();
  EXPECT_EQ(commands(), std::vector<USHORT>{IDM_ABOUT});
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_TRUE(Only(WM_CHAR).empty());

  toAbout();
  QTest::keyClick(FrameWidget(), Qt::Key_Left);
  PmDispatchPending();
  EXPECT_TRUE(option->isVisible()) << "Left opens Option again";
  QTest::keyClick(option, Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  PmDispatchPending();

  toAbout();
  QTest::keyClick(FrameWidget(), Qt::Key_Escape);
  PmDispatchPending();
  EXPECT_EQ(bar->activeAction(), nullptr);
  messages.clear();
  QTest::keyClick(FrameWidget(), Qt::Key_Return);
  PmDispatchPending();
  EXPECT_TRUE(commands().empty());
}

// Keys typed into the frame all at once, faster than it answers, reach the
// menus that the keys before them open, in their order; an item they choose
// is carried out before the keys behind it, which here reach the client.
TEST_F(WindowTest, KeysTypedAheadReachTheMenusTheyOpenInTheirOrder) {
  auto* bar = FrameWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
  using Told = std::pair<USHORT, ULONG>;  // WM_COMMAND and its id, WM_CHAR and its VK_
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Told> told;
  };
  const Key down{Qt::Key_Down, Qt::NoModifier};
  const Case cases[] = {
      {"F10 Right Right Enter: About",
       {{Qt::Key_F10, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Return, {}}, down},
       {{WM_COMMAND, IDM_ABOUT}, {WM_CHAR, VK_DOWN}}},
      {"Alt+O Enter: the Option menu's first item",
       {{Qt::Key_O, Qt::AltModifier}, {Qt::Key_Return, {}}, down},
       {{WM_COMMAND, IDM_BIG}, {WM_CHAR, VK_DOWN}}},
      {"F10 Esc Esc: off the menu bar",
       {{Qt::Key_F10, {}}, {Qt::Key_Escape, {}}, {Qt::Key_Escape, {}}, down},
       {{WM_CHAR, VK_DOWN}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    for (const auto& [key, modifiers] : c.keys) QTest::keyClick(FrameWidget(), key, modifiers);
    PmDispatchPending();
    std::vector<Told> told;
    for (const Message& m : messages)
      if (m.hwnd == client && m.msg == WM_COMMAND) told.push_back({m.msg, m.mp1 & 0xFFFF});
      else if (m.hwnd == client && m.msg == WM_CHAR) told.push_back({m.msg, ULONG(m.mp2) >> 16});
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(bar->activeAction(), nullptr);
  }
}

// F10, and Alt pressed and released alone, open the menu bar at its first
// item, as a click on it would (WM_INITMENU first); Alt with another key
// between does not.
TEST_F(WindowTest, F10AndAltAloneOpenTheMenuBar) {
  auto* bar = FrameWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* first = bar->actions().first()->menu();
  ASSERT_NE(first, nullptr);
  struct Case {
    const char* name;
    void (*press)(QWidget*);
    bool opens;
  };
  for (Case c : {Case{"Alt alone",
                      [](QWidget* w) {
                        QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
                        QTest::keyRelease(w, Qt::Key_Alt);
                      },
                      true},
                 Case{"Alt with Ctrl between",
                      [](QWidget* w) {
                        QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
                        QTest::keyClick(w, Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier);
                        QTest::keyRelease(w, Qt::Key_Alt);
                      },
                      false},
                 Case{"F10", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, true}}) {
    SCOPED_TRACE(c.name);
    messages.clear();
    c.press(FrameWidget());
    PmDispatchPending();  // a key other than a modifier waits for its turn
    EXPECT_EQ(first->isVisible(), c.opens);
    EXPECT_EQ(Only(WM_INITMENU).size(), c.opens ? 1u : 0u);
    // Esc closes the submenu, and again leaves the menu bar.
    if (first->isVisible()) QTest::keyClick(first, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    PmDispatchPending();
  }
}

// A message box has no title bar (so no minimise or maximise button under a
// window manager), no caption and no icon, not even on its OK button.
TEST_F(WindowTest, MessageBoxHasNoTitleBarNoCaptionAndNoIcons) {
  constexpr USHORT UM_LOOK = 0x1100;
  static bool frameless, untitled, iconless;
  frameless = untitled = iconless = false;
  onMessage = [](HWND, USHORT msg, MPARAM, MPARAM) {
    if (msg != UM_LOOK) return;
    auto* box = qobject_cast<QMessageBox*>(pm::InnermostModal());
    if (!box) return;
    frameless = box->windowFlags() & Qt::FramelessWindowHint;
    untitled = box->windowTitle().isEmpty();
    iconless = box->icon() == QMessageBox::NoIcon && box->button(QMessageBox::Ok)->icon().isNull();
    box->button(QMessageBox::Ok)->click();
  };
  WinPostMsg(client, UM_LOOK, nullptr, nullptr);
  Watchdog watchdog;
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Error in Numerical Format.", "", 0, MB_OK), MBID_OK);
  EXPECT_TRUE(frameless);
  EXPECT_TRUE(untitled);
  EXPECT_TRUE(iconless);
}

}  // namespace
