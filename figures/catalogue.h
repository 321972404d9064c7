#pragma once
// The catalogue: the figure files that the user can choose from, with each
// file's name, description and default offsets, in the order of the
// directory search.
//
// Only a file's header is read here. Its first line gives the description
// (the first MAX_DESCRIPTION_CHARS characters); then come two integers, read
// like this: blanks, tabs and line ends are skipped, then the run of "+", "-"
// and digit characters is taken, and it must form one decimal number with at
// most one leading sign and a magnitude of at most 2147483647. Each is stored
// as its low 16 bits (-7 as 65529). A header that does not give two such
// integers (a number missing, a comma between them, a stray character, a
// larger magnitude) is listed with both offsets 0, which places the figure at
// the default origin.
//
// A header is read from the first MAX_HEADER_BYTES of the file only, so that
// a file with a huge first line (or megabytes of blanks before its numbers)
// costs no more to list than any other: for the catalogue the text ends
// there, and numbers beyond it are not found (the offsets are then 0).
//
// Left out of the catalogue: files that cannot be opened or read (which
// includes everything that is not a regular file, and files longer than
// MAX_TEXT_BYTES, which the loader would refuse too), files whose
// name holds a blank (the list separates the name from the description by the
// first blank) and names longer than MAX_FILE_NAME_CHARS (the chosen item
// travels in a 255-byte text with its NUL). Names are otherwise kept whole, so
// that every listed file loads. Once MAX_CATALOGUE_ENTRIES entries are listed
// the remaining files are not looked at.

#include <cstdint>
#include <string>
#include <string_view>

#include "figures/text_reader.h"

constexpr int MAX_CATALOGUE_ENTRIES = 100;
constexpr int MAX_FILE_NAME_CHARS = 254;
constexpr int MAX_DESCRIPTION_CHARS = 30;

// Far more than any header needs: a description line cut at MAX_LINE_CHARS,
// CR LF line ends and an offsets line, many times over.
constexpr std::uint64_t MAX_HEADER_BYTES = 4096;

// A length-prefixed string of at most N characters.
template <int N>
struct CountedText {
  std::uint8_t length;
  char text[N];
};

template <int N>
std::string_view Text(const CountedText<N>& counted) {
  return {counted.text, counted.length};
}

struct CatalogueEntry {
  CountedText<MAX_FILE_NAME_CHARS> fileName;       // as the directory search found it
  CountedText<MAX_DESCRIPTION_CHARS> description;  // start of line 1
  std::uint16_t defaultX;                          // first header integer
  std::uint16_t defaultY;                          // second header integer
};

// entries[1..count] are in use; later ones are left over from earlier scans.
struct FigureCatalogue {
  CatalogueEntry entries[MAX_CATALOGUE_ENTRIES + 1];  // entries[0] is never used
  std::int16_t count;
};

// The program's one catalogue; empty until the first scan.
extern FigureCatalogue figureCatalogue;

// Lists the files of the current directory that match pattern (for instance
// "*.lif": "*" and "?" wildcards, matched case-insensitively; hidden files and
// directories are never found) in name order, reading each one's header.
// Starts again from count 0 every time.
void ScanCatalogue(const char* pattern, FigureCatalogue& catalogue);

// Reads the header of the file name into entry (fileName included). Returns
// false when the file cannot be opened or read; entry may then be partly
// written.
bool ReadCatalogueEntry(std::string_view name, CatalogueEntry& entry);

// Reads description and defaults from text that is already open, taking at
// most MAX_HEADER_BYTES of it; used by ReadCatalogueEntry and by the fuzz
// target.
void ReadCatalogueHeader(TextReader& reader, CatalogueEntry& entry);
