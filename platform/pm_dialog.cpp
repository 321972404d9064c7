// Dialogs from templates, and what every modal window of the layer shares.
//
// A template is in dialog units, a quarter of the dialog font's average
// character width across and an eighth of its height up, with the origin at
// the bottom left; the controls are real Qt widgets. A modal dialog or box
// runs the layer's own loop, so posted messages and paints of every window go
// on while it is open.
//
// A dialog's widgets, its native window among them, outlive its windows: when
// a dialog made from a template is destroyed, its widgets are put back as the
// template makes them and kept, one set a template, for the next opening of
// that template by the same owner, which gives them the new windows' handles.
// Made afresh, they cost Qt most of what an opening costs.

#include "platform/pm_dialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/pm_access.h"
#include "platform/pm_queue.h"
#include "platform/pm_table.h"
#include "platform/pm_testing.h"
#include "platform/pm_widgets.h"
#include "platform/pm_window.h"

namespace pm {
namespace {

PFNDLGHOOK dialogHook = nullptr;

const DLGTEMPLATEDEF* FindTemplate(USHORT id) {
  const RESOURCES* r = Resources();
  for (USHORT i = 0; r && i < r->dialogCount; ++i)
    if (r->dialogs[i].id == id && r->dialogs[i].count > 0) return &r->dialogs[i];
  return nullptr;
}

Kind KindOf(const DLGITEMDEF& item) {
  switch (item.cls) {
    case WC_BUTTON: return Kind::Button;
    case WC_LISTBOX: return Kind::ListBox;
    case WC_ENTRYFIELD: return Kind::EntryField;
    case WC_SCROLLBAR: return Kind::ScrollBar;
    default: return Kind::Static;
  }
}

int Pels(double units, double unit) { return int(std::lround(units * unit)); }

// The focus goes to the first control that Tab reaches, as the dialog opens.
void FocusFirst(Window& dialog) {
  if (Window* first = Find(dialog.focusFirst)) first->widget->setFocus(Qt::TabFocusReason);
}

// The modal dialogs and boxes whose loops run now, innermost last. When one
// ends, the owner is activated again only if none is left open: brought back
// over a dialog that is still open, it would hide it and take its keys. The
// modality is the layer's own (GuardModal): Qt's would drop the keys that
// the window system sends the owner after the modal window shows and before
// the window manager has given it the focus.
std::vector<QPointer<QWidget>> openModals;

// The kept widgets of a destroyed dialog: the dialog's, and its items' in
// template order. Kept as children of their owner's window, they go with it.
struct KeptDialog {
  USHORT templateId = 0;
  QPointer<QWidget> widget;
  std::vector<QWidget*> items;
};
std::vector<KeptDialog> keptDialogs;

// The kept widgets of the template for this owner's window, taken from the
// keeping; none (a null widget) when there are none, or they are in use by
// a dialog opened before and still open.
KeptDialog TakeKept(USHORT id, QWidget* owner) {
  std::erase_if(keptDialogs, [](const KeptDialog& kept) { return kept.widget.isNull(); });
  for (auto kept = keptDialogs.begin(); kept != keptDialogs.end(); ++kept) {
    if (kept->templateId != id || kept->widget->parentWidget() != owner) continue;
    KeptDialog taken = std::move(*kept);
    keptDialogs.erase(kept);
    return taken;
  }
  return {};
}

}  // namespace

// A dialog's widgets are kept only when they are exactly what its template
// made: hidden, with no window of the program's own among them.
void KeepDialogWidgets(Window& dialog) {
  const DLGTEMPLATEDEF* tmpl = FindTemplate(dialog.templateId);
  QWidget* widget = dialog.widget;
  if (!tmpl || !widget || widget->isVisible()) return;
  const std::vector<Window*> items = ChildrenOf(dialog.hwnd);
  if (items.size() != size_t(tmpl->count - 1) ||
      widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() != qsizetype(items.size()))
    return;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i]->widget || items[i]->widget->parentWidget() != widget ||
        items[i]->id != tmpl->items[i + 1].id || items[i]->kind != KindOf(tmpl->items[i + 1]))
      return;
  KeptDialog kept{dialog.templateId, widget, {}};
  BindWidget(*widget, NULLHANDLE);
  if (QWidget* focus = widget->focusWidget()) focus->clearFocus();
  for (size_t i = 0; i < items.size(); ++i) {
    QWidget* item = std::exchange(items[i]->widget, nullptr);
    BindWidget(*item, NULLHANDLE);
    ResetControlWidget(*item, tmpl->items[i + 1]);
    kept.items.push_back(item);
  }
  widget->setAttribute(Qt::WA_UnderMouse, false);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setAttribute(Qt::WA_UnderMouse, false);
  dialog.widget = nullptr;
  // One set a template: an older one, kept for another owner or while a
  // second dialog of the template was open, makes room.
  std::erase_if(keptDialogs, [&kept](KeptDialog& other) {
    if (other.templateId != kept.templateId) return false;
    delete other.widget.data();
    return true;
  });
  keptDialogs.push_back(std::move(kept));
}

void DropKeptDialogs() {
  for (KeptDialog& kept : keptDialogs) delete kept.widget.data();
  keptDialogs.clear();
}

// ---------------------------------------------------------------- Modal windows

QWidget* OwnerWidget(HWND owner) {
  Window* w = Find(owner);
  return w && w->widget ? w->widget->window() : nullptr;
}

// Input that the window system has before a modal window shows was typed
// into the window that had the focus then: it is taken from Qt first, the
// events still on their way included (a round trip to the server brings
// them), so that a click typed ahead is still the click it was. A frame's
// keys join the queue and reach the modal window in their turn.
void DeliverTypedAhead() {
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A menu left open would take the input that is the modal window's now: it
// closes, as Qt closes it for a window of its own modality.
void BeginModal(QWidget* widget) {
  for (int open = 0; open < 8; ++open)
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  openModals.push_back(widget);
  GuardModal(true);
  MarkModal(widget);
}

QWidget* InnermostModal() {
  for (auto open = openModals.rbegin(); open != openModals.rend(); ++open)
    if (!open->isNull()) return open->data();
  return nullptr;
}

void EndModal(QWidget* widget, HWND owner) {
  std::erase_if(openModals,
                [widget](const QPointer<QWidget>& open) { return open.isNull() || open == widget; });
  if (openModals.empty()) {
    GuardModal(false);
    ActivateTopLevel(owner);
  } else {
    BringToFront(openModals.back());
  }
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
  KeptDialog kept = TakeKept(id, OwnerWidget(owner));
  if (kept.widget) BindWidget(*kept.widget, hwnd);
  d->widget = kept.widget ? kept.widget.data() : MakeDialogWidget(hwnd, OwnerWidget(owner));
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
  d->widget->move(origin.x() + Pels(frameDef.x, d->cxUnit),
                  origin.y() + parentHeight - Pels(frameDef.y, d->cyUnit) - cy);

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
    if (kept.widget) BindWidget(*kept.items[i - 1], c->hwnd);
    c->widget = kept.widget ? kept.items[i - 1] : MakeControlWidget(c->hwnd, item, d->widget);
    // Edges are rounded, not sizes, so neighbours that meet in units meet in pels.
    int left = Pels(item.x, d->cxUnit), right = Pels(item.x + item.cx, d->cxUnit);
    int bottom = Pels(item.y, d->cyUnit), top = Pels(item.y + item.cy, d->cyUnit);
    c->widget->setGeometry(left, cy - top, right - left, top - bottom);
    c->widget->setVisible(item.style & WS_VISIBLE);
    c->widget->setEnabled(!(item.style & WS_DISABLED));
    if (item.style & WS_GROUP) group = nullptr;
    if (auto* radio = qobject_cast<QRadioButton*>(c->widget)) {
      if (!radio->group()) {  // kept widgets keep their groups
        if (!group) group = new QButtonGroup(d->widget);
        group->addButton(radio);
      }
      c->radioGroup = radio->group();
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
  DescribeDialog(*d);
  if (!WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(d->focusFirst), createParams))
    if ((d = Find(hwnd))) FocusFirst(*d);
  return Find(hwnd) ? hwnd : NULLHANDLE;
}

ULONG WinProcessDlg(HWND dialog) {
  // The control the dialog chose for the focus as it was loaded. Kept
  // widgets keep their native window, and the window system's word that the
  // last opening had been activated can come in only now: Qt then activates
  // the hidden dialog and, the chosen control not being visible, puts the
  // focus on the next one it finds. The choice is given back as it shows.
  Window* loaded = Find(dialog);
  QPointer<QWidget> chosen = loaded && loaded->widget ? loaded->widget->focusWidget() : nullptr;
  DeliverTypedAhead();
  Window* d = Find(dialog);
  if (!d || d->kind != Kind::Dialog) return 0;
  HWND owner = d->owner;
  QPointer<QWidget> widget = d->widget;
  if (!d->dismissed) {
    if (d->text.empty()) ClearWindowName(d->widget);
    FitOnScreen(*d->widget);
    // The control with the focus shows it from the start, as after a Tab:
    // the styles mark the focus only once the keyboard has moved it.
    d->widget->show();
    d->widget->setAttribute(Qt::WA_KeyboardFocusChange);
    if (chosen && chosen->window() == d->widget && d->widget->focusWidget() != chosen)
      chosen->setFocus(Qt::OtherFocusReason);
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
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND: WinDismissDlg(dialog, SHORT1FROMMP(mp1)); return nullptr;
    case WM_CLOSE:
      WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    default: return WinDefWindowProc(dialog, msg, mp1, mp2);
  }
}

MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, USHORT msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(WinWindowFromID(dialog, id), msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND dialog, USHORT id, PCSZ text) {
  return WinSetWindowText(WinWindowFromID(dialog, id), text);
}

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
      points[i] =
          POINTL{LONG(std::lround(points[i].x / d->cxUnit)), LONG(std::lround(points[i].y / d->cyUnit))};
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------- Test seams

void PmSetDialogHook(PFNDLGHOOK hook) { dialogHook = hook; }
