#include "figures/offset_text.h"

bool ParseOffsetText(std::string_view text, std::uint16_t& value) {
  if (text.empty()) return true;
  bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  // Only the low 16 bits are kept, so the sum is taken modulo 65536 as it goes.
  std::uint32_t bits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    bits = (bits * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFF;
  }
  if (negative) bits = (0x10000 - bits) & 0xFFFF;
  value = static_cast<std::uint16_t>(bits);
  return true;
}
