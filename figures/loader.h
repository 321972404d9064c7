#pragma once
// The figure file and its loader.
//
// A figure file is text (read by the rules of text_reader.h). Line 1 is the
// description and line 2 the default offsets; both belong to the catalogue and
// the loader skips them whole. The lines after them are ignored up to the
// marker, a line that is exactly "BEGIN" (case-sensitive, nothing else on
// it). Every line after the marker is a pattern line, row 1 first; empty lines
// count as rows. In a pattern line "a" is a live cell, " ", "-" and "_" are
// dead cells, and every other character takes no column at all.
//
// Limits: a line is read up to its 255th character; pattern lines after the
// 255th are ignored; a figure with more than MAX_FIGURE_CELLS live cells in
// those lines is refused as a whole.

#include <string>

#include "engine/figure.h"
#include "figures/text_reader.h"

constexpr int MAX_PATTERN_LINES = 255;

// How loading or placing a figure ended. The caller shows the message of a
// case that is not Done (FigureResultText); nothing else reports these cases,
// so the usual rule that procedures report nothing by return value yields
// here: a figure that is not placed must never pass silently.
enum class FigureResult {
  Done,            // loaded (or placed)
  CannotRead,      // the file could not be opened or read to its end
  FigureTooLarge,  // more than MAX_FIGURE_CELLS live cells: the file is refused
  WorldFull,       // placing would give the world more than MAX_CELLS cells
};

// The message for a result, as the user is shown it; empty for Done.
const char* FigureResultText(FigureResult result);

// Reads the pattern of the file name (relative to the current directory) into
// figure: its cells in file order, count and extent; the origin is left
// alone. With an empty name nothing is read, figure is unchanged and the
// result is CannotRead. When the file cannot be read or is refused, figure
// holds no cells (count 0, extent 0). The file is closed before the return.
FigureResult LoadFigure(const std::string& name, Figure& figure);

// LoadFigure's work on text that is already open; used by LoadFigure and by
// the fuzz target.
FigureResult ReadFigure(TextReader& reader, Figure& figure);
