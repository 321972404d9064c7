// Dialogs from templates, their controls, and message boxes.
//
// A template is in dialog units, a quarter of the dialog font's average
// character width across and an eighth of its height up, with the origin at
// the bottom left; the controls are real Qt widgets. A modal dialog or box
// runs the layer's own loop, so posted messages and paints of every window go
// on while it is open.

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pm_internal.h"

namespace pm {
namespace {

PFNDLGHOOK dialogHook = nullptr;
PFNMSGBOXHOOK messageBoxHook = nullptr;

const DLGTEMPLATEDEF* FindTemplate(USHORT id) {
  const RESOURCES* r = Resources();
  for (USHORT i = 0; r && i < r->dialogCount; ++i)
    if (r->dialogs[i].id == id && r->dialogs[i].count > 0) return &r->dialogs[i];
  return nullptr;
}

Kind KindOf(const DLGITEMDEF& item) {
  switch (item.cls) {
    case WC_BUTTON:
      return Kind::Button;
    case WC_LISTBOX:
      return Kind::ListBox;
    case WC_ENTRYFIELD:
      return Kind::EntryField;
    case WC_SCROLLBAR:
      return Kind::ScrollBar;
    default:
      return Kind::Static;
  }
}

int Pels(double units, double unit) { return int(std::lround(units * unit)); }

QWidget* OwnerWidget(HWND owner) {
  Window* w = Find(owner);
  return w && w->widget ? w->widget->window() : nullptr;
}

void SetCheck(Window& control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(control.widget);
  if (!button || !button->isCheckable()) return;
  // An exclusive group refuses to uncheck its checked button.
  if (!checked && control.radioGroup) control.radioGroup->setExclusive(false);
  button->setChecked(checked);
  if (!checked && control.radioGroup) control.radioGroup->setExclusive(true);
}

MRESULT ListBoxProc(Window& control, QListWidget& list, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_INSERTITEM: {
      USHORT index = SHORT1FROMMP(mp1);
      int row = index == LIT_END || index > list.count() ? list.count() : index;
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      list.insertItem(row, QString::fromLatin1(text ? text : ""));
      return MRFROMSHORT(USHORT(row));
    }
    case LM_QUERYITEMCOUNT:
      return MRFROMSHORT(USHORT(list.count()));
    case LM_SELECTITEM: {
      int row = SHORT1FROMMP(mp1);
      if (row >= list.count()) return MRFROMLONG(FALSE);
      if (LONGFROMMP(mp2))
        list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      else
        list.clearSelection();
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION: {
      QList<QListWidgetItem*> selected = list.selectedItems();
      return MRFROMSHORT(selected.isEmpty() ? LIT_NONE : USHORT(list.row(selected.first())));
    }
    case LM_QUERYITEMTEXT: {
      QListWidgetItem* item = list.item(SHORT1FROMMP(mp1));
      USHORT size = SHORT2FROMMP(mp1);
      auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
      if (!item || !buffer || size == 0) return nullptr;
      QByteArray text = item->text().toLatin1();
      size_t n = std::min(size_t(text.size()), size_t(size - 1));
      std::memcpy(buffer, text.constData(), n);
      buffer[n] = '\0';
      return MRFROMSHORT(USHORT(n));
    }
    default:
      (void)control;
      return nullptr;
  }
}

MRESULT ScrollBarProc(Window& control, QScrollBar& bar, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case SBM_SETSCROLLBAR:
      control.sbFirst = SHORT(SHORT1FROMMP(mp2));
      control.sbLast = std::max(control.sbFirst, SHORT(SHORT2FROMMP(mp2)));
      bar.setRange(control.sbFirst, control.sbLast);
      [[fallthrough]];
    case SBM_SETPOS:
      control.sbPos = std::clamp(SHORT(SHORT1FROMMP(mp1)), control.sbFirst, control.sbLast);
      // While the user drags the slider it stays under the mouse, however the
      // owner answers the tracking reports; the position told meanwhile is
      // shown when it is let go, after SB_SLIDERPOSITION.
      if (bar.isSliderDown()) return MRFROMLONG(TRUE);
      bar.setValue(control.sbPos);
      bar.setSliderPosition(control.sbPos);
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS:
      return MRFROMSHORT(USHORT(control.sbPos));
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(USHORT(control.sbFirst), USHORT(control.sbLast));
    default:
      return nullptr;
  }
}

// The focus goes to the first control that Tab reaches, as the dialog opens.
void FocusFirst(Window& dialog) {
  if (Window* first = Find(dialog.focusFirst)) first->widget->setFocus(Qt::TabFocusReason);
}

// The modal dialogs and boxes whose loops run now, innermost last. When one
// ends, the owner is activated again only if none is left open: brought back
// over a dialog that is still open, it would hide it and take its keys.
std::vector<QPointer<QWidget>> openModals;

// Input that the window system has before a modal window shows was typed
// for the window that had the focus then: it goes there first, the events
// still on their way included (a round trip to the server brings them).
// Once the modal window shows, Qt drops every key and click meant for the
// windows it blocks, and a Ctrl+Q typed right after Ctrl+I would be lost.
void DeliverTypedAhead() {
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BeginModal(QWidget* widget) { openModals.push_back(widget); }

void EndModal(QWidget* widget, HWND owner) {
  std::erase_if(openModals,
                [widget](const QPointer<QWidget>& open) { return open.isNull() || open == widget; });
  if (openModals.empty()) {
    ActivateTopLevel(owner);
  } else {
    BringToFront(openModals.back());
  }
}

}  // namespace

// ---------------------------------------------------------------- Keyboard

// A group runs from an item with WS_GROUP (or the first item) up to the next
// item with WS_GROUP; the dialog's items are its children in template order.

namespace {

std::vector<Window*> DialogItems(HWND dialog) {
  std::vector<Window*> items;
  for (Window* w : ChildrenOf(dialog))
    if (w->widget) items.push_back(w);
  return items;
}

// The index of the item with the focus, or items.size().
size_t FocusIndex(const Window& dialog, const std::vector<Window*>& items) {
  QWidget* focus = dialog.widget->focusWidget();
  size_t at = 0;
  while (at < items.size() && items[at]->widget != focus) ++at;
  return at;
}

bool CanFocus(const Window& dialog, const Window& item) {
  QWidget* w = item.widget;
  return w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(dialog.widget) && w->isEnabled();
}

size_t GroupStart(const std::vector<Window*>& items, size_t at) {
  while (at > 0 && !(items[at]->style & WS_GROUP)) --at;
  return at;
}

size_t GroupEnd(const std::vector<Window*>& items, size_t at) {
  ++at;
  while (at < items.size() && !(items[at]->style & WS_GROUP)) ++at;
  return at;
}

}  // namespace

bool MoveFocusInGroup(HWND dialog, bool forward) {
  Window* d = Find(dialog);
  if (!d || !d->widget) return false;
  const std::vector<Window*> items = DialogItems(dialog);
  const size_t at = FocusIndex(*d, items);
  if (at == items.size()) return false;
  const size_t first = GroupStart(items, at);
  const size_t size = GroupEnd(items, at) - first;
  for (size_t step = 1; step < size; ++step) {
    const size_t k = first + (at - first + (forward ? step : size - step)) % size;
    if (!CanFocus(*d, *items[k])) continue;
    items[k]->widget->setFocus(Qt::OtherFocusReason);
    if (auto* radio = qobject_cast<QRadioButton*>(items[k]->widget);
        radio && (items[k]->style & 0xF) == BS_AUTORADIOBUTTON)
      radio->click();
    return true;
  }
  return false;
}

bool MoveFocusToTabStop(HWND dialog, bool forward) {
  Window* d = Find(dialog);
  if (!d || !d->widget) return false;
  const std::vector<Window*> items = DialogItems(dialog);
  const size_t size = items.size();
  if (size == 0) return false;
  size_t at = FocusIndex(*d, items);
  const bool inItem = at < size;
  if (!inItem) at = forward ? size - 1 : 0;
  auto isRadio = [&](size_t k) { return qobject_cast<QRadioButton*>(items[k]->widget) != nullptr; };
  const size_t fromGroup = inItem ? GroupStart(items, at) : size;
  for (size_t step = 1; step <= size; ++step) {
    const size_t k = (at + (forward ? step : size - step)) % size;
    if (!CanFocus(*d, *items[k])) continue;
    // A group of radio buttons is one stop, with or without WS_TABSTOP, and
    // the focus leaves the group it is in.
    if (isRadio(k) ? GroupStart(items, k) == fromGroup : !(items[k]->style & WS_TABSTOP)) continue;
    Window* target = items[k];
    if (isRadio(k)) {
      // Its checked button, else its first.
      target = nullptr;
      for (size_t g = GroupStart(items, k); g < GroupEnd(items, k); ++g) {
        if (!isRadio(g) || !CanFocus(*d, *items[g])) continue;
        if (!target || static_cast<QRadioButton*>(items[g]->widget)->isChecked()) target = items[g];
        if (static_cast<QRadioButton*>(items[g]->widget)->isChecked()) break;
      }
    }
    target->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- Controls

MRESULT ControlProc(Window& control, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (auto* list = qobject_cast<QListWidget*>(control.widget)) return ListBoxProc(control, *list, msg, mp1, mp2);
  if (auto* bar = qobject_cast<QScrollBar*>(control.widget)) return ScrollBarProc(control, *bar, msg, mp1, mp2);
  auto* button = qobject_cast<QAbstractButton*>(control.widget);
  if (!button) return nullptr;
  switch (msg) {
    case BM_SETCHECK:
      SetCheck(control, SHORT1FROMMP(mp1) != 0);
      return nullptr;
    case BM_QUERYCHECK:
      return MRFROMSHORT(button->isChecked() ? 1 : 0);
    case BM_CLICK:
      button->click();
      return nullptr;
    default:
      return nullptr;
  }
}

void SetControlText(Window& control, PCSZ text) {
  QString s = QString::fromLatin1(text ? text : "");
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget))
    edit->setText(s);
  else if (auto* label = qobject_cast<QLabel*>(control.widget))
    label->setText(s);
  else if (auto* group = qobject_cast<QGroupBox*>(control.widget))
    group->setTitle(s);
  else if (auto* button = qobject_cast<QAbstractButton*>(control.widget))
    button->setText(QtMenuText(text));
}

std::string ControlText(const Window& control) {
  QString s;
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget))
    s = edit->text();
  else if (auto* label = qobject_cast<QLabel*>(control.widget))
    s = label->text();
  else if (auto* group = qobject_cast<QGroupBox*>(control.widget))
    s = group->title();
  else
    return control.text;
  return s.toLatin1().toStdString();
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Dialogs

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP procedure, HMODULE, USHORT id, PVOID createParams) {
  const DLGTEMPLATEDEF* tmpl = OnWindowThread() ? FindTemplate(id) : nullptr;
  if (!tmpl) return NULLHANDLE;
  const DLGITEMDEF& frameDef = tmpl->items[0];
  Window* d = NewWindow(Kind::Dialog, parent);
  if (!d) return NULLHANDLE;
  HWND hwnd = d->hwnd;
  d->procedure = procedure;
  d->owner = owner;
  d->id = frameDef.id;
  d->style = frameDef.style;
  d->templateId = id;
  d->words.assign(sizeof(void*), 0);
  d->widget = MakeDialogWidget(hwnd, OwnerWidget(owner));
  d->text = frameDef.text ? frameDef.text : "";
  d->widget->setWindowTitle(QString::fromLatin1(d->text.c_str()));
  // The average width is measured over the letters: the font's own figure
  // for it is a rounded weighted mean that comes out narrower than its text,
  // and labels sized in dialog units would be cut.
  QFontMetrics metrics(d->widget->font());
  static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  d->cxUnit = metrics.horizontalAdvance(letters) / double(letters.size()) / 4.0;
  d->cyUnit = metrics.height() / 8.0;

  int cx = Pels(frameDef.cx, d->cxUnit), cy = Pels(frameDef.cy, d->cyUnit);
  QPoint origin(0, 0);
  int parentHeight = 0;
  if (Window* p = Find(parent); p && p->widget) {
    origin = p->widget->mapToGlobal(QPoint(0, 0));
    parentHeight = p->widget->height();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->geometry().topLeft();
    parentHeight = screen->geometry().height();
  }
  d->widget->setFixedSize(cx, cy);
  d->widget->move(origin.x() + Pels(frameDef.x, d->cxUnit), origin.y() + parentHeight - Pels(frameDef.y, d->cyUnit) - cy);

  QButtonGroup* group = nullptr;
  QWidget* previousTab = nullptr;
  for (USHORT i = 1; i < tmpl->count; ++i) {
    const DLGITEMDEF& item = tmpl->items[i];
    Window* c = NewWindow(KindOf(item), hwnd);
    if (!c) {  // the table is full: a dialog without all its items cannot work
      WinDestroyWindow(hwnd);
      return NULLHANDLE;
    }
    c->owner = hwnd;
    c->id = item.id;
    c->style = item.style;
    c->text = item.text ? item.text : "";
    c->widget = MakeControlWidget(c->hwnd, item, d->widget);
    // Edges are rounded, not sizes, so neighbours that meet in units meet in pels.
    int left = Pels(item.x, d->cxUnit), right = Pels(item.x + item.cx, d->cxUnit);
    int bottom = Pels(item.y, d->cyUnit), top = Pels(item.y + item.cy, d->cyUnit);
    c->widget->setGeometry(left, cy - top, right - left, top - bottom);
    c->widget->setVisible(item.style & WS_VISIBLE);
    c->widget->setEnabled(!(item.style & WS_DISABLED));
    if (item.style & WS_GROUP) group = nullptr;
    if (auto* radio = qobject_cast<QRadioButton*>(c->widget)) {
      if (!group) group = new QButtonGroup(d->widget);
      group->addButton(radio);
      c->radioGroup = group;
    }
    if (item.cls == WC_STATIC) {
      c->widget->setFocusPolicy(Qt::NoFocus);
    } else if (item.style & WS_TABSTOP) {
      c->widget->setFocusPolicy(Qt::StrongFocus);
      if (previousTab) QWidget::setTabOrder(previousTab, c->widget);
      previousTab = c->widget;
      if (!d->focusFirst) d->focusFirst = c->hwnd;
    } else {
      c->widget->setFocusPolicy(Qt::ClickFocus);
    }
  }
  if (!WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(d->focusFirst), createParams))
    if ((d = Find(hwnd))) FocusFirst(*d);
  return Find(hwnd) ? hwnd : NULLHANDLE;
}

ULONG WinProcessDlg(HWND dialog) {
  DeliverTypedAhead();
  Window* d = Find(dialog);
  if (!d || d->kind != Kind::Dialog) return 0;
  HWND owner = d->owner;
  QPointer<QWidget> widget = d->widget;
  if (!d->dismissed) {
    d->widget->setWindowModality(Qt::ApplicationModal);
    if (d->text.empty()) ClearWindowName(d->widget);
    FitOnScreen(*d->widget);
    d->widget->show();
    BringToFront(d->widget);
    BeginModal(widget);
    if (dialogHook) dialogHook(dialog, d->templateId);
    ModalLoop([dialog] {
      Window* w = Find(dialog);
      return !w || w->dismissed;
    });
  }
  ULONG result = 0;
  if ((d = Find(dialog))) {
    if (d->dismissed) result = d->result;
    d->widget->hide();
  }
  EndModal(widget, owner);
  return result;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP procedure, HMODULE resources, USHORT id, PVOID createParams) {
  HWND dialog = WinLoadDlg(parent, owner, procedure, resources, id, createParams);
  if (!dialog) return 0;
  ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result) {
  Window* d = Find(dialog);
  if (!d || d->kind != Kind::Dialog) return FALSE;
  d->dismissed = true;
  d->result = result;
  d->widget->hide();
  return TRUE;
}

MRESULT WinDefDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(dialog, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    default:
      return WinDefWindowProc(dialog, msg, mp1, mp2);
  }
}

MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(WinWindowFromID(dialog, id), msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND dialog, USHORT id, PCSZ text) { return WinSetWindowText(WinWindowFromID(dialog, id), text); }

LONG WinQueryDlgItemText(HWND dialog, USHORT id, LONG size, PSZ buffer) {
  return WinQueryWindowText(WinWindowFromID(dialog, id), size, buffer);
}

BOOL WinMapDlgPoints(HWND dialog, PPOINTL points, ULONG count, BOOL toPels) {
  Window* d = Find(dialog);
  if (!d || d->kind != Kind::Dialog || !points) return FALSE;
  for (ULONG i = 0; i < count; ++i) {
    if (toPels) {
      points[i] = POINTL{Pels(points[i].x, d->cxUnit), Pels(points[i].y, d->cyUnit)};
    } else {
      points[i] = POINTL{LONG(std::lround(points[i].x / d->cxUnit)), LONG(std::lround(points[i].y / d->cyUnit))};
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------- Message boxes

USHORT WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) {
  if (messageBoxHook) return messageBoxHook(owner, text, caption, id, style);
  if (!OnWindowThread()) return MBID_ERROR;
  DeliverTypedAhead();
  std::unique_ptr<QMessageBox> box(MakeMessageBox(QString::fromLatin1(text ? text : ""), OwnerWidget(owner)));
  box->setWindowTitle(QString::fromLatin1(caption ? caption : ""));
  if (box->windowTitle().isEmpty()) ClearWindowName(box.get());
  bool done = false;
  QObject::connect(box.get(), &QMessageBox::finished, [&done] { done = true; });
  box->show();
  BringToFront(box.get());
  BeginModal(box.get());
  ModalLoop([&done] { return done; });
  box->hide();
  EndModal(box.get(), owner);
  return MBID_OK;
}

// ---------------------------------------------------------------- Test seams

void PmSetDialogHook(PFNDLGHOOK hook) { dialogHook = hook; }

void PmSetMessageBoxHook(PFNMSGBOXHOOK recorder) { messageBoxHook = recorder; }
