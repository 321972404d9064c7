#include "tools/run_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

// The encoder, what the last frame showed (one byte a cell, row 446 first),
// and the bytes written so far.
struct GifMovieState {
  GifFileType* gif = nullptr;
  PictureLook look;
  int delay = 0;  // hundredths of a second
  bool first = true;
  bool tooLarge = false;
  std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(USABLE_COLUMNS * USABLE_ROWS, 0);
  std::vector<std::uint8_t> next = std::vector<std::uint8_t>(USABLE_COLUMNS * USABLE_ROWS, 0);
  std::string bytes;
};

// The state, whose two pictures are half a megabyte, is made only when a GIF
// begins: a run that writes none never touches those pages.
GifMovie::GifMovie() = default;

GifMovie::~GifMovie() {
  if (state != nullptr && state->gif != nullptr) {
    int error = 0;
    EGifCloseFile(state->gif, &error);
  }
}

namespace {

int Append(GifFileType* gif, const GifByteType* data, int length) {
  auto* state = static_cast<GifMovieState*>(gif->UserData);
  if (state->bytes.size() + static_cast<std::size_t>(length) > MAX_GIF_BYTES) {
    state->tooLarge = true;
    return 0;
  }
  state->bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

bool GifFailed(GifMovieState& state, int error, std::string& why) {
  if (state.tooLarge) {
    why = "the GIF would pass " + std::to_string(MAX_GIF_BYTES >> 20) +
          " MiB; choose a smaller --scale or a larger --every";
  } else {
    const char* text = GifErrorString(error);
    why = std::string("cannot make the GIF: ") + (text != nullptr ? text : "giflib failed");
  }
  return false;
}

// Tells viewers to play the frames in a loop for ever.
bool PutLoop(GifFileType* gif) {
  static const GifByteType loopForever[3] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

struct CellBox {
  int left, top, right, bottom;  // cell columns and rows of next, inclusive
};

// The cells that differ between the two pictures; the whole picture for the
// first frame; one cell when nothing changed, since a GIF frame is never
// empty.
CellBox ChangedBox(const GifMovieState& state) {
  if (state.first) return {0, 0, USABLE_COLUMNS - 1, USABLE_ROWS - 1};
  CellBox box{USABLE_COLUMNS, USABLE_ROWS, -1, -1};
  for (int row = 0; row < USABLE_ROWS; ++row) {
    const std::uint8_t* was = &state.shown[static_cast<std::size_t>(row) * USABLE_COLUMNS];
    const std::uint8_t* now = &state.next[static_cast<std::size_t>(row) * USABLE_COLUMNS];
    if (std::memcmp(was, now, USABLE_COLUMNS) == 0) continue;
    box.top = std::min(box.top, row), box.bottom = row;
    for (int column = 0; column < USABLE_COLUMNS; ++column) {
      if (was[column] != now[column])
        box.left = std::min(box.left, column), box.right = std::max(box.right, column);
    }
  }
  if (box.right < 0) return {0, 0, 0, 0};
  return box;
}

}  // namespace

bool BeginGif(GifMovie& movie, const PictureLook& look, std::uint32_t delayMs, std::string& why) {
  movie.state = std::make_unique<GifMovieState>();
  GifMovieState& state = *movie.state;
  state.look = look;
  state.delay = static_cast<int>((delayMs + 5) / 10);
  int error = 0;
  state.gif = EGifOpen(&state, Append, &error);
  if (state.gif == nullptr) return GifFailed(state, error, why);
  const GifColorType colours[2] = {
      {static_cast<GifByteType>(look.back >> 16), static_cast<GifByteType>(look.back >> 8),
       static_cast<GifByteType>(look.back)},
      {static_cast<GifByteType>(look.fore >> 16), static_cast<GifByteType>(look.fore >> 8),
       static_cast<GifByteType>(look.fore)}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  if (map == nullptr) return GifFailed(state, E_GIF_ERR_NOT_ENOUGH_MEM, why);
  EGifSetGifVersion(state.gif, true);
  const bool begun = EGifPutScreenDesc(state.gif, USABLE_COLUMNS * look.scale, USABLE_ROWS * look.scale, 1, 0,
                                       map) == GIF_OK &&
                     PutLoop(state.gif);
  GifFreeMapObject(map);
  return begun || GifFailed(state, state.gif->Error, why);
}

bool AddGifFrame(GifMovie& movie, const std::vector<CellSlot>& cells, std::string& why) {
  GifMovieState& state = *movie.state;
  std::fill(state.next.begin(), state.next.end(), 0);
  for (CellSlot cell : cells) {
    state.next[static_cast<std::size_t>(USABLE_ROWS - cell.y) * USABLE_COLUMNS + (cell.x - 1)] = 1;
  }
  const CellBox box = ChangedBox(state);
  const int scale = state.look.scale;
  const int width = (box.right - box.left + 1) * scale;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = state.delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  bool written = EGifPutExtension(state.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                 EGifPutImageDesc(state.gif, box.left * scale, box.top * scale, width,
                                  (box.bottom - box.top + 1) * scale, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int row = box.top; written && row <= box.bottom; ++row) {
    const std::uint8_t* source = &state.next[static_cast<std::size_t>(row) * USABLE_COLUMNS];
    for (int column = box.left; column <= box.right; ++column) {
      std::memset(&line[static_cast<std::size_t>((column - box.left) * scale)], source[column],
                  static_cast<std::size_t>(scale));
    }
    for (int dy = 0; written && dy < scale; ++dy)
      written = EGifPutLine(state.gif, line.data(), width) == GIF_OK;
  }
  if (!written) return GifFailed(state, state.gif->Error, why);
  state.shown.swap(state.next);
  state.first = false;
  return true;
}

bool FinishGif(GifMovie& movie, std::string& bytes, std::string& why) {
  GifMovieState& state = *movie.state;
  int error = 0;
  const bool closed = EGifCloseFile(state.gif, &error) == GIF_OK;
  state.gif = nullptr;
  if (!closed) return GifFailed(state, error, why);
  bytes = std::move(state.bytes);
  return true;
}
