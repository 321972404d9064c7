// The controls' widgets: what the user does to a control becomes the message
// the program expects, sent where the program answers at once (WM_CONTROL,
// WM_HSCROLL, WM_VSCROLL), posted where the system posts (WM_COMMAND of a
// push button).

#include "platform/windows/control_widgets.h"

#include <QtWidgets/qdrawutil.h>

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionButton>

#include "platform/look/banded_scroll_bar.h"
#include "platform/look/kept_item_delegate.h"
#include "platform/windows/input_kinds.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

void Notify(HWND control, USHORT code) {
  WinSendMsg(OwnerOf(control), WM_CONTROL, MPFROM2SHORT(IdOf(control), code), MPFROMHWND(control));
}

// A group box as the system draws it: the frame fills the template's
// rectangle, its top line runs through the middle of the title, and the
// title interrupts it near its left end.
class GroupBoxWidget : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFontMetrics metrics(font());
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1);
    if (title().isEmpty()) return;
    const int indent = metrics.averageCharWidth();
    QRect text(indent, 0, metrics.horizontalAdvance(title()) + indent, metrics.height());
    text &= rect().adjusted(indent, 0, -indent, 0);
    painter.fillRect(text, palette().color(backgroundRole()));
    style()->drawItemText(&painter, text, Qt::AlignHCenter | Qt::AlignTop, palette(), isEnabled(), title(),
                          QPalette::WindowText);
  }
};

// Enter in the list is the list's own (LN_ENTER): it does not press the
// dialog's default button as well.
class ListWidget : public QListWidget {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new KeptItemDelegate(this));
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal, this));
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (IsEnter(e)) {
      Notify(BoundWindow(this), LN_ENTER);
      e->accept();
      return;
    }
    // With nothing selected, the first Down, Up, Home or Space selects the
    // first item, wherever Qt has put its current row meanwhile.
    bool firstKey = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up || e->key() == Qt::Key_Home ||
                    e->key() == Qt::Key_Space;
    if (firstKey && Unmodified(e) && count() > 0 && selectedItems().isEmpty()) {
      setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      e->accept();
      return;
    }
    QListWidget::keyPressEvent(e);
  }
};

// A scroll bar reports what the user does and moves only when told
// (SBM_SETPOS): after each report it goes back to the position it was given.
class ScrollBarWidget : public BandedScrollBar {
 public:
  ScrollBarWidget(Qt::Orientation orientation, QWidget* parent) : BandedScrollBar(orientation, parent) {
    setTracking(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // its "Scroll here" would move the bar unasked
    setRange(0, 0);
    setPageStep(10);
    connect(this, &QAbstractSlider::actionTriggered, [this](int action) { Action(action); });
    connect(this, &QAbstractSlider::sliderMoved, [this](int position) { Report(SB_SLIDERTRACK, position); });
    connect(this, &QAbstractSlider::sliderReleased, [this] {
      Report(SB_SLIDERPOSITION, sliderPosition());
      Restore();
    });
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    if (Window* w = Find(BoundWindow(this))) Report(SB_ENDSCROLL, w->sbPos);
  }

  // The style draws no focus on a scroll bar; a keyboard user must see that
  // the arrows now move this one.
  void paintEvent(QPaintEvent* e) override {
    BandedScrollBar::paintEvent(e);
    if (!InBand() || !hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void focusInEvent(QFocusEvent* e) override {
    QScrollBar::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QScrollBar::focusOutEvent(e);
    update();
  }

  // Keys are the layer's own: Qt turns the horizontal arrows round.
  void keyPressEvent(QKeyEvent* e) override {
    bool vertical = orientation() == Qt::Vertical;
    USHORT code = e->key() == (vertical ? Qt::Key_Up : Qt::Key_Left)      ? SB_LINELEFT
                  : e->key() == (vertical ? Qt::Key_Down : Qt::Key_Right) ? SB_LINERIGHT
                  : e->key() == Qt::Key_PageUp                            ? SB_PAGELEFT
                  : e->key() == Qt::Key_PageDown                          ? SB_PAGERIGHT
                                                                          : 0;
    Window* w = Find(BoundWindow(this));
    if (code && w) {
      Report(code, w->sbPos);
      e->accept();
    } else {
      e->ignore();
    }
  }

  // A wheel notch is a click on an arrow; on a frame's bar, as over its
  // client, as many clicks as the desktop scrolls lines a notch.
  void wheelEvent(QWheelEvent* e) override {
    int delta = e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x();
    Window* w = Find(BoundWindow(this));
    Window* parent = w ? Find(w->parent) : nullptr;
    int lines = parent && parent->kind == Kind::Frame ? WheelLines() : 1;
    for (int line = 0; delta && line < lines; ++line)
      if ((w = Find(BoundWindow(this)))) Report(delta > 0 ? SB_LINEUP : SB_LINEDOWN, w->sbPos);
    e->accept();
  }

 private:
  void Action(int action) {
    USHORT code = action == SliderSingleStepSub   ? SB_LINELEFT
                  : action == SliderSingleStepAdd ? SB_LINERIGHT
                  : action == SliderPageStepSub   ? SB_PAGELEFT
                  : action == SliderPageStepAdd   ? SB_PAGERIGHT
                                                  : 0;
    // Home and End have no code: the bar only goes back to where it was told.
    if (code)
      if (Window* w = Find(BoundWindow(this))) Report(code, w->sbPos);
    if (action != SliderMove) Restore();
  }

  void Report(USHORT code, int position) {
    USHORT msg = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const HWND hwnd = BoundWindow(this);
    WinSendMsg(OwnerOf(hwnd), msg, MPFROMSHORT(IdOf(hwnd)), MPFROM2SHORT(USHORT(position), code));
  }

  void Restore() {
    if (Window* w = Find(BoundWindow(this))) setSliderPosition(w->sbPos);
  }
};

// A style may draw the default button and the one with the focus alike
// (Fusion does): the default button marks the keyboard's focus with the
// style's focus frame as well, so that the focus is seen on it too.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!isDefault() || !hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(button);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
};

// Radio buttons and check boxes answer a click anywhere in their rectangle,
// as the template lays them out, not only on the mark and the label.
//
// The arrow keys are the dialog's: it moves through the group in template
// order, where Qt's buttons would go by their places on the screen.
template <typename Button>
class WholeRectButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsArrow(e)) e->ignore();
    else Button::keyPressEvent(e);
  }
};

QWidget* NewControlWidget(HWND hwnd, const DLGITEMDEF& item, QWidget* parent) {
  QString text = QString::fromLatin1(item.text ? item.text : "");
  ULONG kind = item.style & 0x000F;
  switch (item.cls) {
    case WC_BUTTON:
      if (kind == BS_PUSHBUTTON) {
        auto* b = new PushButton(QtMenuText(item.text), parent);
        b->setAutoDefault(false);
        b->setDefault(item.style & BS_DEFAULT);
        QObject::connect(b, &QPushButton::clicked, [b] {
          const HWND hwnd = BoundWindow(b);
          PostCommand(OwnerOf(hwnd), IdOf(hwnd), CMDSRC_PUSHBUTTON);
        });
        return b;
      } else {
        QAbstractButton* b = kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON
                                 ? static_cast<QAbstractButton*>(
                                       new WholeRectButton<QRadioButton>(QtMenuText(item.text), parent))
                                 : new WholeRectButton<QCheckBox>(QtMenuText(item.text), parent);
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, [b] { Notify(BoundWindow(b), BN_CLICKED); });
        return b;
      }
    case WC_LISTBOX: {
      auto* list = new ListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      QObject::connect(list, &QListWidget::itemSelectionChanged,
                       [list] { Notify(BoundWindow(list), LN_SELECT); });
      QObject::connect(list, &QListWidget::itemDoubleClicked,
                       [list] { Notify(BoundWindow(list), LN_ENTER); });
      return list;
    }
    case WC_ENTRYFIELD: {
      auto* edit = new QLineEdit(text, parent);
      edit->setAlignment(item.style & ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
      edit->setReadOnly(item.style & ES_READONLY);
      return edit;
    }
    case WC_SCROLLBAR:
      return MakeScrollBarWidget(hwnd, item.style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    default:
      if (kind == SS_GROUPBOX) return new GroupBoxWidget(text, parent);
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment((item.style & DT_CENTER  ? Qt::AlignHCenter
                           : item.style & DT_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft) |
                          (item.style & DT_VCENTER ? Qt::AlignVCenter : Qt::AlignTop));
      return label;
  }
}

}  // namespace

QWidget* MakeControlWidget(HWND hwnd, const DLGITEMDEF& item, QWidget* parent) {
  QWidget* widget = NewControlWidget(hwnd, item, parent);
  BindWidget(*widget, hwnd);
  return widget;
}

// What the user or the program changed goes back to what NewControlWidget
// makes: texts, marks, items, ranges, and what the mouse left pressed. The
// place, the visibility, the enabled state and the focus are the dialog's to
// set at each opening.
void ResetControlWidget(QWidget& widget, const DLGITEMDEF& item) {
  const QString text = QString::fromLatin1(item.text ? item.text : "");
  if (auto* b = qobject_cast<QAbstractButton*>(&widget)) {
    b->setText(QtMenuText(item.text));
    b->setDown(false);
    if (b->isChecked()) {
      // An exclusive group refuses to uncheck its checked button.
      QButtonGroup* group = b->group();
      if (group) group->setExclusive(false);
      b->setChecked(false);
      if (group) group->setExclusive(true);
    }
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setDefault(item.style & BS_DEFAULT);
  } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
    // The letters typed last are forgotten, or a letter typed soon after the
    // next opening would extend their search and find nothing: an empty
    // search resets it, and it acts only while the list has items.
    {
      const QSignalBlocker quiet(list);
      list->keyboardSearch(QString());
    }
    list->clear();
    list->verticalScrollBar()->setValue(0);
    list->horizontalScrollBar()->setValue(0);
  } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    edit->setText(text);  // the selection, the undo history and the modified flag go too
  } else if (auto* bar = qobject_cast<QScrollBar*>(&widget)) {
    bar->setSliderDown(false);
    bar->setRange(0, 0);
    bar->setPageStep(10);
    bar->setValue(0);
  } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
    group->setTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    label->setText(text);
  }
}

QWidget* MakeScrollBarWidget(HWND control, Qt::Orientation orientation, QWidget* parent) {
  auto* bar = new ScrollBarWidget(orientation, parent);
  BindWidget(*bar, control);
  return bar;
}

}  // namespace pm
