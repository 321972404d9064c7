// Keys in a dialog: the focus moved among its items by group and by tab stop
// (dialog_keys.h tells what a group is).

#include "platform/windows/dialog_keys.h"

#include <QtWidgets/QRadioButton>
#include <vector>

#include "platform/table/pm_table.h"

namespace pm {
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

}  // namespace pm
