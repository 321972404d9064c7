#pragma once
// Graphics: presentation spaces on a window, the default view matrix,
// colours, moves and lines.
//
// Every window of a registered class keeps an image of itself. A presentation
// space draws into that image under the window's one lock, from any thread;
// the screen is refreshed from the image by the window thread at most about
// 60 times a second and only when the image changed, so a drawing thread
// never waits for the screen. Coordinates are world coordinates, mapped to
// device pels (origin bottom left) by the default view matrix.

#include "platform/pmwin.h"

// A 16.16 fixed-point number: 65536 is 1.0.
using FIXED = LONG;
constexpr FIXED MAKEFIXED(SHORT whole, USHORT fraction) {
  return FIXED(ULONG(USHORT(whole)) << 16 | fraction);
}

// The 3 x 3 transform (x, y, 1) → (x', y', 1):
// x' = fxM11·x + fxM21·y + lM31, y' = fxM12·x + fxM22·y + lM32.
struct MATRIXLF {
  FIXED fxM11;
  FIXED fxM12;
  LONG lM13;
  FIXED fxM21;
  FIXED fxM22;
  LONG lM23;
  LONG lM31;
  LONG lM32;
  LONG lM33;
};
using PMATRIXLF = MATRIXLF*;

// GpiCreatePS options: pel units, a micro presentation space, associated with
// the device context.
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// GpiSetDefaultViewMatrix: replace the matrix.
constexpr LONG TRANSFORM_REPLACE = 0;

// Results of drawing calls.
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;

// Colour indices: the usual 16 colours. CLR_BACKGROUND is the window
// background (white); CLR_NEUTRAL the normal text colour (black).
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;

// Creates a presentation space on the window of device context hdc
// (WinOpenWindowDC); page and options (PU_PELS | GPIT_MICRO | GPIA_ASSOC) are
// accepted as given. Its view matrix is the identity, colour CLR_NEUTRAL,
// background colour CLR_BACKGROUND, position (0, 0). Answers it, or 0.
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL page, ULONG options);

// Replaces the view matrix with *matrix (count must be 9). TRUE.
BOOL GpiSetDefaultViewMatrix(HPS hps, LONG count, const MATRIXLF* matrix, LONG options);

// Sets the colour of the lines drawn and the background colour. TRUE.
BOOL GpiSetColor(HPS hps, LONG colour);
BOOL GpiSetBackColor(HPS hps, LONG colour);

// Moves the current position to *point. TRUE.
BOOL GpiMove(HPS hps, const POINTL* point);

// Draws a one-pel-wide line in the current colour from the current position to
// *point, both ends included, and moves there; a line of length zero sets
// exactly the one pel at the mapped point. Pels outside the window are left
// out. Answers GPI_OK, or GPI_ERROR for a bad handle.
LONG GpiLine(HPS hps, const POINTL* point);

// One pel for GpiSetPels: a point before the matrix, in 16 bits a
// coordinate as a cell of the world is, and its colour index. Eight bytes, so
// that a batch is a small copy.
struct POINTS {
  SHORT x;
  SHORT y;
};
struct PELDRAW {
  POINTS pts;
  LONG lColour;
};

// Sets the pel of each of the count points, mapped as GpiLine maps a line of
// length zero, to the point's colour, in order, under one hold of the window's
// image; pels outside the window are left out. The current position and
// colour stay as they were. Answers GPI_OK, or GPI_ERROR for a bad handle, a
// negative count or no points.
LONG GpiSetPels(HPS hps, LONG count, const PELDRAW* pels);
