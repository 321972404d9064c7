#pragma once
// The viewport: where a world cell lands in the client window.
//
// World point (x, y) maps to client pel
//   (cellSize * x - hPos,  cellSize * y - vPos + 24),
// the client's origin being its bottom-left corner; the 24 pels at the bottom
// belong to the status window. The mapping lives in the default view matrix of
// hpsClient, so a cell is drawn by its world coordinates. The horizontal scroll
// bar shows hPos; the vertical one is inverted and shows vMax - vPos, so that
// its top end is the top of the world. All arithmetic on the view is signed
// 16-bit, and the offsets are clamped only when a scroll notification arrives:
// a resize or a zoom keeps them as they are.

#include <cstdint>

#include "engine/step.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

constexpr SHORT STATUS_HEIGHT = 24;

// The view, owned by the window thread.
struct ViewState {
  std::uint8_t cellSize;  // pels from one cell to the next, 1 to 3
  SHORT worldCx;          // cellSize * 510
  SHORT worldCy;          // cellSize * 446
  SHORT clientCx;         // client size from the last WM_SIZE, status strip included
  SHORT clientCy;
  SHORT hMax;  // largest offsets
  SHORT vMax;
  SHORT hPos;  // the world pel at the client's left edge
  SHORT vPos;  // the world pel just above the status strip, counted from the bottom
};

// The one view of the program; InitDefaults sets cellSize to 1.
extern ViewState viewState;

// Loads hpsClient's default view matrix with the scales and the shifts, the
// status strip's 24 pels added to the vertical shift.
void SetViewTransform(SHORT scaleX, SHORT scaleY, SHORT shiftX, SHORT shiftY);

// Draws world cell (x, y) as one pel in colour at its mapped place through
// hpsClient, from either thread; a death drawn in backColour erases the pel.
void DrawCell(std::uint16_t x, std::uint16_t y, std::int32_t colour);

// Draws the cells of a generation step as DrawCell would, one after the other,
// taking the drawing surface once for many cells instead of once for each.
void DrawCells(const CellDraw* draws, std::uint32_t count);

// Recomputes the world extents and the maxima from the cell and client sizes
// and sets both scroll bars; the offsets and the view matrix stay as they are.
void UpdateScrollBars();

// Enlarge Cell (enlarge = 1) or Shrink Cell (0): one step of cellSize, new
// scroll bars and view matrix, and a repaint of the client; offsets kept.
void ChangeCellSize(std::uint8_t enlarge);

// WM_HSCROLL and WM_VSCROLL of the client: move the offset by the command
// (a line is one cell, a page ten, SB_SLIDERPOSITION jumps to the slider),
// clamp it to 0..max, set the bar, load the view matrix and repaint the client.
// Every command, even one that moves nothing, clamps and repaints.
void ScrollHorizontal(USHORT command, SHORT slider);
void ScrollVertical(USHORT command, SHORT slider);
