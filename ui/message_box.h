#pragma once
// The message box and the modal dialogs that several windows share, and the
// count of those open now.

#include <string_view>

#include "platform/pmwin.h"

// Shows text under caption in an application-modal box with no icon and one OK
// button, owned by owner, and returns when the user has pressed OK. Caption
// and text are cut to 254 characters; the windows go on receiving their posted
// messages while the box is open.
void ShowMessageBox(HWND owner, std::string_view caption, std::string_view text);

// Runs the dialog id of the program's resources as WinDlgBox does (parent the
// desktop, owned by owner, parameters handed to WM_INITDLG) and answers its
// result.
ULONG ShowDialog(HWND owner, PFNWP procedure, USHORT id, PVOID parameters);

// True while one of the program's modal dialogs or message boxes is open.
// Its loop goes on dispatching posted messages, so commands typed ahead of it
// arrive while it is open; those that would open another dialog ask this.
bool ModalOpen();
