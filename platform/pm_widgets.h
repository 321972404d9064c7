#pragma once
// The widgets of the layer's windows (pm_events.cpp), made in the one file
// where Qt events and signals become messages, and the typed keys that wait
// in the queue for their turn.

#include <QtCore/QString>
#include <QtCore/Qt>

#include "platform/pm_table.h"

class QMessageBox;

namespace pm {

QWidget* MakeFrameWidget(HWND frame);
QWidget* MakeClientWidget(HWND hwnd, QWidget* parent);
QWidget* MakeDialogWidget(HWND dialog, QWidget* owner);
// The widget of one dialog item, as its template says.
QWidget* MakeControlWidget(HWND control, const DLGITEMDEF& item, QWidget* parent);
// Puts the widget of a dialog item back as MakeControlWidget made it, so that
// it can serve the next opening of the dialog.
void ResetControlWidget(QWidget& widget, const DLGITEMDEF& item);
// The window that a widget of a dialog stands for now, which the widget's
// events go to. A dialog's widgets outlive its windows (pm_dialog.cpp keeps
// them for the next opening of its template), so they ask at each event
// instead of keeping the handle they were made with; 0 while kept.
void BindWidget(QWidget& widget, HWND hwnd);
HWND BoundWindow(const QObject* widget);
// A frame's scroll bar (FID_HORZSCROLL, FID_VERTSCROLL).
QWidget* MakeScrollBarWidget(HWND control, Qt::Orientation orientation, QWidget* parent);
// A message box with one OK button and no icon, framed as the dialogs are;
// modal by the layer (GuardModal), not by Qt.
QMessageBox* MakeMessageBox(const QString& text, QWidget* owner);
// The one-pel border of a dialog without a title bar.
void DrawDialogBorder(QWidget& dialog);
// The menu's signals become WM_INITMENU for the frame, and the action's
// become the item's command.
void ConnectMenu(HWND frame, HWND submenu, QMenu* menu);
void ConnectMenuAction(HWND menuBar, USHORT id, QAction* action);

// On while a modal window of the layer is open (InnermostModal, pm_dialog.h):
// the windows other than the innermost modal one and its own get no pointer
// input (a press brings the modal window to the front) and no window
// manager's close. Every key typed into a frame, its menu bar or its menus,
// and meanwhile every key, the modal window's own too, acts on nothing where
// it was typed but waits in the queue, pressed and released, to reach the
// window that has the keyboard when its turn comes.
void GuardModal(bool on);

// A key typed into a frame, posted to it to wait for its turn behind what
// was posted before; mp1 is the key's number. A message of the layer alone,
// below WM_USER where the system has none.
constexpr USHORT WM_TYPEDKEY = 0x0FFE;
// Delivers the typed key of that number when its WM_TYPEDKEY is taken: to an
// open menu, else to the innermost modal window if one is open, else to the
// frame (or its menu bar while the keyboard is on the bar), as it was typed.
void DeliverTypedKey(Window& frame, ULONG number);

}  // namespace pm
