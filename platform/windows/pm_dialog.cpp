// Dialogs from templates: loaded (WinLoadDlg), run modally (WinProcessDlg,
// by the modal run of pm_modal.h), dismissed, and their items reached.
//
// A template is in dialog units, a quarter of the dialog font's average
// character width across and an eighth of its height up, with the origin at
// the bottom left; the controls are real Qt widgets. A dialog made from a
// template that was opened before takes its kept widgets (kept_dialogs.h).

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>
#include <cmath>

#include "platform/desktop/top_level.h"
#include "platform/pm_testing.h"
#include "platform/windows/accessible_names.h"
#include "platform/windows/control_widgets.h"
#include "platform/windows/dialog_widget.h"
#include "platform/windows/kept_dialogs.h"
#include "platform/windows/pm_controls.h"
#include "platform/windows/pm_modal.h"
#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

PFNDLGHOOK dialogHook = nullptr;

int Pels(double units, double unit) { return int(std::lround(units * unit)); }

// The focus goes to the first control that Tab reaches, as the dialog opens.
void FocusFirst(Window& dialog) {
  if (Window* first = Find(dialog.focusFirst)) first->widget->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------- Loading

// The dialog's own record and widget (its kept one, when there is one).
Window* NewDialog(HWND parent, HWND owner, PFNWP procedure, USHORT id, const DLGITEMDEF& frameDef,
                  KeptDialog& kept) {
  Window* d = NewWindow(Kind::Dialog, parent);
  if (!d) return nullptr;
  d->procedure = procedure;
  d->beforeDestroy = KeepDialogWidgets;
  d->owner = owner;
  d->id = frameDef.id;
  d->style = frameDef.style;
  d->templateId = id;
  d->words.assign(sizeof(void*), 0);
  kept = TakeKept(id, OwnerWidget(owner));
  if (kept.widget) BindWidget(*kept.widget, d->hwnd);
  d->widget = kept.widget ? kept.widget.data() : MakeDialogWidget(d->hwnd, OwnerWidget(owner));
  d->text = frameDef.text ? frameDef.text : "";
  d->widget->setWindowTitle(QString::fromLatin1(d->text.c_str()));
  return d;
}

// The size of the dialog's units in pels, from its font. The average width
// is measured over the letters: the font's own figure for it is a rounded
// weighted mean that comes out narrower than its text, and labels sized in
// dialog units would be cut.
void MeasureUnits(Window& d) {
  QFontMetrics metrics(d.widget->font());
  static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  d.cxUnit = metrics.horizontalAdvance(letters) / double(letters.size()) / 4.0;
  d.cyUnit = metrics.height() / 8.0;
}

// The dialog's size, and its place from the bottom left of its parent (the
// screen for the desktop); answers its height in pels.
int PlaceDialog(Window& d, HWND parent, const DLGITEMDEF& frameDef) {
  const int cx = Pels(frameDef.cx, d.cxUnit), cy = Pels(frameDef.cy, d.cyUnit);
  QPoint origin(0, 0);
  int parentHeight = 0;
  if (Window* p = Find(parent); p && p->widget) {
    origin = p->widget->mapToGlobal(QPoint(0, 0));
    parentHeight = p->widget->height();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->geometry().topLeft();
    parentHeight = screen->geometry().height();
  }
  d.widget->setFixedSize(cx, cy);
  d.widget->move(origin.x() + Pels(frameDef.x, d.cxUnit),
                 origin.y() + parentHeight - Pels(frameDef.y, d.cyUnit) - cy);
  return cy;
}

// One item's record and widget (kept, or made from the template), placed in
// the dialog of height cy. Edges are rounded, not sizes, so neighbours that
// meet in units meet in pels.
Window* NewItem(Window& d, int cy, const DLGITEMDEF& item, QWidget* keptWidget) {
  Window* c = NewWindow(ItemKind(item), d.hwnd);
  if (!c) return nullptr;
  c->procedure = ControlProcedure;
  c->owner = d.hwnd;
  c->id = item.id;
  c->style = item.style;
  c->text = item.text ? item.text : "";
  if (keptWidget) BindWidget(*keptWidget, c->hwnd);
  c->widget = keptWidget ? keptWidget : MakeControlWidget(c->hwnd, item, d.widget);
  const int left = Pels(item.x, d.cxUnit), right = Pels(item.x + item.cx, d.cxUnit);
  const int bottom = Pels(item.y, d.cyUnit), top = Pels(item.y + item.cy, d.cyUnit);
  c->widget->setGeometry(left, cy - top, right - left, top - bottom);
  c->widget->setVisible(item.style & WS_VISIBLE);
  c->widget->setEnabled(!(item.style & WS_DISABLED));
  return c;
}

// What the keyboard does with the items, in template order: radio buttons
// grouped (group is the group open now), tab stops chained (previousTab the
// last one), and the first tab stop taking the focus as the dialog opens.
struct Wiring {
  QButtonGroup* group = nullptr;
  QWidget* previousTab = nullptr;
};

void WireItem(Window& d, Window& c, const DLGITEMDEF& item, Wiring& wiring) {
  if (item.style & WS_GROUP) wiring.group = nullptr;
  if (auto* radio = qobject_cast<QRadioButton*>(c.widget)) {
    if (!radio->group()) {  // kept widgets keep their groups
      if (!wiring.group) wiring.group = new QButtonGroup(d.widget);
      wiring.group->addButton(radio);
    }
    c.radioGroup = radio->group();
  }
  if (item.cls == WC_STATIC) {
    c.widget->setFocusPolicy(Qt::NoFocus);
  } else if (item.style & WS_TABSTOP) {
    c.widget->setFocusPolicy(Qt::StrongFocus);
    if (wiring.previousTab) QWidget::setTabOrder(wiring.previousTab, c.widget);
    wiring.previousTab = c.widget;
    if (!d.focusFirst) d.focusFirst = c.hwnd;
  } else {
    c.widget->setFocusPolicy(Qt::ClickFocus);
  }
}

}  // namespace
}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Dialogs

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP procedure, HMODULE, USHORT id, PVOID createParams) {
  const DLGTEMPLATEDEF* tmpl = OnWindowThread() ? FindTemplate(id) : nullptr;
  if (!tmpl) return NULLHANDLE;
  const DLGITEMDEF& frameDef = tmpl->items[0];
  KeptDialog kept;
  Window* d = NewDialog(parent, owner, procedure, id, frameDef, kept);
  if (!d) return NULLHANDLE;
  const HWND hwnd = d->hwnd;
  MeasureUnits(*d);
  const int cy = PlaceDialog(*d, parent, frameDef);
  Wiring wiring;
  for (USHORT i = 1; i < tmpl->count; ++i) {
    Window* c = NewItem(*d, cy, tmpl->items[i], kept.widget ? kept.items[i - 1] : nullptr);
    if (!c) {  // the table is full: a dialog without all its items cannot work
      WinDestroyWindow(hwnd);
      return NULLHANDLE;
    }
    WireItem(*d, *c, tmpl->items[i], wiring);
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
  const HWND owner = d->owner;
  const QPointer<QWidget> widget = d->widget;
  if (d->dismissed) {  // in WM_INITDLG: it never shows
    const ULONG result = d->result;
    d->widget->hide();
    EndModal(widget, owner);
    return result;
  }
  if (d->text.empty()) ClearWindowName(d->widget);
  FitOnScreen(*d->widget);
  const USHORT templateId = d->templateId;
  auto restoreFocus = [&chosen, &widget] {
    if (chosen && chosen->window() == widget && widget->focusWidget() != chosen)
      chosen->setFocus(Qt::OtherFocusReason);
  };
  auto hook = [dialog, templateId] {
    if (dialogHook) dialogHook(dialog, templateId);
  };
  auto dismissed = [dialog] {
    Window* w = Find(dialog);
    return !w || w->dismissed;
  };
  RunModal(widget, owner, restoreFocus, hook, dismissed);
  d = Find(dialog);
  return d && d->dismissed ? d->result : 0;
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
