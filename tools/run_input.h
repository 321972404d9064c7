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

#include "figures/choice.h"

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

// Reads the input and places it into the emptied world, with the rotation and
// mirrors of choice. False with why (and the world empty) when it cannot be
// read, is refused by its reader (with the line and column), or breaks a
// figure's or the world's limits (with the actual size).
bool PlaceInput(const RunInput& input, FigureChoice choice, InputReport& report, std::string& why);
