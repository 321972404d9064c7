#pragma once
// The message box, the modal dialogs and the number text that several windows
// share.

#include <cstdint>
#include <string>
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

// The decimal text of value, at most width characters long: no leading zeros,
// no padding, a leading "-" for a negative value; a number too wide for the
// field keeps only its last digits, behind its sign ("23456" for 123456 in 5).
std::string NumberText(std::int32_t value, int width);

// Writes NumberText(value, 3) as the text of the dialog item.
void SetItemNumber(HWND dialog, USHORT item, std::int32_t value);
