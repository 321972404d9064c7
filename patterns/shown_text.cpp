/*
 * Scans text byte by byte and decides which parts may go out as they stand. IsControl judges bytes
 * below 0x80 and PrintableSequence the rest, so the loops step over whole characters. NeedsEscapes
 * settles whether a name has to go through Escaped; ShownText cuts first and hands the piece to
 * ShownName. BlankControls replaces what it refuses instead of escaping it.
 */
#include "patterns/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

// The lead byte is read unchecked, so i must be below text.size().
std::size_t PrintableSequence(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                       : lead >= 0xE0                ? 3
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                                                     : 0;
  // The 0xE0 test above has no upper bound, so 0xF5..0xFF would otherwise count as three-byte
  // leads.
  if (lead >= 0xF5) length = 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
  return length;
}

namespace {

bool NeedsEscapes(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (IsControl(c)) return true;
      ++i;
      continue;
    }
    const std::size_t length = PrintableSequence(name, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

// Refused bytes are escaped one at a time: U+0085 fails at its C2, then its 85 fails as a stray
// byte, giving \xC2\x85.
std::string Escaped(std::string_view name) {
  std::string quoted = "$'";
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t length = c < 0x80 ? (IsControl(c) ? 0 : 1) : PrintableSequence(name, i);
    if (length == 0) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      quoted += code;
      ++i;
    } else {
      // Inside $'...' a bare quote would end the word and a bare backslash would begin an escape.
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted.append(name.substr(i, length));
      i += length;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string ShownName(std::string_view name) {
  return NeedsEscapes(name) ? Escaped(name) : std::string(name);
}

std::string ShownText(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < MAX_SHOWN_CHARACTERS; ++characters) {
    const auto c = static_cast<unsigned char>(text[end]);
    const std::size_t length = c < 0x80 ? 1 : PrintableSequence(text, end);
    // A stray byte counts as one character, so the loop moves on and the cut never splits a
    // sequence that PrintableSequence accepts.
    end += length == 0 ? 1 : length;
  }
  if (end == text.size()) return ShownName(text);
  return ShownName(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ShellWord(std::string_view name) {
  if (NeedsEscapes(name)) return Escaped(name);
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // NeedsEscapes has already turned away malformed bytes, and also NUL, which strchr would match
    // as the list's terminator.
    return byte >= 0x80 || std::isalnum(byte) || std::strchr("/._-+,:@%", c) != nullptr;
  });
  if (plain) return std::string(name);
  std::string quoted = "'";
  // Nothing can be escaped within single quotes, so a quote closes them, adds \' and reopens: it's
  // becomes 'it'\''s'. An empty name becomes ''.
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string BlankControls(std::string_view text) {
  std::string blanked;
  blanked.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? (IsControl(byte) ? 0 : 1) : PrintableSequence(text, i);
    if (length > 0) {
      blanked.append(text.substr(i, length));
      i += length;
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      blanked += ' ';  // U+0080..U+009F
      i += 2;
    } else {
      // A lone 0x80..0x9F is a C1 control in Latin-1 and is blanked; 0xE9 stays.
      blanked += byte < 0xA0 ? ' ' : text[i];
      ++i;
    }
  }
  return blanked;
}
