// The frame on the desktop: where it is placed on the screen, the wheel over
// its client, the keys that reach its menu bar, and how a message box looks.

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "platform/pm_internal.h"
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

// A notch of the wheel over the client is the vertical bar's line arrow, told
// to the client; Shift+wheel is the horizontal bar's. Parts of a notch add up.
TEST_F(WindowTest, WheelOverTheClientScrollsAsTheBarsArrows) {
  QWidget* widget = pm::Find(client)->widget;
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
    QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), c.delta, Qt::NoButton,
                      c.modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    std::vector<Message> got = Only(c.msg);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, client);
    EXPECT_EQ(got[0].mp1 & 0xFFFF, c.bar);
    EXPECT_EQ(got[0].mp2 >> 16, c.code);
  }
  messages.clear();
  for (int part = 0; part < 4; ++part) {
    QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 60),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  }
  EXPECT_EQ(Only(WM_VSCROLL).size(), 2u) << "four half notches are two";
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
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
