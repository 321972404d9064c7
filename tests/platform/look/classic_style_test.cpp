// The classic look, offscreen: the layer started with PmUseClassicLook, its
// test dialog (one control of every kind), frame and menu drawn, and every
// pel of each one of the sixteen colours of the colour table; the controls in
// the manner of the 16-colour desktop (inverted selections, the default
// button's heavier outline, thin white entry fields); the desktop style's
// behaviour kept. Run at Qt's scale factors 1 and 2.

#include "platform/look/classic_style.h"

#include <gtest/gtest.h>

#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/graphics/pels.h"
#include "platform/table/pm_table.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

// The colour table's sixteen colours, as the layer answers them.
std::set<QRgb> Table() {
  std::set<QRgb> table;
  for (LONG c = CLR_WHITE; c <= CLR_PALEGRAY; ++c) table.insert(0xFF000000 | pm::ColourRGB(c));
  return table;
}

// The first pel of image that is not in the table, as "(x, y) #rrggbb"; empty
// when there is none.
std::string ForeignPel(const QImage& image) {
  static const std::set<QRgb> table = Table();
  const QImage pels = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < pels.height(); ++y)
    for (int x = 0; x < pels.width(); ++x)
      if (!table.count(pels.pixel(x, y)))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
               QColor(pels.pixel(x, y)).name().toStdString();
  return {};
}

// A widget as it shows on the screen, in device pels.
QImage Shot(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// How many device pels a pel of the program's is.
int Scale(QWidget* widget) { return int(widget->devicePixelRatioF()); }

QRgb Rgb(LONG colour) { return 0xFF000000 | pm::ColourRGB(colour); }

// How many pels of rectangle r (device pels) of image are the colour.
int Count(const QImage& image, const QRect& r, LONG colour) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == Rgb(colour);
  return n;
}

class ClassicLookTest : public LayerTest {
 public:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    for (PCSZ item : {"glider.lif Glider", "rpento.lif R-pentomino", "acorn.lif Acorn"})
      Send(ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    pm::Find(dialog)->widget->show();
    PmDispatchPending();
  }
  void TearDown() override {
    WinDestroyWindow(dialog);
    WinDestroyWindow(frame);
    LayerTest::TearDown();
  }

  QWidget* Widget(USHORT id) { return pm::Find(WinWindowFromID(dialog, id))->widget; }
  MRESULT Send(USHORT id, USHORT msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return WinSendDlgItemMsg(dialog, id, msg, mp1, mp2);
  }

  // The File menu dropped down below the action bar, as a click opens it.
  QMenu* OpenFileMenu() {
    PmOpenSubmenu(frame, IDM_FILE);
    QMenu* menu = pm::Find(WinWindowFromID(WinWindowFromID(frame, FID_MENU), IDM_FILE))->menu;
    menu->popup(pm::Find(frame)->widget->mapToGlobal(QPoint(0, 20)));
    return menu;
  }

  HWND frame = NULLHANDLE, client = NULLHANDLE, dialog = NULLHANDLE;
};

// ---------------------------------------------------------------- Sixteen colours

struct DialogState {
  const char* name;
  std::function<void(ClassicLookTest&)> make;
};

TEST_F(ClassicLookTest, EveryPelOfTheDialogIsInTheTableInEveryState) {
  const DialogState states[] = {
      {"as loaded", [](ClassicLookTest&) {}},
      {"chosen and checked",
       [](ClassicLookTest& t) {
         t.Send(ID_LIST, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
         t.Send(ID_CHECK, BM_SETCHECK, MPFROMSHORT(1));
         t.Send(ID_RADIO_B, BM_SETCHECK, MPFROMSHORT(1));
         t.Send(ID_SCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(40), MPFROM2SHORT(0, 100));
       }},
      {"text selected in the focused entry field",
       [](ClassicLookTest& t) {
         auto* edit = static_cast<QLineEdit*>(t.Widget(ID_ENTRY));
         edit->setText("1234");
         edit->setFocus();
         edit->selectAll();
       }},
      {"disabled controls",
       [](ClassicLookTest& t) {
         for (USHORT id : {USHORT(DID_CANCEL), ID_CHECK, ID_RADIO_C, ID_ENTRY, ID_SCROLL, ID_LIST})
           t.Widget(id)->setEnabled(false);
       }},
      {"buttons held down",
       [](ClassicLookTest& t) {
         static_cast<QPushButton*>(t.Widget(DID_OK))->setDown(true);
         static_cast<QAbstractButton*>(t.Widget(ID_CHECK))->setDown(true);
       }},
  };
  for (const DialogState& state : states) {
    SCOPED_TRACE(state.name);
    state.make(*this);
    PmDispatchPending();
    EXPECT_EQ(ForeignPel(Shot(pm::Find(dialog)->widget)), "");
  }
}

TEST_F(ClassicLookTest, EveryPelOfTheFrameAndAnOpenMenuIsInTheTable) {
  QMenu* menu = OpenFileMenu();
  ASSERT_TRUE(menu->isVisible());
  menu->setActiveAction(menu->actions()[0]);
  EXPECT_EQ(ForeignPel(Shot(pm::Find(frame)->widget)), "");
  EXPECT_EQ(ForeignPel(Shot(menu)), "");
  menu->hide();
}

// ---------------------------------------------------------------- The controls

// A highlighted line is black with white text: inverted, where the others
// are white with black text.
TEST_F(ClassicLookTest, SelectionsAreInverted) {
  Send(ID_LIST, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  PmDispatchPending();
  auto* list = static_cast<QListWidget*>(Widget(ID_LIST));
  const QImage image = Shot(list->viewport());
  const int k = Scale(list);
  struct Line {
    int row;
    LONG ground, text;
  };
  for (const Line& line : {Line{0, CLR_WHITE, CLR_BLACK}, Line{1, CLR_BLACK, CLR_WHITE}}) {
    SCOPED_TRACE(line.row);
    const QRect r = list->visualItemRect(list->item(line.row));
    const QRect pels(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    const int area = pels.width() * pels.height();
    EXPECT_GT(Count(image, pels, line.ground), area / 2);
    EXPECT_GT(Count(image, pels, line.text), 10 * k * k);
  }

  QMenu* menu = OpenFileMenu();
  menu->setActiveAction(menu->actions()[1]);
  const QImage shown = Shot(menu);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const QRect r = menu->actionGeometry(menu->actions()[i]);
    const QRect pels(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    const LONG ground = i == 1 ? CLR_BLACK : CLR_WHITE, text = i == 1 ? CLR_WHITE : CLR_BLACK;
    EXPECT_GT(Count(shown, pels, ground), pels.width() * pels.height() / 2);
    EXPECT_GT(Count(shown, pels, text), 10 * k * k);
  }
  menu->hide();
}

// Across the middle of each control from its left edge, pel by pel of the
// program's: the outline and what lies inside it.
TEST_F(ClassicLookTest, EdgesAreDrawnInTheDesktopsManner) {
  struct Edge {
    const char* what;
    USHORT id;
    std::vector<LONG> pels;  // from the left edge inwards
  };
  const Edge edges[] = {
      {"the default button: a two-pel outline, then its light edge",
       DID_OK,
       {CLR_BLACK, CLR_BLACK, CLR_WHITE, CLR_PALEGRAY}},
      {"another button: a one-pel outline", DID_CANCEL, {CLR_BLACK, CLR_WHITE, CLR_PALEGRAY}},
      {"an entry field: white inside a thin border", ID_ENTRY, {CLR_BLACK, CLR_WHITE, CLR_WHITE}},
      {"a list box: white inside a thin border", ID_LIST, {CLR_BLACK, CLR_WHITE, CLR_WHITE}},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.what);
    QWidget* widget = Widget(edge.id);
    const QImage image = Shot(widget);
    const int k = Scale(widget);
    for (size_t i = 0; i < edge.pels.size(); ++i)
      for (int d = 0; d < k; ++d)
        EXPECT_EQ(QColor(image.pixel(int(i) * k + d, image.height() / 2)).name(),
                  QColor(Rgb(edge.pels[i])).name())
            << "pel " << i;
  }
}

// The font is a real sans of about 9 points, not a fallback, and drawn
// without smoothing (the table check would not see a font that draws no
// letters).
TEST_F(ClassicLookTest, TextIsASmallSansWithoutSmoothing) {
  const QFont font = Widget(ID_TITLE)->font();
  EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
  EXPECT_EQ(QFontInfo(font).pointSize(), 9);
  EXPECT_TRUE(font.styleStrategy() & QFont::NoAntialias);
  const QImage title = Shot(Widget(ID_TITLE));
  EXPECT_GT(Count(title, title.rect(), CLR_BLACK), 20);
}

// ---------------------------------------------------------------- Behaviour

// What a click or a key does is the desktop style's. The hints are those in
// which Qt's two styles differ, so the check can fail.
TEST(ClassicBehaviour, StyleHintsOfBehaviourAreTheDesktopStyles) {
  const QStyle::StyleHint hints[] = {
      QStyle::SH_MenuBar_AltKeyNavigation,         QStyle::SH_ScrollBar_MiddleClickAbsolutePosition,
      QStyle::SH_Menu_SubMenuPopupDelay,           QStyle::SH_Menu_AllowActiveAndDisabled,
      QStyle::SH_ItemView_ChangeHighlightOnFocus,  QStyle::SH_Menu_MouseTracking,
      QStyle::SH_DialogButtonBox_ButtonsHaveIcons, QStyle::SH_ScrollBar_ContextMenu,
  };
  const std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  const std::unique_ptr<QStyle> classic(pm::NewClassicStyle("Fusion"));
  int differing = 0;
  for (QStyle::StyleHint hint : hints) {
    SCOPED_TRACE(int(hint));
    EXPECT_EQ(classic->styleHint(hint), fusion->styleHint(hint));
    differing += windows->styleHint(hint) != fusion->styleHint(hint);
  }
  EXPECT_GT(differing, 0);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  PmUseClassicLook();
  fixture::hab = WinInitialize(0);
  fixture::hmq = WinCreateMsgQueue(fixture::hab, 0);
  int result = RUN_ALL_TESTS();
  WinDestroyMsgQueue(fixture::hmq);
  WinTerminate(fixture::hab);
  return result;
}
