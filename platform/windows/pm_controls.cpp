// The controls of a dialog: their messages (BM_, LM_, SBM_) and their text.
//
// Each control is a real Qt widget (made in control_widgets.cpp). The record keeps
// a scroll bar's range and position as the program set them, which the
// slider leaves while the user holds it, and a radio button's group.

#include "platform/windows/pm_controls.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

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
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(USHORT(list.count()));
    case LM_SELECTITEM: {
      int row = SHORT1FROMMP(mp1);
      if (row >= list.count()) return MRFROMLONG(FALSE);
      if (LONGFROMMP(mp2)) list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      else list.clearSelection();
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
    default: (void)control; return nullptr;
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
    case SBM_QUERYPOS: return MRFROMSHORT(USHORT(control.sbPos));
    case SBM_QUERYRANGE: return MRFROM2SHORT(USHORT(control.sbFirst), USHORT(control.sbLast));
    default: return nullptr;
  }
}

}  // namespace

MRESULT ControlProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Window& control = *w;
  if (auto* list = qobject_cast<QListWidget*>(control.widget))
    return ListBoxProc(control, *list, msg, mp1, mp2);
  if (auto* bar = qobject_cast<QScrollBar*>(control.widget))
    return ScrollBarProc(control, *bar, msg, mp1, mp2);
  auto* button = qobject_cast<QAbstractButton*>(control.widget);
  if (!button) return nullptr;
  switch (msg) {
    case BM_SETCHECK: SetCheck(control, SHORT1FROMMP(mp1) != 0); return nullptr;
    case BM_QUERYCHECK: return MRFROMSHORT(button->isChecked() ? 1 : 0);
    case BM_CLICK: button->click(); return nullptr;
    default: return nullptr;
  }
}

void SetControlText(Window& control, PCSZ text) {
  QString s = QString::fromLatin1(text ? text : "");
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) edit->setText(s);
  else if (auto* label = qobject_cast<QLabel*>(control.widget)) label->setText(s);
  else if (auto* group = qobject_cast<QGroupBox*>(control.widget)) group->setTitle(s);
  else if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) button->setText(QtMenuText(text));
}

std::string ControlText(const Window& control) {
  QString s;
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) s = edit->text();
  else if (auto* label = qobject_cast<QLabel*>(control.widget)) s = label->text();
  else if (auto* group = qobject_cast<QGroupBox*>(control.widget)) s = group->title();
  else return control.text;
  return s.toLatin1().toStdString();
}

}  // namespace pm
