// Window classes and windows: the class table, creation and destruction,
// places set and asked, window words, texts, invalid regions and the mouse
// pointer.
//
// A window's procedure is in its record (pm_table.h): a class window's from
// the class table here, the others' from the file that makes them.

#include "platform/windows/pm_window.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/desktop/top_level.h"
#include "platform/graphics/gpi_space.h"
#include "platform/graphics/surface.h"
#include "platform/pm_testing.h"
#include "platform/windows/accessible_names.h"
#include "platform/windows/client_widget.h"
#include "platform/windows/pm_controls.h"
#include "platform/windows/pm_places.h"

namespace pm {
namespace {

// What WinRegisterClass keeps under a class name. NewClassWindow copies these values into the
// window's record, so registering a name again changes only the windows made afterwards. The
// window words start zeroed.
struct WindowClass {
  PFNWP procedure;
  ULONG style;
  USHORT words;
};
std::map<std::string, WindowClass> classes;

constexpr PCSZ PROGRAM_NAME = "QUILBY";

}  // namespace

bool IsClass(PCSZ className) { return className && classes.count(className); }

Window* NewClassWindow(PCSZ className, HWND parent, QWidget* parentWidget) {
  // This test must come before the lookup: operator[] would insert an empty entry for an unknown
  // name, and IsClass would report that name as registered from then on.
  if (!IsClass(className)) return nullptr;
  const WindowClass& cls = classes[className];
  Window* w = NewWindow(Kind::Client, parent);
  if (!w) return nullptr;
  w->procedure = cls.procedure;
  w->classStyle = cls.style;
  w->words.assign(cls.words, 0);
  w->surface = NewSurface();
  w->widget = MakeClientWidget(w->hwnd, parentWidget);
  w->invalid = true;
  w->invalidRect = RECTL{0, 0, 0, 0};
  return w;
}

void ShowTitle(Window& frame) {
  std::string title = PROGRAM_NAME;
  if (!frame.text.empty()) title += " - " + frame.text;
  frame.widget->setWindowTitle(QString::fromLatin1(title.c_str()));
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Classes and windows

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP procedure, ULONG classStyle, USHORT windowWords) {
  if (!className || !procedure || !OnWindowThread()) return FALSE;
  classes[className] = WindowClass{procedure, classStyle, windowWords};
  return TRUE;
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND, USHORT id, PVOID controlData, PVOID) {
  Window* p = Find(parent);
  if (!p || !p->widget) return NULLHANDLE;
  Window* w = NewClassWindow(className, parent, p->widget);
  if (!w) return NULLHANDLE;
  // The window's procedure runs during the message below and may destroy the window, which would
  // leave w dangling. The handle is kept instead, and the record is looked up by it again before
  // each later use.
  HWND hwnd = w->hwnd;
  w->owner = owner;
  w->id = id;
  w->style = style;
  w->text = text ? text : "";
  w->x = x, w->y = y, w->cx = cx, w->cy = cy;
  w->widget->setGeometry(QtRect(*w));
  // A result other than zero from WM_CREATE refuses the window: it is destroyed again and the
  // caller gets NULLHANDLE.
  if (WinSendMsg(hwnd, WM_CREATE, controlData, nullptr)) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  if (!(w = Find(hwnd))) return NULLHANDLE;
  w->created = true;
  SyncSize(*w);
  if ((w = Find(hwnd)) && (style & WS_VISIBLE)) w->widget->show();
  return hwnd;
}

// The procedure of a client or dialog hears WM_DESTROY while its children and widget still exist;
// then the beforeDestroy hook runs, the children go, and the widget and the record go last.
// Procedures and the hook may destroy windows themselves, hence the fresh Find after each of these
// steps.
BOOL WinDestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->kind == Kind::Client || w->kind == Kind::Dialog) WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
  if ((w = Find(hwnd)) && w->beforeDestroy) w->beforeDestroy(*w);
  // Children first, those that procedures make meanwhile included.
  while ((w = Find(hwnd)) && w->firstChild) WinDestroyWindow(w->firstChild->hwnd);
  if (!w) return TRUE;
  if (w->surface) ReleaseSpacesOf(w->surface.get());
  // Deleting a QWidget deletes its child widgets too. The children's records must be gone by now,
  // or their widget pointers would dangle and be deleted a second time.
  delete w->widget;
  ForgetWindow(hwnd);
  return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, USHORT flags) {
  Window* w = Find(hwnd);
  if (!w || !w->widget) return FALSE;
  if (flags & SWP_MOVE) w->x = x, w->y = y;
  if (flags & SWP_SIZE) w->cx = cx, w->cy = cy;
  if (flags & (SWP_MOVE | SWP_SIZE)) {
    if (w->kind == Kind::Frame || w->kind == Kind::Client) w->widget->setGeometry(QtRect(*w));
    if (w->widget->isWindow()) FitOnScreen(*w->widget);
    // The layout is run at once, without waiting for Qt's event loop, so that the SyncSize calls
    // at the end follow the sizes it gives.
    if (QLayout* layout = w->widget->layout()) {
      layout->invalidate();
      layout->activate();
    }
  }
  // A window with showWhenSized set is shown by the first call that leaves it with both a width
  // and a height above 0, even without SWP_SHOW; at 0 by 200 it goes on waiting.
  bool show = (flags & SWP_SHOW) || (w->showWhenSized && w->cx > 0 && w->cy > 0);
  if (show) {
    w->showWhenSized = false;
    w->widget->show();
  }
  if (flags & SWP_HIDE) w->widget->hide();
  if ((flags & SWP_ZORDER) && insertBehind == HWND_TOP) w->widget->raise();
  if ((flags & SWP_ACTIVATE) && w->widget->isWindow()) ActivateTopLevel(hwnd);
  if (Window* client = Find(w->client)) SyncSize(*client);
  if ((w = Find(hwnd))) SyncSize(*w);
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP swp) {
  Window* w = Find(hwnd);
  if (!w || !w->widget || !swp) return FALSE;
  QRect r = w->widget->geometry();
  // Qt measures y down from the parent's top, PM up from the parent's bottom. In a parent 400
  // high, a widget at Qt y 100 and 50 high has its PM y at 400 - 100 - 50 = 250.
  int parentHeight = w->widget->isWindow() ? ParentHeight(*w) : w->widget->parentWidget()->height();
  *swp = SWP{0, r.height(), r.width(), parentHeight - r.y() - r.height(), r.x(), NULLHANDLE, hwnd};
  return TRUE;
}

HWND WinQueryWindow(HWND hwnd, SHORT code, BOOL) {
  Window* w = Find(hwnd);
  if (!w) return NULLHANDLE;
  if (code == QW_PARENT) return w->parent;
  if (code == QW_OWNER) return w->owner;
  return NULLHANDLE;
}

HWND WinWindowFromID(HWND parent, USHORT id) {
  Window* w = ChildWithId(parent, id);
  return w ? w->hwnd : NULLHANDLE;
}

BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
  Window* w = Find(hwnd);
  // The whole pointer must fit in the words the class asked for: with 8-byte pointers and 8 words,
  // index 0 is taken and 1 refused. A negative index is tested first, because the cast to size_t
  // would turn it into a huge number.
  if (!w || index < 0 || size_t(index) + sizeof p > w->words.size()) return FALSE;
  std::memcpy(w->words.data() + index, &p, sizeof p);
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, SHORT index) {
  Window* w = Find(hwnd);
  PVOID p = nullptr;
  if (!w || index < 0 || size_t(index) + sizeof p > w->words.size()) return nullptr;
  std::memcpy(&p, w->words.data() + index, sizeof p);
  return p;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const std::string old = std::exchange(w->text, text ? text : "");
  if (w->kind == Kind::Frame) ShowTitle(*w);
  if (w->kind == Kind::Client && w->text != old) AccessibleTextChanged(*w);
  if (w->kind != Kind::Frame && w->kind != Kind::Client && w->kind != Kind::Dialog) SetControlText(*w, text);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG size, PSZ buffer) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  std::string text = w->kind == Kind::Frame ? w->widget->windowTitle().toStdString()
                     : w->kind == Kind::Client || w->kind == Kind::Dialog ? w->text
                                                                          : ControlText(*w);
  // One byte is held back for the terminator: a size of 5 and the text "Hello" give "Hell" and the
  // result 4.
  size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return LONG(n);
}

// ---------------------------------------------------------------- Assistive technology

BOOL PmSetWindowRole(HWND hwnd, ULONG role) {
  Window* w = Find(hwnd);
  if (!w || w->kind != Kind::Client) return FALSE;
  w->role = role;
  return TRUE;
}

BOOL PmSetWindowDescription(HWND hwnd, PCSZ description) {
  Window* w = Find(hwnd);
  if (!w || w->kind != Kind::Client) return FALSE;
  const std::string text = description ? description : "";
  if (text == w->description) return TRUE;
  w->description = text;
  AccessibleTextChanged(*w);
  return TRUE;
}

// ---------------------------------------------------------------- Invalid regions

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  Invalidate(*w, rect);
  // The children are invalidated with a null rectangle, as a whole, because rect is in this
  // window's coordinates and not in theirs.
  if (includeChildren)
    for (Window* child : ChildrenOf(hwnd)) WinInvalidateRect(child->hwnd, nullptr, TRUE);
  return TRUE;
}

// ---------------------------------------------------------------- Mouse pointers

namespace {
constexpr HPOINTER POINTER_BASE = 0x7000;
HPOINTER currentPointer = POINTER_BASE + SPTR_ARROW;
}  // namespace

HPOINTER WinQueryPointer(HWND desktop) {
  return desktop == HWND_DESKTOP && OnWindowThread() ? currentPointer : 0;
}

HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL) {
  if (desktop != HWND_DESKTOP || (id != SPTR_ARROW && id != SPTR_WAIT)) return NULLHANDLE;
  return POINTER_BASE + id;
}

BOOL WinSetPointer(HWND desktop, HPOINTER pointer) {
  if (desktop != HWND_DESKTOP || !OnWindowThread()) return FALSE;
  // Qt stacks override cursors. A second wait therefore changes the top one instead of pushing
  // another, and the arrow pops until none is left, so that the widgets' own cursors show again.
  if (pointer == POINTER_BASE + SPTR_WAIT) {
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (pointer == POINTER_BASE + SPTR_ARROW) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else {
    return FALSE;
  }
  currentPointer = pointer;
  return TRUE;
}
