#pragma once
// A pattern as the shared Life formats describe it, before it becomes a
// figure: live cells on an unbounded plane, x growing to the right and y
// growing downward, in whatever coordinates the file used. The readers fill
// it; MakeFigureText turns it into the text of a figure file.
//
// Every reader keeps the limits of a figure while it reads, so that no input,
// however large its run counts or coordinates, can make it allocate or loop
// beyond them: at most MAX_FIGURE_CELLS live cells in a box of at most
// MAX_PATTERN_SIDE columns and rows.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/figure.h"

constexpr int MAX_PATTERN_SIDE = 255;

// Where a reader gave up and why. line and column count from 1; 0 means the
// problem belongs to no single place (the file as a whole).
struct ReadError {
  int line = 0;
  int column = 0;
  std::string what;
};

struct Pattern {
  std::string name;                           // empty when the file names nothing
  std::set<std::pair<std::int64_t, std::int64_t>> cells;  // (x, y), each once
  std::int64_t minX = 0, maxX = -1, minY = 0, maxY = -1;  // bounding box; empty when maxX < minX
};

// Adds the live cell (x, y), found at line and column of the input, unless it
// is already there. Refuses (false, error filled) when the pattern would then
// hold more than MAX_FIGURE_CELLS cells or span more than MAX_PATTERN_SIDE
// columns or rows.
bool AddPatternCell(Pattern& pattern, std::int64_t x, std::int64_t y, int line, int column,
                    ReadError& error);

// Fills error and returns false, so that a reader can write
// `return Fail(error, line, column, "...")`.
bool Fail(ReadError& error, int line, int column, std::string what);

// True when a rule as the formats write it ("B3/S23", "b3/s23", "S23/B3",
// "23/3") is Conway's Life.
bool IsConwayRule(std::string_view rule);

// The lines of a text: split at LF, a CR before the LF dropped; a line end
// after the last line starts no further line. Line n is element n - 1.
std::vector<std::string_view> SplitLines(std::string_view text);

// text without its leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// A character for a message: 'x' when printable, else "the byte 0x1A".
std::string DescribeByte(char c);

// Reads an integer (an optional '-' or '+', then digits) at text[pos],
// advancing pos past it. Refuses a missing number and magnitudes beyond
// 10^9, which no figure coordinate needs.
bool ReadCoordinate(std::string_view text, std::size_t& pos, std::int64_t& value);
