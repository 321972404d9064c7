// The names of a dialog's items, and the notices of a changed text, for
// assistive technology.

#include "platform/windows/accessible_names.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

namespace pm {
namespace {

QString Latin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }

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
    const Window* w = BoundRecord(widget_);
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
