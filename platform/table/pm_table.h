#pragma once
// The window table and its records (pm_table.cpp): the layer's one record of
// every live window, shared by the layer's rooms above it and by nothing
// else, and which thread is the window thread.
//
// A window is a record in one table, found by handle. The handle carries the
// record's slot in its low 16 bits and the slot's generation in its high 16
// bits; a slot is reused only with the next generation, so a stale handle
// names nothing and stays harmless. Only the window thread touches the table;
// the one thing other threads ask of it, whether a handle is alive
// (WinPostMsg), is an atomic copy of each slot's live handle. The live records
// are also chained in creation order, so every scan costs the windows alive
// now, not every window ever made.
//
// One record, Window, serves every kind of window; which fields a window uses
// depends on its kind:
// - every kind: handle, parent and owner, id, style, its widget, its place
//   (from the bottom left of the parent, as the system counts) and the size
//   that WM_SIZE last told, its invalid rectangle, and its places in the chain
//   of live records and among its parent's children;
// - Client, a window of a registered class: the class's procedure and style,
//   the window words, and a Surface (graphics/surface.h) that holds its pels;
// - Frame: its client, its title (text), its accelerator table;
// - MenuBar: every item of the frame's menu, action bar and submenus
//   (menuItems); Submenu: the Qt menu it shows (menu);
// - Dialog: the dialog procedure, one pointer of window words, its title, the
//   template it was made from, the size of its dialog units in pels, the item
//   that takes the focus first, and whether it is dismissed with which result;
// - the controls (Button, ListBox, EntryField, ScrollBar, Static): their text
//   where the widget keeps none, the group of a radio button, and a scroll
//   bar's position and range.
// - every kind that a screen reader is told of by the program (a Client): its
//   role (PMROLE_) and description; its name is its text.

#include <QtWidgets/QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/pmgpi.h"
#include "platform/pmres.h"

class QAction;
class QButtonGroup;
class QMenu;

namespace pm {

struct Surface;

enum class Kind { Frame, Client, MenuBar, Submenu, Dialog, Button, ListBox, EntryField, ScrollBar, Static };

// One item of a frame's menu, kept by the menu bar.
struct MenuItem {
  USHORT id;
  USHORT style;
  USHORT attributes;
  QAction* action;
  HWND menu;     // the menu window holding the item
  HWND submenu;  // the submenu it opens, or 0
};

struct Window {
  HWND hwnd = 0;
  Kind kind = Kind::Client;
  HWND parent = 0;
  HWND owner = 0;
  USHORT id = 0;
  ULONG style = 0;
  ULONG classStyle = 0;
  // The window's procedure, set by whoever makes the window: its class's
  // (the class table of pm_window.cpp), the dialog's, or the layer's own for
  // frames, menus and controls. WinSendMsg calls nothing else.
  PFNWP procedure = nullptr;
  std::vector<BYTE> words;
  QWidget* widget = nullptr;  // owned by its Qt parent, or by the record when top-level
  std::shared_ptr<Surface> surface;

  // Place within the parent, origin bottom left; the last size WM_SIZE told.
  LONG x = 0, y = 0, cx = 0, cy = 0;
  LONG reportedCx = 0, reportedCy = 0;

  // Invalid region as a bounding rectangle; paintBegun: WinBeginPaint ran
  // during the current WM_PAINT.
  bool invalid = false;
  RECTL invalidRect{};
  bool paintBegun = false;
  bool showWhenSized = false;
  bool created = false;  // WM_CREATE has returned: WM_SIZE may follow

  // Frame
  HWND client = 0;
  std::string text;  // a frame's or dialog's title, a control's text
  const ACCELTABLEDEF* accelerators = nullptr;
  // Menu bar: every item of the frame's menu, action bar and submenus.
  std::vector<MenuItem> menuItems;
  QMenu* menu = nullptr;  // submenu

  // Dialog
  // Called by WinDestroyWindow after WM_DESTROY, before the children go: the
  // dialog's maker keeps its widgets for the template's next opening.
  void (*beforeDestroy)(Window& w) = nullptr;
  bool dismissed = false;
  ULONG result = 0;
  USHORT templateId = 0;
  double cxUnit = 1, cyUnit = 1;
  HWND focusFirst = 0;

  // Controls
  QButtonGroup* radioGroup = nullptr;
  SHORT sbPos = 0, sbFirst = 0, sbLast = 0;

  // What a screen reader is told of a window of a registered class.
  ULONG role = 0;
  std::string description;

  ULONG refreshes = 0;
  // The screen refresh in which the window last got WM_PAINT from the loop.
  ULONG paintedInRefresh = 0;

  // The chain of live records in creation order, and that of the children of
  // a window that has a record (the table's own).
  Window* older = nullptr;
  Window* newer = nullptr;
  Window* firstChild = nullptr;
  Window* lastChild = nullptr;
  Window* previousSibling = nullptr;
  Window* nextSibling = nullptr;
};

// The slots of the table; a slot is reused for a new window only with the
// next generation of its handles.
constexpr size_t MAX_WINDOWS = 65536;

// The calling thread becomes the window thread (WinInitialize), and the layer
// ends (WinTerminate); LayerStarted answers for any thread whether it runs.
void StartWindowThread();
void EndWindowThread();
bool LayerStarted();
// True on the window thread while the layer runs: only it touches records.
bool OnWindowThread();
// Whether hwnd names a live window; the one question of the table that any
// thread may ask (WinPostMsg).
bool IsLiveHandle(HWND hwnd);

// The record of hwnd, or null when it names no live window.
Window* Find(HWND hwnd);
// A new record with its handle and parent set; null when the table is full.
Window* NewWindow(Kind kind, HWND parent);
// Drops the record of a destroyed window; its handle names nothing from now.
void ForgetWindow(HWND hwnd);

// The first live record; the others follow through newer, in creation order.
Window* OldestLive();
// Every live record, in creation order.
std::vector<Window*> LiveWindows();
// The children of hwnd, in creation order.
std::vector<Window*> ChildrenOf(HWND hwnd);
// The first child of parent with that id, or null (WinWindowFromID).
Window* ChildWithId(HWND parent, USHORT id);
// The owner and the id of hwnd; 0 when it names no window.
HWND OwnerOf(HWND hwnd);
USHORT IdOf(HWND hwnd);

// The window that a widget stands for now, which the widget's events go to.
// A dialog's widgets outlive its windows (windows/kept_dialogs.cpp keeps
// them for the next opening of its template), so they ask at each event
// instead of keeping the handle they were made with; 0 while kept.
void BindWidget(QWidget& widget, HWND hwnd);
HWND BoundWindow(const QObject* widget);
// The record of the window that widget stands for now, if widget is that
// window's own widget; null otherwise.
Window* BoundRecord(const QWidget* widget);

}  // namespace pm
