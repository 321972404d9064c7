// The program's resources, found by id, and their texts as Qt writes them.

#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

// The program's resources, which frames, menus and dialogs are made from.
const RESOURCES* resources = nullptr;

// The entry of that id among count entries, or null.
template <typename Entry>
const Entry* FindById(const Entry* entries, USHORT count, USHORT id) {
  for (USHORT i = 0; i < count; ++i)
    if (entries[i].id == id) return &entries[i];
  return nullptr;
}

}  // namespace

const ICONDEF* FindIcon(USHORT id) {
  return resources ? FindById(resources->icons, resources->iconCount, id) : nullptr;
}

const ACCELTABLEDEF* FindAccelerators(USHORT id) {
  return resources ? FindById(resources->accelTables, resources->accelTableCount, id) : nullptr;
}

const MENUDEF* FindMenu(USHORT id) {
  return resources ? FindById(resources->menus, resources->menuCount, id) : nullptr;
}

const DLGTEMPLATEDEF* FindTemplate(USHORT id) {
  const RESOURCES* r = resources;
  for (USHORT i = 0; r && i < r->dialogCount; ++i)
    if (r->dialogs[i].id == id && r->dialogs[i].count > 0) return &r->dialogs[i];
  return nullptr;
}

Kind ItemKind(const DLGITEMDEF& item) {
  switch (item.cls) {
    case WC_BUTTON: return Kind::Button;
    case WC_LISTBOX: return Kind::ListBox;
    case WC_ENTRYFIELD: return Kind::EntryField;
    case WC_SCROLLBAR: return Kind::ScrollBar;
    default: return Kind::Static;
  }
}

QString QtMenuText(PCSZ text) {
  QString s = QString::fromLatin1(text ? text : "");
  s.replace('&', "&&");
  s.replace('~', '&');
  return s;
}

}  // namespace pm

void PmSetResources(const RESOURCES* table) { pm::resources = table; }
