#pragma once
// Writing a pattern as the text of a figure file: the description, the
// default offsets (the world's middle, or where the caller puts the cells),
// the "BEGIN" line and one pattern line of 'a' (live) and '-' (dead) for
// every row of the pattern's bounding box.

#include <string>
#include <string_view>

#include "patterns/pattern.h"

// The longest description the program's figure list shows.
constexpr std::size_t MAX_DESCRIPTION = 30;

// The description for a pattern: its name, or fallback when it has none,
// with control characters (C0 and C1, as bytes or UTF-8) made blanks and cut to MAX_DESCRIPTION characters
// (never inside a UTF-8 sequence).
std::string FigureDescription(std::string_view name, std::string_view fallback);

// The whole figure file for pattern: line 1 FigureDescription(pattern.name,
// fallbackName), line 2 offsets that put the middle of the pattern on the
// middle of the world (255, 223), then "BEGIN" and the rows. Refuses a
// pattern without live cells.
bool MakeFigureText(const Pattern& pattern, std::string_view fallbackName, std::string& text,
                    ReadError& error);

// The figure file for pattern with the given description and offsets: column
// c of the pattern's box (counted from 1) lands on world x originX + c, and
// its row r on world y originY - r. A pattern without cells gives the header
// and "BEGIN" only. The caller has kept the pattern within a figure's limits.
std::string FigureFileText(const Pattern& pattern, std::string_view description, std::int64_t originX,
                           std::int64_t originY);
