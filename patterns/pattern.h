#pragma once
// A pattern as the shared Life formats describe it, before it becomes a
// figure: live cells on an unbounded plane, x growing to the right and y
// growing downward, in whatever coordinates the file used. The readers fill
// it; MakeFigureText turns it into the text of a figure file.
//
// Every reader keeps the pattern's limits while it reads: a figure's by
// default (at most MAX_FIGURE_CELLS live cells in a box of at most
// MAX_PATTERN_SIDE columns and rows), or the world's for quilby-run. A pattern
// that breaks them is still measured to its end, so that the refusal can give
// its actual size: its box and its count grow on, run counts
// are added without a loop, and only the readers whose cells may repeat keep
// a packed copy of each further cell to count it once (at most a few bytes of
// memory for each byte of input).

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

// What a pattern may hold: live cells, and the columns and rows of its box.
// holder and bounded name the holder in a refusal: "... live cells; a figure
// holds at most 1000", "... cells; a figure is at most 255 × 255".
struct PatternLimits {
  std::uint64_t cells;
  std::int64_t columns, rows;
  const char* holder;
  const char* bounded;
};

constexpr PatternLimits FIGURE_LIMITS{MAX_FIGURE_CELLS, MAX_PATTERN_SIDE, MAX_PATTERN_SIDE, "a figure",
                                      "a figure is at most"};

// The largest generation an RLE "Gen=" may give: 18 digits, so that no run
// of this world gets near it and a generation plus a run's 32-bit count
// never overflows. A writer never writes more.
constexpr std::uint64_t MAX_GENERATION = 999999999999999999u;

struct Pattern {
  PatternLimits limits = FIGURE_LIMITS;  // set before a reader runs
  std::string name;                      // empty when the file names nothing
  // Where the file itself puts the pattern: an RLE "#CXRLE Pos=X,Y" line
  // (its "Gen=G" gives the generation that the cells are).
  bool positioned = false;
  std::uint64_t generation = 0;
  std::set<std::pair<std::int64_t, std::int64_t>> cells;  // (x, y), each once, within the limits
  std::int64_t minX = 0, maxX = -1, minY = 0, maxY = -1;  // bounding box; empty when maxX < minX

  // Past a figure's limits: where they were first broken, the cells counted
  // since then that cannot repeat, and the packed cells that may.
  bool overLimits = false;
  int limitLine = 0, limitColumn = 0;
  std::uint64_t laterCells = 0;
  std::vector<std::uint64_t> laterRepeatable;
};

// Whether the cells a reader adds may repeat: a Life 1.06 pair or a Life 1.05
// block may name a cell again; an RLE run or a plaintext row never does.
enum class Repeats { Never, Maybe };

// Adds the live cell (x, y), found at line and column of the input, unless it
// is already there. When the pattern would then break its limits, it goes
// over them (the place is kept) and is only measured from then
// on; FinishPattern refuses it.
void AddPatternCell(Pattern& pattern, std::int64_t x, std::int64_t y, int line, int column,
                    Repeats repeats = Repeats::Maybe);

// Adds the run of length live cells from (x, y) to the right, as an RLE run
// of 'o' found at line and column; a run never repeats a cell.
void AddPatternRun(Pattern& pattern, std::int64_t x, std::int64_t y, std::int64_t length, int line,
                   int column);

// What the rows of a picture format hold: '.' for a dead cell and live for a
// live one. name goes into the refusal of any other character ("Life 1.05",
// "plaintext").
struct RowCells {
  char live;
  Repeats repeats;
  const char* name;
};

// Reads one row of cells: its character i is the cell (x + i, y), found at
// line and column + i of the input. Returns false at the first character that
// is neither '.' nor cells.live, with its place in error.
bool ReadCellRow(std::string_view row, const RowCells& cells, std::int64_t x, std::int64_t y, int line,
                 int column, Pattern& pattern, ReadError& error);

// The number of different live cells read, also past the limits.
std::uint64_t LiveCellCount(const Pattern& pattern);

// The end of a reader that has read its whole input: true when the pattern
// keeps its limits; otherwise false with the place where they were first
// broken and the actual size, e.g. "412 × 180 cells; a figure is at most
// 255 × 255".
bool FinishPattern(const Pattern& pattern, ReadError& error);

// Where error lies, as it follows a file name in a message: ":line:column",
// ":line", or nothing for the file as a whole.
std::string PlaceText(const ReadError& error);

// The readers' small helpers. Their names are common words that the tools
// also use for their own (quilby-run's Fail prints a message), so they stand
// in the library's namespace.
namespace patterns {

// Fills error and returns false, so that a reader can write
// `return patterns::Fail(error, line, column, "...")`.
bool Fail(ReadError& error, int line, int column, std::string what);

// The lines of a text: split at LF, a CR before the LF dropped; a line end
// after the last line starts no further line. Line n is element n - 1.
std::vector<std::string_view> SplitLines(std::string_view text);

// text without its leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

}  // namespace patterns

// True when a rule as the formats write it ("B3/S23", "b3/s23", "S23/B3",
// "23/3") is Conway's Life, on the open plane or on a bounded plane of exactly
// QUILBY's world (the suffix ":P510,446", which quilby-run writes).
bool IsConwayRule(std::string_view rule);

// A character for a message: 'x' when printable, else "the byte 0x1A".
std::string DescribeByte(char c);

// The largest magnitude of a coordinate the readers take: no figure needs
// more, and sums of such numbers stay far inside 32 bits.
constexpr std::int64_t MAX_COORDINATE = 1000000000;

// Reads an integer (an optional '-' or '+', then digits) at text[pos],
// advancing pos past it. Refuses a missing number and magnitudes beyond
// MAX_COORDINATE.
bool ReadCoordinate(std::string_view text, std::size_t& pos, std::int64_t& value);

// Why ReadCoordinate refused the text at pos, when it holds a number that is
// too large: "x 2147483647 is beyond the reader's limit, ..." with what
// naming the coordinate. Empty when no number stands there.
std::string CoordinateBeyondLimit(std::string_view text, std::size_t pos, std::string_view what);
