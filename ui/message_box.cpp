#include "ui/message_box.h"

#include <string>

namespace {

// Room for 254 characters and the terminating zero that the platform wants.
constexpr std::size_t MESSAGE_BUFFER = 255;

std::string Terminated(std::string_view text) { return std::string(text.substr(0, MESSAGE_BUFFER - 1)); }

// The program's modal dialogs and boxes open now, nested ones counted each.
int modalOpen = 0;

// Counts one open for as long as it lives, however its loop ends.
struct ModalScope {
  ModalScope() { ++modalOpen; }
  ~ModalScope() { --modalOpen; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace

void ShowMessageBox(HWND owner, std::string_view caption, std::string_view text) {
  const std::string captionBuffer = Terminated(caption);
  const std::string textBuffer = Terminated(text);
  ModalScope open;
  WinMessageBox(HWND_DESKTOP, owner, textBuffer.c_str(), captionBuffer.c_str(), 0,
                MB_OK | MB_NOICON | MB_APPLMODAL);
}

ULONG ShowDialog(HWND owner, PFNWP procedure, USHORT id, PVOID parameters) {
  ModalScope open;
  return WinDlgBox(HWND_DESKTOP, owner, procedure, NULLHANDLE, id, parameters);
}

bool ModalOpen() { return modalOpen > 0; }
