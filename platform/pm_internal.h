#pragma once
// The layer's own records, shared by its source files and by nothing else.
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
// A window of a registered class keeps its pels in a Surface: one image and
// one lock. Presentation spaces (pmgpi.h) draw into the image under that lock
// from any thread and mark it changed; the window thread's refresh timer
// repaints the widgets whose image changed.

#include <QtWidgets/QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pmgpi.h"
#include "platform/pmres.h"

class QButtonGroup;
class QMenu;
class QMessageBox;
class QAction;

namespace pm {

enum class Kind { Frame, Client, MenuBar, Submenu, Dialog, Button, ListBox, EntryField, ScrollBar, Static };

struct Surface {
  std::mutex lock;
  QImage image;   // under lock; never copied, so writes never detach it
  QRect changed;  // under lock: where the screen is behind the image (its coordinates)
};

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
  PFNWP procedure = nullptr;  // class or dialog procedure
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
  std::string text;
  const ACCELTABLEDEF* accelerators = nullptr;
  // Menu bar: every item of the frame's menu, action bar and submenus.
  std::vector<MenuItem> menuItems;
  QMenu* menu = nullptr;  // submenu

  // Dialog
  bool dismissed = false;
  ULONG result = 0;
  USHORT templateId = 0;
  double cxUnit = 1, cyUnit = 1;
  HWND focusFirst = 0;

  // Controls
  QButtonGroup* radioGroup = nullptr;
  SHORT sbPos = 0, sbFirst = 0, sbLast = 0;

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

// The record of hwnd, or null when it names no live window.
Window* Find(HWND hwnd);
// A new record with its handle and parent set; null when the table is full.
Window* NewWindow(Kind kind, HWND parent);
// Drops the record of a destroyed window; its handle names nothing from now.
void ForgetWindow(HWND hwnd);
bool OnWindowThread();
// Every live record, in creation order.
std::vector<Window*> LiveWindows();
// The children of hwnd, in creation order.
std::vector<Window*> ChildrenOf(HWND hwnd);
const RESOURCES* Resources();

// Sends the window its WM_SIZE if its widget's size differs from the last
// one reported, after resizing its surface and keeping its children at their
// places from the bottom left.
void SyncSize(Window& w);
// The Qt geometry of a place given from the bottom left of the parent.
QRect QtRect(const Window& w);
void Invalidate(Window& w, const RECTL* rect);
// The window system shows region (in top's coordinates) of a top-level widget
// again, after it was covered, minimised or never shown: every window of the
// layer's own classes in it gets WM_PAINT for its part, except where a dialog
// with WS_SAVEBITS has just been taken away, whose place is shown from the
// windows' images as they were saved.
void Exposed(QWidget& top, const QRegion& region);
// A dialog with WS_SAVEBITS has been hidden from place (screen coordinates).
void RestoreSavedBits(const QRect& place);
// Activates the top-level window of hwnd again (after a modal box).
void ActivateTopLevel(HWND hwnd);
// Keeps a top-level widget whole on its screen's available area, the window
// manager's decorations included (once it has them): moved in as far as
// needed, and made smaller only when it cannot fit. One that fits stays where
// it is.
void FitOnScreen(QWidget& top);
// Raises and activates a top-level widget (raising only where the platform
// can: offscreen cannot).
void BringToFront(QWidget* top);
// Gives a top-level widget no name at all on the X server (WM_NAME and
// _NET_WM_NAME empty), where Qt would name a window of empty title after the
// program. Call before the widget is shown; elsewhere than on X it does
// nothing.
void ClearWindowName(QWidget* top);

// Modal windows, dialogs and message boxes alike (pm_dialog.cpp). The
// top-level widget of owner's window, which a modal window is given as its
// owner; null when owner names no window with a widget.
QWidget* OwnerWidget(HWND owner);
// Takes the input typed before a modal window shows from Qt, so that none of
// it is dropped as meant for a blocked window; called just before the modal
// window shows.
void DeliverTypedAhead();
// A modal window's loop begins, and ends: then the owner's top-level window
// is activated again when no other modal window is open, else the innermost
// one still open is brought to the front.
void BeginModal(QWidget* widget);
void EndModal(QWidget* widget, HWND owner);
// The modal window whose loop runs innermost now, or null.
QWidget* InnermostModal();

// An arrow key that the dialog's focused control left alone: the focus moves
// to the next (forward) or previous item of the control's group that can
// take it, round from the group's end to its start, and an automatic radio
// button reached so is clicked. False when the group has no other such item.
bool MoveFocusInGroup(HWND dialog, bool forward);

// Tab (forward) or Shift+Tab in the dialog: the focus moves to the next or
// previous item with WS_TABSTOP in template order, round from the last to the
// first. A group of radio buttons is one such stop whether its buttons have
// WS_TABSTOP or not, as in today's toolkits: the focus enters it at its
// checked button, else at its first. False when there is no such item.
bool MoveFocusToTabStop(HWND dialog, bool forward);

// The frame's accelerator rule; also the test seam PmPressAccelerator. The
// command is sent at once when send is set (a typed key whose turn has come),
// else posted. TRUE if a command was issued.
BOOL PressAccelerator(Window& frame, USHORT flags, char key, bool send = false);

// A key typed into a frame, posted to it to wait for its turn behind what
// was posted before; mp1 is the key's number. A message of the layer alone,
// below WM_USER where the system has none.
constexpr USHORT WM_TYPEDKEY = 0x0FFE;
// Delivers the typed key of that number when its WM_TYPEDKEY is taken: to the
// innermost modal window if one is open, else to the frame, as it was typed.
void DeliverTypedKey(Window& frame, ULONG number);
// The frame's menu bar from the menu template.
HWND CreateMenuBar(Window& frame, const MENUDEF& menu);
// Posts the command of menu item id of the frame's menu bar, as the item's
// style asks, unless it is disabled. False if nothing was posted.
bool PostMenuCommand(HWND menuBar, USHORT id, USHORT source);
MRESULT MenuProc(Window& menu, USHORT msg, MPARAM mp1, MPARAM mp2);
// A key pressed in the frame while the keyboard has left the highlight on an
// action-bar item without a submenu (Right from the last submenu): Enter
// chooses the item, Left, Right and Esc move on or leave the bar. True when
// the key was the bar's.
bool MenuBarKey(QWidget& frame, int key, Qt::KeyboardModifiers modifiers);
MRESULT ControlProc(Window& control, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT FrameProc(Window& frame, USHORT msg, MPARAM mp1, MPARAM mp2);
// A control's text, and the menu text of the resources as Qt writes it.
void SetControlText(Window& control, PCSZ text);
std::string ControlText(const Window& control);
QString QtMenuText(PCSZ text);

// One round of the window thread's loop: answers the next posted message or
// WM_PAINT in *msg, or false after handling user input (waiting for it when
// wait is set).
bool NextMessage(QMSG* msg, bool wait);
// Dispatches until done answers true or WM_QUIT comes (which is put back).
template <typename Done>
void ModalLoop(Done done) {
  while (!done()) {
    QMSG msg;
    if (!NextMessage(&msg, true)) continue;
    if (msg.msg == WM_QUIT) {
      WinPostMsg(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
      return;
    }
    WinDispatchMsg(0, &msg);
  }
}

// Presentation spaces: the surfaces' palette and painting.
ULONG ColourRGB(LONG colour);
std::shared_ptr<Surface> NewSurface();
void ResizeSurface(Surface& surface, int cx, int cy);
// Draws the image's pels of region onto the widget, at the same places.
void PaintSurface(Window& w, QWidget& widget, const QRegion& region);
void StartRefreshTimer();
void StopRefreshTimer();
// Counts the screen refreshes: the loop gives a window at most one WM_PAINT
// per refresh.
ULONG RefreshNumber();
// Gives up every presentation space on surface (lentOnly: only those that
// WinBeginPaint lent).
void ReleaseSpacesOf(const Surface* surface, bool lentOnly = false);

// Paints a widget whose paint would make fills tall enough for Qt to spread
// them over its thread pool, a small square (a band) at a time, so that
// every fill is done on the painting thread (pm_bands.cpp says why). The widget's
// paintEvent calls Paint with the event's region unless InBand() is true:
// then it is painting one band, through render, and paints as it would alone.
class BandPainter {
 public:
  bool InBand() const { return inBand_; }
  void Paint(QWidget& widget, const QRegion& region);

 private:
  bool inBand_ = false;
  QImage image_;  // the bands, as render leaves them
};

// The widgets, made in the one file where Qt events become messages.
QWidget* MakeFrameWidget(HWND frame);
QWidget* MakeClientWidget(HWND hwnd, QWidget* parent);
QWidget* MakeDialogWidget(HWND dialog, QWidget* owner);
QWidget* MakeControlWidget(HWND control, const DLGITEMDEF& item, QWidget* parent);
QWidget* MakeScrollBarWidget(HWND control, Qt::Orientation orientation, QWidget* parent);
// An application-modal message box with one OK button and no icon, framed as
// the dialogs are.
QMessageBox* MakeMessageBox(const QString& text, QWidget* owner);
// The one-pel border of a dialog without a title bar.
void DrawDialogBorder(QWidget& dialog);
void ConnectMenu(HWND frame, HWND submenu, QMenu* menu);
void ConnectMenuAction(HWND menuBar, USHORT id, QAction* action);

}  // namespace pm
