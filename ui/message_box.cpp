#include "ui/message_box.h"

#include <cstdint>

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

std::string NumberText(std::int32_t value, int width) {
  // Widened first, so that the magnitude of the most negative value fits.
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t room = static_cast<std::size_t>(width - (negative ? 1 : 0));
  if (digits.size() > room) digits.erase(0, digits.size() - room);
  return negative ? "-" + digits : digits;
}

void SetItemNumber(HWND dialog, USHORT item, std::int32_t value) {
  WinSetDlgItemText(dialog, item, NumberText(value, 3).c_str());
}
