// What assistive technology learns of the layer's windows: the interfaces of
// the layer's own widgets, the names of a dialog's items, and the notices of
// a changed text, told at most four times a second.
//
// Qt asks the factory for an interface once for each widget and keeps it as
// long as the widget lives. A dialog's widgets outlive its windows (they are
// kept for the next opening of the template), so an interface never keeps a
// handle: it asks the widget which window it stands for now (BoundWindow).

#include "platform/pm_access.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <algorithm>

#include "platform/pm_widgets.h"

namespace pm {
namespace {

Window* RecordOf(QWidget* widget) {
  Window* w = Find(BoundWindow(widget));
  return w && w->widget == widget ? w : nullptr;
}

QString Latin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// A button's text without its mnemonic mark.
QString PlainText(const QString& text) {
  QString plain = text;
  plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// ---------------------------------------------------------------- Frame

// A plain top-level widget is a "client" area to Qt; the frame is the
// program's window, named by its title.
class FrameAccessible : public QAccessibleWidget {
 public:
  explicit FrameAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
};

// ---------------------------------------------------------------- Windows of registered classes

class ClientAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ClientAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::Role role() const override {
    const Window* w = RecordOf(widget());
    switch (w ? w->role : PMROLE_NONE) {
      case PMROLE_PICTURE: return QAccessible::Canvas;
      case PMROLE_STATUSLINE: return QAccessible::StatusBar;
      default: return QAccessible::Client;
    }
  }

  QString text(QAccessible::Text t) const override {
    const Window* w = RecordOf(widget());
    if (!w) return QString();
    if (t == QAccessible::Name) return Latin1(w->text);
    if (t == QAccessible::Description) return Latin1(w->description);
    if (t == QAccessible::Value && w->role == PMROLE_STATUSLINE) return Latin1(w->text);
    return QString();
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    const Window* w = RecordOf(widget());
    if (t == QAccessible::TextInterface && w && w->role == PMROLE_STATUSLINE)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text of a status line: read only, nothing selected, no caret.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = text(QAccessible::Name);
    if (end < 0 || end > all.size()) end = all.size();
    return start < 0 || start >= end ? QString() : all.mid(start, end - start);
  }
  int characterCount() const override { return text(QAccessible::Name).size(); }
  // The line is drawn from the window's top left in its font, one character
  // after another.
  QRect characterRect(int offset) const override {
    const QString all = text(QAccessible::Name);
    if (offset < 0 || offset >= all.size()) return QRect();
    const QFontMetrics metrics(widget()->font());
    const int x = metrics.horizontalAdvance(all.left(offset));
    const QRect local(x, 0, metrics.horizontalAdvance(all.at(offset)), metrics.height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QString all = text(QAccessible::Name);
    for (int i = 0; i < all.size(); ++i)
      if (characterRect(i).contains(point)) return i;
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }
};

// ---------------------------------------------------------------- Scroll bars

// A frame's scroll bar, named by its direction, or a dialog's, which picks a
// value and so is a slider. Its value is the position the program set; a
// new one asked for is reported to the owner as a drag of the slider would
// be, and the owner decides.
class ScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ScrollBarAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::Role role() const override {
    const Window* w = RecordOf(widget());
    const Window* parent = w ? Find(w->parent) : nullptr;
    return parent && parent->kind == Kind::Dialog ? QAccessible::Slider : QAccessible::ScrollBar;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return Bar()->orientation() == Qt::Vertical ? QStringLiteral("Vertical") : QStringLiteral("Horizontal");
    if (t == QAccessible::Value) return currentValue().toString();
    return QAccessibleWidget::text(t);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QVariant currentValue() const override {
    const Window* w = RecordOf(widget());
    return w ? int(w->sbPos) : Bar()->value();
  }
  QVariant maximumValue() const override {
    const Window* w = RecordOf(widget());
    return w ? int(w->sbLast) : Bar()->maximum();
  }
  QVariant minimumValue() const override {
    const Window* w = RecordOf(widget());
    return w ? int(w->sbFirst) : Bar()->minimum();
  }
  QVariant minimumStepSize() const override { return Bar()->singleStep(); }
  // A bar of Qt's own (a list's) moves itself.
  void setCurrentValue(const QVariant& value) override {
    const Window* w = RecordOf(widget());
    if (!w) {
      Bar()->setValue(value.toInt());
      return;
    }
    const HWND hwnd = w->hwnd, owner = w->owner;
    const USHORT id = w->id;
    const USHORT msg = Bar()->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const USHORT position = USHORT(std::clamp(value.toInt(), int(w->sbFirst), int(w->sbLast)));
    for (USHORT code : {SB_SLIDERTRACK, SB_SLIDERPOSITION, SB_ENDSCROLL})
      if (Find(hwnd)) WinSendMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(position, code));
  }

 private:
  QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget()); }
};

// ---------------------------------------------------------------- Radio buttons

// The group box whose rectangle holds the widget, among its siblings.
QGroupBox* GroupBoxAround(const QWidget* widget) {
  if (!widget->parentWidget()) return nullptr;
  for (QGroupBox* box : widget->parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
    if (box != widget && box->geometry().contains(widget->geometry())) return box;
  return nullptr;
}

// The layer keeps a radio group itself, so Qt's buttons are not exclusive
// on their own and Qt would call them check boxes. The group box around the
// button labels its group.
class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return PlainText(static_cast<const QAbstractButton*>(widget())->text());
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<const QAbstractButton*>(widget())->isChecked();
    return s;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto all = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label)
      if (QGroupBox* box = GroupBoxAround(widget()))
        if (QAccessibleInterface* group = QAccessible::queryAccessibleInterface(box))
          all.append({group, QAccessible::Label});
    return all;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<QAbstractButton*>(widget())->click();
    else QAccessibleWidget::doAction(name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// ---------------------------------------------------------------- The factory

// Qt asks as soon as a widget tells of a change, which may be while it is
// made, before it is bound to its window: radio buttons and scroll bars are
// answered whether bound or not (an interface asks for the window when it is
// used). Frames and windows of registered classes are the plain widgets
// bound to a window; Qt answers the rest.
QAccessibleInterface* LayerInterface(const QString&, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (qobject_cast<QRadioButton*>(widget)) return new RadioAccessible(widget);
  if (qobject_cast<QScrollBar*>(widget)) return new ScrollBarAccessible(widget);
  if (widget->metaObject() != &QWidget::staticMetaObject || !widget->property("pmWindow").isValid())
    return nullptr;
  if (widget->isWindow()) return new FrameAccessible(widget);
  return new ClientAccessible(widget);
}

// ---------------------------------------------------------------- Notices of a changed text

constexpr qint64 NOTICE_INTERVAL_MS = 250;

// Kept by the widget whose text changes: the first change after a quiet
// quarter second is told at once, and those that follow within it once, at
// its end, with the text and description as they are then.
class TextNotice : public QObject {
 public:
  explicit TextNotice(QWidget* widget) : QObject(widget), widget_(widget) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tell(); });
  }

  void Changed() {
    if (timer_.isActive()) return;
    const qint64 since = told_.isValid() ? told_.elapsed() : NOTICE_INTERVAL_MS;
    if (since >= NOTICE_INTERVAL_MS) Tell();
    else timer_.start(int(NOTICE_INTERVAL_MS - since));
  }

 private:
  void Tell() {
    told_.start();
    const Window* w = RecordOf(widget_);
    if (!w) return;
    const QString text = Latin1(w->text), description = Latin1(w->description);
    if (text != text_) {
      if (w->role == PMROLE_STATUSLINE) {
        QAccessibleTextUpdateEvent update(widget_, 0, text_, text);
        QAccessible::updateAccessibility(&update);
      }
      QAccessibleEvent name(widget_, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&name);
      text_ = text;
    }
    if (description != description_) {
      QAccessibleEvent changed(widget_, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&changed);
      description_ = description;
    }
  }

  QWidget* widget_;
  QTimer timer_;
  QElapsedTimer told_;
  QString text_, description_;
};

// ---------------------------------------------------------------- Dialogs

QString StaticText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return QString();
}

}  // namespace

void StartAccessibility() { QAccessible::installFactory(LayerInterface); }

// The first static text or group box of the template names the dialog. A
// static text (not a group box) labels the controls after it in template
// order, up to the next static item or push button: the first is its buddy,
// whose label Qt relates to it, and each is named by it.
void DescribeDialog(Window& dialog) {
  QString name;
  QLabel* label = nullptr;
  for (Window* item : ChildrenOf(dialog.hwnd)) {
    QWidget* widget = item->widget;
    if (!widget) continue;
    if (item->kind == Kind::Static) {
      if (name.isEmpty()) name = StaticText(widget);
      label = qobject_cast<QLabel*>(widget);
      continue;
    }
    // A button has a text of its own.
    if (qobject_cast<QAbstractButton*>(widget)) label = nullptr;
    if (!label) continue;
    if (!label->buddy()) label->setBuddy(widget);
    widget->setAccessibleName(label->text());
  }
  dialog.widget->setAccessibleName(name);
}

void AccessibleTextChanged(Window& w) {
  if (!w.widget || !QAccessible::isActive()) return;
  // Not findChild: a TextNotice has no meta-object of its own, and Qt's
  // search would take any child (a status line inside the client).
  TextNotice* notice = nullptr;
  for (QObject* child : w.widget->children())
    if (auto* kept = dynamic_cast<TextNotice*>(child)) notice = kept;
  if (!notice) notice = new TextNotice(w.widget);
  notice->Changed();
}

}  // namespace pm

using namespace pm;

BOOL PmSetWindowRole(HWND hwnd, ULONG role) {
  Window* w = Find(hwnd);
  if (!w || w->kind != Kind::Client) return FALSE;
  w->role = role;
  return TRUE;
}

BOOL PmSetWindowDescription(HWND hwnd, PCSZ description) {
  Window* w = Find(hwnd);
  if (!w || w->kind != Kind::Client) return FALSE;
  const std::string text = description ? description : "";
  if (text == w->description) return TRUE;
  w->description = text;
  AccessibleTextChanged(*w);
  return TRUE;
}
