#pragma once
// The program's resources (pm_resources.cpp): the table the program binds
// once (PmSetResources) and the frames, menus, icons, accelerator tables and
// dialogs are made from, found by id; and what a template's data means to
// the layer: the kind of window a dialog item is, and menu text as Qt
// writes it.

#include <QtCore/QString>

#include "platform/pmres.h"
#include "platform/table/pm_table.h"

namespace pm {

// The resource of that id among those the program gave (PmSetResources), or
// null when there is none.
const MENUDEF* FindMenu(USHORT id);
const ICONDEF* FindIcon(USHORT id);
const ACCELTABLEDEF* FindAccelerators(USHORT id);
// A dialog template with at least its dialog's own item.
const DLGTEMPLATEDEF* FindTemplate(USHORT id);

// The kind of window a dialog item of the template makes.
Kind ItemKind(const DLGITEMDEF& item);

// A menu or button text of the resources as Qt writes it: "~" marks the
// mnemonic, where Qt takes "&".
QString QtMenuText(PCSZ text);

}  // namespace pm
