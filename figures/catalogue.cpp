/*
 * Builds the list of selectable figures from a directory search. Each name found is tried in the
 * slot just past the last used one: its name, description and default offsets are written there,
 * and the count moves on only when the file could be read. A rejected file's leftovers therefore
 * lie outside the counted entries until the next candidate overwrites them. The headers come
 * through the shared text reader, with a byte limit set first.
 */
#include "figures/catalogue.h"

#include <cstring>

#include "platform/doscalls.h"

FigureCatalogue figureCatalogue;

namespace {

constexpr std::uint32_t MAX_HEADER_MAGNITUDE = 2147483647;

bool IsRunChar(int c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); }

template <int N>
void SetText(CountedText<N>& counted, const char* text, std::size_t length) {
  // The cut keeps the copy inside text, and both sizes in use, 254 and 30, fit the one-byte
  // length.
  if (length > N) length = N;
  std::memcpy(counted.text, text, length);
  counted.length = static_cast<std::uint8_t>(length);
}

// Reads one header integer as described in catalogue.h. Returns false,
// leaving value unchanged, when the text there does not form one.
bool ReadHeaderInteger(TextReader& reader, std::uint16_t& value) {
  int c = PeekChar(reader);
  while (c == ' ' || c == '\t' || c == '\n') {
    NextChar(reader);
    c = PeekChar(reader);
  }
  // The whole run is taken even when it has already failed, so that what
  // follows it is the same either way.
  bool ok = true;
  bool negative = false;
  int digits = 0;
  std::uint32_t magnitude = 0;
  for (int position = 0; IsRunChar(c); ++position) {
    NextChar(reader);
    if (c == '+' || c == '-') {
      // A sign counts only as the first character of the run, so "1-2" and "+-3" fail although
      // every character is taken.
      if (position != 0) ok = false;
      negative = c == '-';
    } else {
      ++digits;
      std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
      // The bound is tested before multiplying, so 32 bits never overflow. With 214748364 held, a
      // 7 is accepted (2147483640 / 10 is 214748364), while an 8 is refused (2147483639 / 10 is
      // 214748363).
      if (magnitude > (MAX_HEADER_MAGNITUDE - digit) / 10) {
        ok = false;
      } else {
        magnitude = magnitude * 10 + digit;
      }
    }
    c = PeekChar(reader);
  }
  if (!ok || digits == 0) return false;
  // Unsigned negation wraps modulo 2^32: 7 becomes 4294967289, whose low 16 bits are 65529.
  std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  value = static_cast<std::uint16_t>(bits & 0xFFFF);
  return true;
}

}  // namespace

void ReadCatalogueHeader(TextReader& reader, CatalogueEntry& entry) {
  // Set before the first read, because ReadLine runs to the line end however far away that is.
  LimitText(reader, MAX_HEADER_BYTES);
  char line[MAX_LINE_CHARS];
  int length = ReadLine(reader, line);
  SetText(entry.description, line, static_cast<std::size_t>(length));
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  // Both numbers go to locals first, so a good x followed by a bad y leaves no half-set pair.
  if (ReadHeaderInteger(reader, x) && ReadHeaderInteger(reader, y)) {
    entry.defaultX = x;
    entry.defaultY = y;
  } else {
    entry.defaultX = 0;
    entry.defaultY = 0;
  }
}

bool ReadCatalogueEntry(std::string_view name, CatalogueEntry& entry) {
  SetText(entry.fileName, name.data(), name.size());
  TextReader reader;
  if (!OpenTextFile(reader, std::string(name))) return false;
  ReadCatalogueHeader(reader, entry);
  // A read failure looks like the end of the text to ReadCatalogueHeader; only this flag tells the
  // two apart.
  bool ok = !reader.failed;
  CloseText(reader);
  return ok;
}

// The only place where the figures code meets the directory search.
void ScanCatalogue(const char* pattern, FigureCatalogue& catalogue) {
  catalogue.count = 0;
  HDIR dir = HDIR_SYSTEM;
  USHORT searchCount = 1;
  FILEFINDBUF found;
  APIRET result = DosFindFirst(pattern, &dir, FILE_NORMAL, &found, sizeof found, &searchCount, 0);
  while (result == 0 && catalogue.count < MAX_CATALOGUE_ENTRIES) {
    std::string_view name(found.achName, found.cchName);
    if (name.size() <= MAX_FILE_NAME_CHARS && name.find(' ') == std::string_view::npos &&
        ReadCatalogueEntry(name, catalogue.entries[catalogue.count + 1])) {
      ++catalogue.count;
    }
    result = DosFindNext(dir, &found, sizeof found, &searchCount);
  }
  DosFindClose(dir);
}
