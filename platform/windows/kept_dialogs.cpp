// The kept dialogs: one set of widgets a template, reset and kept as its
// dialog is destroyed, taken again at its next opening (kept_dialogs.h).

#include "platform/windows/kept_dialogs.h"

#include <utility>

#include "platform/windows/control_widgets.h"
#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

std::vector<KeptDialog> keptDialogs;

}  // namespace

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
        items[i]->id != tmpl->items[i + 1].id || items[i]->kind != ItemKind(tmpl->items[i + 1]))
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

}  // namespace pm
