// The interfaces of the layer's own widgets for assistive technology, and
// the factory that gives them to Qt.
//
// Qt asks the factory once for each widget and keeps the interface as long
// as the widget lives. A dialog's widgets outlive its windows (they are kept
// for the next opening of the template), so an interface never keeps a
// handle: it asks the widget which window it stands for now (BoundWindow).

#include "platform/windows/accessible_widgets.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <algorithm>

#include "platform/table/pm_table.h"

namespace pm {
namespace {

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
    const Window* w = BoundRecord(widget());
    switch (w ? w->role : PMROLE_NONE) {
      case PMROLE_PICTURE: return QAccessible::Canvas;
      case PMROLE_STATUSLINE: return QAccessible::StatusBar;
      default: return QAccessible::Client;
    }
  }

  QString text(QAccessible::Text t) const override {
    const Window* w = BoundRecord(widget());
    if (!w) return QString();
    if (t == QAccessible::Name) return Latin1(w->text);
    if (t == QAccessible::Description) return Latin1(w->description);
    if (t == QAccessible::Value && w->role == PMROLE_STATUSLINE) return Latin1(w->text);
    return QString();
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    const Window* w = BoundRecord(widget());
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
    const Window* w = BoundRecord(widget());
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
    const Window* w = BoundRecord(widget());
    return w ? int(w->sbPos) : Bar()->value();
  }
  QVariant maximumValue() const override {
    const Window* w = BoundRecord(widget());
    return w ? int(w->sbLast) : Bar()->maximum();
  }
  QVariant minimumValue() const override {
    const Window* w = BoundRecord(widget());
    return w ? int(w->sbFirst) : Bar()->minimum();
  }
  QVariant minimumStepSize() const override { return Bar()->singleStep(); }
  // A bar of Qt's own (a list's) moves itself.
  void setCurrentValue(const QVariant& value) override {
    const Window* w = BoundRecord(widget());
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

}  // namespace

void StartAccessibility() { QAccessible::installFactory(LayerInterface); }

}  // namespace pm
