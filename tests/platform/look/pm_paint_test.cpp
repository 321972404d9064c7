// Painting the layer's windows: every fill is done on the painting thread.
// Qt's raster engine spreads a fill of many rows over its global thread pool
// and waits for it; a tall scroll bar of the desktop's style made dozens of
// such hand-overs a paint. This program paints a frame with both scroll bars
// and a dialog whose list scrolls, and then looks for a thread of the pool,
// which Qt starts on the first such fill and keeps for 30 s. It is a program
// of its own, so that no earlier test has used the pool.

#include <dirent.h>

#include <QtCore/QThreadPool>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <fstream>
#include <string>

#include "platform/table/pm_table.h"
#include "tests/platform/pm_fixture.h"

using namespace fixture;

namespace {

// The threads of this process that Qt's thread pools started.
int PooledThreads() {
  int found = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "Thread (pooled)") ++found;
  }
  closedir(tasks);
  return found;
}

class PaintTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = MakeFrame(&client);
    // Tall and wide, so that both scroll bars are hundreds of pels long.
    WinSetWindowPos(frame, HWND_TOP, 20, 20, 700, 600, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    dialog = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    for (int i = 0; i < 60; ++i) {
      const std::string text = "figure number " + std::to_string(i) + " with a long name to scroll sideways";
      WinSendDlgItemMsg(dialog, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
    pm::Find(dialog)->widget->show();
    PmDispatchPending();
  }
  void TearDown() override {
    WinDestroyWindow(dialog);
    WinDestroyWindow(frame);
    LayerTest::TearDown();
  }

  // Every scroll bar of the frame and the dialog's list, in their widgets.
  std::vector<QScrollBar*> Bars() {
    std::vector<QScrollBar*> bars;
    for (QWidget* top : {pm::Find(frame)->widget, pm::Find(dialog)->widget})
      for (QScrollBar* bar : top->findChildren<QScrollBar*>())
        if (bar->isVisible()) bars.push_back(bar);
    return bars;
  }

  HWND frame, client, dialog;
};

TEST_F(PaintTest, NoFillOfTheWindowsGoesToAThreadPool) {
  ASSERT_EQ(PooledThreads(), 0) << "the pool was used before the windows were painted";
  // Pressed, hovered and focused states draw more shapes; each paint is
  // synchronous, whole and partial.
  std::vector<QScrollBar*> bars = Bars();
  ASSERT_GE(bars.size(), 3u) << "the frame's two bars and at least one of the list";
  for (QScrollBar* bar : bars) {
    bar->setMaximum(std::max(bar->maximum(), 100));
    bar->setValue(50);
    bar->setFocus();
    bar->repaint();
    bar->repaint(QRect(0, bar->height() / 3, bar->width(), bar->height() / 2));
  }
  for (QWidget* top : {pm::Find(frame)->widget, pm::Find(dialog)->widget}) top->repaint();
  EXPECT_EQ(PooledThreads(), 0);
}

// The bands give the pels of one whole paint: a bar is compared with a plain
// scroll bar of the same style, size and state, drawn in one piece (after the
// test above, since that plain paint uses the pool).
TEST_F(PaintTest, ABarPaintedInBandsLooksLikeOnePaint) {
  for (QScrollBar* bar : Bars()) {
    bar->clearFocus();
    bar->setRange(0, 300);
    bar->setValue(120);
    QScrollBar plain(bar->orientation());
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.setRange(0, 300);
    plain.setPageStep(bar->pageStep());
    plain.setValue(120);
    plain.resize(bar->size());
    plain.show();
    const QImage banded = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(banded, whole) << "a bar of " << bar->width() << " x " << bar->height() << " pels";
  }
}

}  // namespace

// A list box keeps its items' pels and sizes: at every step, the selection
// moved and the window active or not, it looks like the list of a second
// dialog that has painted only this state, and a bar painted twice in the
// same state looks the same both times.
TEST_F(PaintTest, KeptPelsLookLikeAFreshPaintAtEveryStep) {
  auto* list = static_cast<QListWidget*>(pm::Find(WinWindowFromID(dialog, ID_LIST))->widget);
  auto grab = [](QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  for (int row : {-1, 2, 3, 2, 5}) {
    for (bool active : {true, false}) {
      SCOPED_TRACE(std::to_string(row) + (active ? " active" : " inactive"));
      const HWND second = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, NULLHANDLE, ID_DIALOG, nullptr);
      auto* fresh = static_cast<QListWidget*>(pm::Find(WinWindowFromID(second, ID_LIST))->widget);
      for (int i = 0; i < list->count(); ++i) fresh->addItem(list->item(i)->text());
      fresh->window()->setGeometry(list->window()->geometry());
      fresh->window()->show();
      for (QListWidget* l : {list, fresh}) {
        l->clearFocus();
        l->setFocusPolicy(Qt::NoFocus);  // the focus frame is not what is compared
        l->selectionModel()->clear();
        if (row >= 0) l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      }
      QApplication::setActiveWindow(active ? list->window() : nullptr);
      const QImage kept = grab(list->viewport());
      QApplication::setActiveWindow(active ? fresh->window() : nullptr);
      EXPECT_EQ(kept, grab(fresh->viewport()));
      // Without a selection, as a plain list of Qt's own paints it.
      if (row < 0) {
        QListWidget plain(list->window());
        plain.setFocusPolicy(Qt::NoFocus);
        plain.setGeometry(list->geometry());
        for (int i = 0; i < list->count(); ++i) plain.addItem(list->item(i)->text());
        plain.show();
        QApplication::setActiveWindow(active ? list->window() : nullptr);
        EXPECT_EQ(kept, grab(plain.viewport()));
      }
      fresh->window()->hide();
      WinDestroyWindow(second);
    }
  }
  QScrollBar* bar = list->verticalScrollBar();
  const QImage once = grab(bar);
  bar->setValue(bar->value() + 1);
  bar->setValue(bar->value() - 1);
  EXPECT_EQ(grab(bar), once);
}
