/*
 * Builds a number's decimal text from its lowest digit upwards, then cuts it to the field width.
 */
#include "ui/number_text.h"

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
  // Digits go from the front: -12345 at width 5 has room for four and becomes "-2345".
  if (digits.size() > room) digits.erase(0, digits.size() - room);
  return negative ? "-" + digits : digits;
}

void SetItemNumber(HWND dialog, USHORT item, std::int32_t value) {
  WinSetDlgItemText(dialog, item, NumberText(value, 3).c_str());
}
