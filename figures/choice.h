#pragma once
// Turning the user's choice of a figure into cells of the world: load the
// file, give the figure its origin, rotate, mirror (horizontal before
// vertical), place.

#include <cstdint>
#include <string>

#include "engine/world.h"
#include "figures/loader.h"

// The origin used when the chosen offset is 0: the middle of the usable area.
constexpr std::uint16_t DEFAULT_ORIGIN_X = 255;
constexpr std::uint16_t DEFAULT_ORIGIN_Y = 223;

// The value of FigureChoice::cb. It names the record as it has always been
// sized (16-bit fields and a 4-byte text reference) and is not this machine's
// sizeof.
constexpr std::uint16_t FIGURE_CHOICE_CB = 13;

// The size of the buffer that itemText refers to.
constexpr int ITEM_TEXT_SIZE = 255;

// What the Select Figure dialog hands to ApplyFigureChoice. The command that
// runs the dialog zero-fills it and an ITEM_TEXT_SIZE-byte buffer for
// itemText, so every dialog starts at rotation 0, no mirror, offsets 0.
struct FigureChoice {
  std::uint16_t cb;          // FIGURE_CHOICE_CB
  char* itemText;            // the chosen list item, NUL-ended; first word = file name
  std::uint8_t mirrorHoriz;  // 1: mirror the columns ("Horiz")
  std::uint8_t mirrorVert;   // 1: mirror the rows ("Vert")
  std::uint8_t rotation;     // quarter turns counter-clockwise, 0..3
  std::uint16_t offsetX;     // origin x; 0 means DEFAULT_ORIGIN_X
  std::uint16_t offsetY;     // origin y; 0 means DEFAULT_ORIGIN_Y
};

// Places the figure whose file name is the first word of choice.itemText, as
// the choice says, under the wait pointer (wait_pointer.h). With clear ("Init")
// the world first loses its cells; without ("Add") the figure joins them.
// Either way a placed figure restarts the generation count at 0. Unless the
// result is Done the world is left exactly as it was: the file could not be
// read, it was refused, or the world would overflow. Draws nothing.
FigureResult ApplyFigureChoice(const FigureChoice& choice, bool clear);

// ApplyFigureChoice without the wait pointer and with the file name given
// whole rather than taken from itemText (whose text ends at the first blank);
// the headless runner uses it.
FigureResult PlaceFigureFile(const std::string& name, const FigureChoice& choice, bool clear);

// The placing half of PlaceFigureFile, for a figure that is already loaded:
// gives it the chosen origin, rotates and mirrors it and places it. The
// headless runner uses it for figures that it reads from memory.
FigureResult PlaceLoadedFigure(Figure& figure, const FigureChoice& choice, bool clear);

// PlaceLoadedFigure into the world of engine (world.h).
FigureResult PlaceLoadedFigure(const Engine& engine, Figure& figure, const FigureChoice& choice, bool clear);

// The characters of text up to the first blank or NUL, at most ITEM_TEXT_SIZE
// of them, so that an item text without its NUL is not read past its buffer.
// A text that is empty or begins with a blank gives the empty string.
std::string FirstWord(const char* text);
