/*
 * Turns cell size, client size and scroll commands into a view matrix and scroll bar settings, and
 * draws cells through that matrix. The sizes, offsets and maxima are shared through viewState. A
 * scroll handler changes one offset, clamps it to the maximum last computed by UpdateScrollBars,
 * moves its bar, then loads the matrix and invalidates the client. A new client size therefore has
 * to pass through UpdateScrollBars before the next scroll is clamped. The drawing calls take world
 * coordinates and depend on the matrix already loaded in hpsClient.
 */
#include "ui/viewport.h"

#include <cstddef>
#include <cstring>

#include "engine/world.h"
#include "ui/front_end_state.h"

ViewState viewState;

namespace {

constexpr SHORT PAGE_CELLS = 10;

// Every value of the view is kept as a signed 16-bit number, as the scroll
// bars carry it; sums and products wrap like 16-bit arithmetic.
SHORT S16(int value) { return static_cast<SHORT>(value); }

// Expects a maximum of at least 0, which UpdateScrollBars ensures by raising negative results to
// 0.
SHORT Clamped(SHORT value, SHORT maximum) {
  if (value < 0) return 0;
  return value > maximum ? maximum : value;
}

void SetBarPosition(HWND bar, SHORT position) { WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(position), 0); }

void SetBar(HWND bar, SHORT maximum, SHORT position) {
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, maximum));
  SetBarPosition(bar, position);
}

// What every scroll notification ends with.
void ShowNewView() {
  const ViewState& v = viewState;
  SetViewTransform(v.cellSize, v.cellSize, S16(-v.hPos), S16(-v.vPos));
  WinInvalidateRect(hwndClient, nullptr, FALSE);
}

}  // namespace

void SetViewTransform(SHORT scaleX, SHORT scaleY, SHORT shiftX, SHORT shiftY) {
  MATRIXLF matrix{};
  // The scales are FIXED values, while the shifts in the third row are plain integers.
  matrix.fxM11 = MAKEFIXED(scaleX, 0);
  matrix.fxM22 = MAKEFIXED(scaleY, 0);
  matrix.lM31 = shiftX;
  matrix.lM32 = static_cast<LONG>(shiftY) + STATUS_HEIGHT;
  matrix.lM33 = 1;
  // TRANSFORM_REPLACE discards the previous matrix, so shifts don't add up over repeated scrolls.
  GpiSetDefaultViewMatrix(hpsClient, 9, &matrix, TRANSFORM_REPLACE);
}

void DrawCell(std::uint16_t x, std::uint16_t y, std::int32_t colour) {
  POINTL point{x, y};
  GpiSetColor(hpsClient, colour);
  GpiMove(hpsClient, &point);
  // The line ends where it starts, so it marks a single point.
  GpiLine(hpsClient, &point);
}

// A step's draw is a PELDRAW byte for byte (a cell's coordinates are below
// 32768, so they read the same as SHORTs), so a batch is copied whole.
static_assert(sizeof(CellDraw) == sizeof(PELDRAW) && offsetof(CellDraw, x) == offsetof(PELDRAW, pts.x) &&
              offsetof(CellDraw, y) == offsetof(PELDRAW, pts.y) &&
              offsetof(CellDraw, colour) == offsetof(PELDRAW, lColour));

void DrawCells(const CellDraw* draws, std::uint32_t count) {
  constexpr std::uint32_t CHUNK = 1024;  // a generation's draws, mostly
  PELDRAW pels[CHUNK];
  // A count of 2500 goes out as 1024, 1024 and 452; a count of 0 draws nothing.
  while (count > 0) {
    const std::uint32_t n = count < CHUNK ? count : CHUNK;
    std::memcpy(pels, draws, n * sizeof(PELDRAW));
    GpiSetPels(hpsClient, static_cast<LONG>(n), pels);
    draws += n;
    count -= n;
  }
}

void UpdateScrollBars() {
  ViewState& v = viewState;
  v.worldCx = S16(v.cellSize * USABLE_COLUMNS);
  // At cell size 1 the world is 510 pels wide, so a 640-pel client gives -130, raised to 0 below:
  // nothing to scroll.
  v.hMax = S16(v.worldCx - v.clientCx);
  if (v.hMax < 0) v.hMax = 0;
  v.worldCy = S16(v.cellSize * USABLE_ROWS);
  v.vMax = S16(v.worldCy - S16(v.clientCy - STATUS_HEIGHT));
  if (v.vMax < 0) v.vMax = 0;
  SetBar(hwndHScroll, v.hMax, v.hPos);
  SetBar(hwndVScroll, v.vMax, S16(v.vMax - v.vPos));
}

void ChangeCellSize(std::uint8_t enlarge) {
  ViewState& v = viewState;
  v.cellSize = static_cast<std::uint8_t>(enlarge == 1 ? v.cellSize + 1 : v.cellSize - 1);
  UpdateScrollBars();
  ShowNewView();
}

void ScrollHorizontal(USHORT command, SHORT slider) {
  ViewState& v = viewState;
  switch (command) {
    case SB_LINELEFT: v.hPos = S16(v.hPos - v.cellSize); break;
    case SB_LINERIGHT: v.hPos = S16(v.hPos + v.cellSize); break;
    case SB_PAGELEFT: v.hPos = S16(v.hPos - PAGE_CELLS * v.cellSize); break;
    case SB_PAGERIGHT: v.hPos = S16(v.hPos + PAGE_CELLS * v.cellSize); break;
    case SB_SLIDERPOSITION: v.hPos = slider; break;
    default: break;
  }
  v.hPos = Clamped(v.hPos, v.hMax);
  SetBarPosition(hwndHScroll, v.hPos);
  ShowNewView();
}

void ScrollVertical(USHORT command, SHORT slider) {
  ViewState& v = viewState;
  switch (command) {
    // World y grows upward, so moving up adds to the offset while the bar's position falls.
    case SB_LINEUP: v.vPos = S16(v.vPos + v.cellSize); break;
    case SB_LINEDOWN: v.vPos = S16(v.vPos - v.cellSize); break;
    case SB_PAGEUP: v.vPos = S16(v.vPos + PAGE_CELLS * v.cellSize); break;
    case SB_PAGEDOWN: v.vPos = S16(v.vPos - PAGE_CELLS * v.cellSize); break;
    // With vMax 492, a slider at 0 gives vPos 492 and a slider at 492 gives 0.
    case SB_SLIDERPOSITION: v.vPos = S16(v.vMax - slider); break;
    default: break;
  }
  v.vPos = Clamped(v.vPos, v.vMax);
  SetBarPosition(hwndVScroll, S16(v.vMax - v.vPos));
  ShowNewView();
}
