#pragma once
// quilby-run's input. It is read once, into memory, whatever it is: a file,
// standard input, a pipe or a FIFO. Its format is told from the content by
// the pattern library (patterns/read_pattern.h): a pattern in RLE, plaintext
// or Life 1.05/1.06 becomes the figure that quilby-import would write
// (centred, through patterns/figure_text.h), anything else is read as a
// figure file, exactly as the program reads one; an input that is neither
// (no "BEGIN" line, or nothing but blanks) is refused. Either way the
// figure is then placed as Init with OK places it: the header's offsets as the
// dialog shows them, or what --offset types over them, then the rotation and
// the mirrors.
//
// A pattern is held to the world's limits (510 × 446 cells, 4000 live), not a
// figure's: one that is larger than a figure, or that gives its own place
// ("#CXRLE Pos=X,Y", as quilby-run writes it), is placed whole where it says
// (or in the middle), with the same rotation and mirrors, and refused when
// any cell would fall outside the world. "Gen=G" on that line is the
// generation the run goes on from. A figure file keeps a figure's limits.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "figures/choice.h"
#include "patterns/pattern.h"
#include "patterns/read_pattern.h"

struct RunInput {
  std::string name;        // as given; "-" is standard input
  std::string offsetText;  // --offset X,Y as typed; used when hasOffset
  bool hasOffset = false;
};

// What the caller tells the user about the input.
struct InputReport {
  std::string shown;             // the name for messages: "standard input", or the name made safe to print
  std::string stem;              // the name without folders and extensions, for descriptions
  std::uint64_t generation = 0;  // the generation the input says it is (RLE "Gen="), else 0
};

// Applies "X,Y" as typed into the dialog's offset fields to choice: each field
// is read up to its third character and an empty one keeps what choice holds.
// False when the text is not two such fields.
bool ApplyOffsetText(const std::string& text, FigureChoice& choice);

// An input read and told apart but not yet placed; the Python module keeps
// one as its Pattern.
struct InputPattern {
  // How it is placed: as the figure file it is, as the figure quilby-import
  // would make of it, whole by the world's rules, or not at all (no cells).
  enum class Placing { AsFigure, AsMadeFigure, Whole, Nothing };

  std::string text;  // the whole input, unpacked
  PatternFormat format = PatternFormat::Unknown;
  Placing placing = Placing::Nothing;
  Pattern pattern;         // a pattern format's cells, name, position and generation
  std::string madeFigure;  // AsMadeFigure: the figure text made of pattern
  // The live cells as (x, y) in the input's own coordinates, x to the right
  // and y downward: a pattern's as its file gives them, a figure's from
  // (0, 0) at column 1, row 1.
  std::vector<std::pair<std::int64_t, std::int64_t>> cells;
  // The header of the figure it is placed as (the figure list's description
  // and default offsets); a pattern placed whole has its described name and
  // offsets 0.
  std::string description;
  std::uint16_t defaultX = 0, defaultY = 0;

  std::string_view FigureText() const { return placing == Placing::AsMadeFigure ? madeFigure : text; }
};

// The name of the input file name without folders and extensions, for
// descriptions; "standard input" for "-".
std::string InputStem(const std::string& name);

// Reads the input file name ("-" standard input) into text, gzip unpacked.
// False with why, which begins with shown, when it cannot be read.
bool ReadInputText(const std::string& name, const std::string& shown, std::string& text, std::string& why);

// Tells the format of text and reads it into in, stem naming a pattern
// without a name. False with why (beginning with shown, with the line and
// column where there is one) when its reader refuses it or it breaks a
// figure's or the world's limits.
bool ReadInputPattern(std::string text, const std::string& shown, const std::string& stem, InputPattern& in,
                      std::string& why);

// How a placement ended: placed; refused because the world would hold more
// than MAX_CELLS cells; refused for another reason (a cell outside the world).
enum class Placement { Placed, TooManyCells, Refused };

// Places in into the world of engine, emptied first when clear, as
// PlaceInput does: the offsets of input, the rotation and mirrors of choice.
// Unless placed, why (beginning with shown) says why and the world is as it
// was.
Placement PlaceInputPattern(const Engine& engine, const InputPattern& in, const std::string& shown,
                            const RunInput& input, FigureChoice choice, bool clear, std::string& why);

// Reads the input and places it into the emptied world, with the rotation and
// mirrors of choice. False with why (and the world empty) when it cannot be
// read, is refused by its reader (with the line and column), or breaks a
// figure's or the world's limits (with the actual size).
bool PlaceInput(const RunInput& input, FigureChoice choice, InputReport& report, std::string& why);
