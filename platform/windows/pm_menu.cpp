// The frame's menu and its accelerators.
//
// The menu bar keeps every item of the menu, so attributes can be found by id
// with or without the submenus. Accelerators are the layer's own key handling,
// not Qt shortcuts: a command that is a menu item first lets the client update
// the item's submenu (WM_INITMENU), exactly as opening the submenu would, and
// is dropped when the item is then disabled.

#include "platform/windows/pm_menu.h"

#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "platform/pm_testing.h"
#include "platform/windows/key_queue.h"
#include "platform/windows/pm_resources.h"

namespace pm {
namespace {

MenuItem* FindItem(Window& bar, USHORT id) {
  for (MenuItem& item : bar.menuItems)
    if (item.id == id) return &item;
  return nullptr;
}

// The menu bar of a menu window (itself, or a submenu's parent).
Window* BarOf(Window& menu) { return menu.kind == Kind::MenuBar ? &menu : Find(menu.parent); }

bool Holds(const Window& menu, const MenuItem& item, bool searchSubmenus) {
  if (item.menu == menu.hwnd) return true;
  if (!searchSubmenus) return false;
  Window* holder = Find(item.menu);
  return holder && holder->parent == menu.hwnd;
}

MRESULT MenuProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The menu's signals become WM_INITMENU for the frame, and the action's
// become the item's command.
void ConnectMenu(HWND frame, HWND submenu, QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, [frame, submenu] {
    WinSendMsg(frame, WM_INITMENU, MPFROMSHORT(IdOf(submenu)), MPFROMHWND(submenu));
  });
}

void ConnectMenuAction(HWND menuBar, USHORT id, QAction* action) {
  QObject::connect(action, &QAction::triggered,
                   [menuBar, id] { IssueMenuCommand(menuBar, id, CMDSRC_MENU, DeliveringTypedKey()); });
}

}  // namespace

HWND CreateMenuBar(Window& frame, const MENUDEF& menu) {
  Window* bar = NewWindow(Kind::MenuBar, frame.hwnd);
  if (!bar) return NULLHANDLE;
  bar->procedure = MenuProc;
  bar->owner = frame.hwnd;
  bar->id = FID_MENU;
  auto* qbar = new QMenuBar(frame.widget);
  bar->widget = qbar;
  HWND barHwnd = bar->hwnd;
  Window* submenu = nullptr;
  for (USHORT i = 0; i < menu.count; ++i) {
    const MENUITEMDEF& def = menu.items[i];
    bar = Find(barHwnd);
    if (def.level == 0 && (def.style & MIS_SUBMENU)) {
      submenu = NewWindow(Kind::Submenu, barHwnd);
      if (!submenu) {
        WinDestroyWindow(barHwnd);
        return NULLHANDLE;
      }
      submenu->procedure = MenuProc;
      submenu->owner = frame.hwnd;
      submenu->id = def.id;
      submenu->menu = new QMenu(QtMenuText(def.text), qbar);
      submenu->widget = submenu->menu;
      qbar->addMenu(submenu->menu);
      ConnectMenu(frame.hwnd, submenu->hwnd, submenu->menu);
      Find(barHwnd)->menuItems.push_back(
          {def.id, def.style, 0, submenu->menu->menuAction(), barHwnd, submenu->hwnd});
    } else if (def.level == 0) {
      submenu = nullptr;
      QAction* action = qbar->addAction(QtMenuText(def.text));
      ConnectMenuAction(barHwnd, def.id, action);
      bar->menuItems.push_back({def.id, def.style, 0, action, barHwnd, NULLHANDLE});
    } else if (submenu) {
      QAction* action = submenu->menu->addAction(QtMenuText(def.text));
      ConnectMenuAction(barHwnd, def.id, action);
      bar->menuItems.push_back({def.id, def.style, 0, action, submenu->hwnd, NULLHANDLE});
    }
  }
  return barHwnd;
}

namespace {

bool IssueCommand(HWND to, USHORT msg, USHORT id, USHORT source, bool send) {
  if (!send) return WinPostMsg(to, msg, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
  WinSendMsg(to, msg, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
  return true;
}

}  // namespace

bool IssueMenuCommand(HWND menuBar, USHORT id, USHORT source, bool send) {
  Window* bar = Find(menuBar);
  MenuItem* item = bar ? FindItem(*bar, id) : nullptr;
  if (!item || (item->attributes & MIA_DISABLED)) return false;
  USHORT msg = item->style & MIS_SYSCOMMAND ? WM_SYSCOMMAND : WM_COMMAND;
  return IssueCommand(bar->owner, msg, id, source, send);
}

namespace {

// The procedure of the menu bar and its submenus.
MRESULT MenuProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w || (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR)) return nullptr;
  Window& menu = *w;
  Window* bar = BarOf(menu);
  MenuItem* item = bar ? FindItem(*bar, SHORT1FROMMP(mp1)) : nullptr;
  if (!item || !Holds(menu, *item, SHORT2FROMMP(mp1) != 0)) return nullptr;
  USHORT mask = SHORT1FROMMP(mp2);
  if (msg == MM_QUERYITEMATTR) return MRFROMSHORT(item->attributes & mask);
  item->attributes = USHORT((item->attributes & ~mask) | (SHORT2FROMMP(mp2) & mask));
  item->action->setEnabled(!(item->attributes & MIA_DISABLED));
  return MRFROMLONG(TRUE);
}

// Where the pointer rested when the keyboard last moved the bar's highlight.
constexpr char KEYBOARD_POINTER[] = "quilbyKeyboardPointer";

// Over the bar, the highlight is the mouse's once the pointer has moved since
// the keyboard set it. Resting there is not enough: Qt tells the bar the
// pointer has entered it whenever a submenu closes above it (Right from the
// last submenu to an item without one), though the pointer has not moved.
bool MouseHighlights(const QMenuBar& bar) {
  if (!bar.underMouse()) return false;
  const QVariant rested = bar.property(KEYBOARD_POINTER);
  return !rested.isValid() || rested.toPoint() != QCursor::pos();
}

}  // namespace

void HighlightByKeyboard(QMenuBar& bar, QAction* item) {
  bar.setProperty(KEYBOARD_POINTER, QCursor::pos());
  bar.setActiveAction(item);
}

bool MenuBarKey(QWidget& frame, int key, Qt::KeyboardModifiers modifiers) {
  auto* bar = frame.findChild<QMenuBar*>();
  QAction* item = bar ? bar->activeAction() : nullptr;
  if (!item || item->menu() || MouseHighlights(*bar) || (modifiers & ~Qt::KeypadModifier)) return false;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    bar->setActiveAction(nullptr);
    item->trigger();  // a disabled item issues nothing (IssueMenuCommand)
    return true;
  }
  if (key == Qt::Key_Escape) {
    bar->setActiveAction(nullptr);
    return true;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  // The neighbour, round the ends, opened as a click on it would open it.
  const QList<QAction*> items = bar->actions();
  const qsizetype count = items.size();
  const qsizetype step = key == Qt::Key_Right ? 1 : count - 1;
  HighlightByKeyboard(*bar, items[(items.indexOf(item) + step) % count]);
  return true;
}

bool MenuBarMnemonic(QWidget& frame, int key) {
  auto* bar = frame.findChild<QMenuBar*>();
  if (!bar) return false;
  const QKeySequence typed(Qt::AltModifier | Qt::Key(key));
  for (QAction* item : bar->actions()) {
    if (!item->isEnabled() || QKeySequence::mnemonic(item->text()) != typed) continue;
    QMenu* menu = item->menu();
    if (!menu) {
      item->trigger();
      return true;
    }
    HighlightByKeyboard(*bar, item);
    for (QAction* first : menu->actions())
      if (first->isEnabled() && !first->isSeparator()) {
        menu->setActiveAction(first);
        break;
      }
    return true;
  }
  return false;
}

BOOL PressAccelerator(Window& frame, USHORT flags, char key, bool send) {
  if (!frame.accelerators || key < 'A' || key > 'Z') return FALSE;
  const ACCELTABLEDEF& table = *frame.accelerators;
  for (USHORT i = 0; i < table.count; ++i) {
    const ACCELDEF& entry = table.entries[i];
    USHORT entryKey = entry.key >= 'a' && entry.key <= 'z' ? USHORT(entry.key - 'a' + 'A') : entry.key;
    if (!(entry.flags & AF_CHAR) || entryKey != USHORT(key) ||
        (entry.flags & (AF_CONTROL | AF_SHIFT)) != (flags & (AF_CONTROL | AF_SHIFT)))
      continue;
    HWND frameHwnd = frame.hwnd;
    HWND barHwnd = WinWindowFromID(frameHwnd, FID_MENU);
    Window* bar = Find(barHwnd);
    MenuItem* item = bar ? FindItem(*bar, entry.command) : nullptr;
    if (!item) {
      USHORT msg = entry.flags & AF_SYSCOMMAND ? WM_SYSCOMMAND : WM_COMMAND;
      return IssueCommand(frameHwnd, msg, entry.command, CMDSRC_ACCELERATOR, send);
    }
    Window* holder = Find(item->menu);
    WinSendMsg(frameHwnd, WM_INITMENU, MPFROMSHORT(holder->id), MPFROMHWND(holder->hwnd));
    return IssueMenuCommand(barHwnd, entry.command, CMDSRC_ACCELERATOR, send);
  }
  return FALSE;
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Test seams

BOOL PmChooseMenuItem(HWND hwndMenu, USHORT id) {
  Window* menu = Find(hwndMenu);
  Window* bar = menu && (menu->kind == Kind::MenuBar || menu->kind == Kind::Submenu) ? BarOf(*menu) : nullptr;
  MenuItem* item = bar ? FindItem(*bar, id) : nullptr;
  if (!item || item->submenu || !Holds(*menu, *item, true) || (item->attributes & MIA_DISABLED)) return FALSE;
  item->action->trigger();
  return TRUE;
}

BOOL PmOpenSubmenu(HWND frame, USHORT id) {
  Window* submenu = Find(WinWindowFromID(WinWindowFromID(frame, FID_MENU), id));
  if (!submenu || !submenu->menu) return FALSE;
  QMenu* menu = submenu->menu;
  menu->popup(menu->parentWidget()->mapToGlobal(QPoint(0, 0)));
  menu->hide();
  return TRUE;
}

BOOL PmPressAccelerator(HWND frame, USHORT flags, char key) {
  Window* w = Find(frame);
  return w && w->kind == Kind::Frame ? PressAccelerator(*w, flags, key) : FALSE;
}
