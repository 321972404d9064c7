#include "tools/run_gif.h"

#include <algorithm>
#include <cstring>

#include "tools/picture_loader.h"

static_assert(USABLE_COLUMNS * MAX_SCALE <= MAX_PICTURE_WIDTH);

// The encoder, what the last frame showed (one byte a cell, row 446 first),
// and the bytes written so far.
struct GifMovieState {
  const PictureCodecs* codecs = nullptr;
  GifEncoding* gif = nullptr;
  PictureLook look;
  int delay = 0;  // hundredths of a second
  bool first = true;
  // Set by Append and read by GifFailed, because giflib itself can only report that a write
  // failed, not why.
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
    state->codecs->endGif(state->gif, &error);
  }
}

namespace {

int Append(void* sink, const std::uint8_t* data, int length) {
  auto* state = static_cast<GifMovieState*>(sink);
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
    why = std::string("cannot make the GIF: ") + state.codecs->gifError(error);
  }
  return false;
}

struct CellBox {
  int left, top, right, bottom;  // cell columns and rows of next, inclusive
};

// The cells that differ between the two pictures; the whole picture for the
// first frame; one cell when nothing changed, since a GIF frame is never
// empty.
CellBox ChangedBox(const GifMovieState& state) {
  if (state.first) return {0, 0, USABLE_COLUMNS - 1, USABLE_ROWS - 1};
  // Starts inside out, so the first differing cell sets every side, and right stays -1 if there is
  // none.
  CellBox box{USABLE_COLUMNS, USABLE_ROWS, -1, -1};
  for (int row = 0; row < USABLE_ROWS; ++row) {
    const std::uint8_t* was = &state.shown[static_cast<std::size_t>(row) * USABLE_COLUMNS];
    const std::uint8_t* now = &state.next[static_cast<std::size_t>(row) * USABLE_COLUMNS];
    if (std::memcmp(was, now, USABLE_COLUMNS) == 0) continue;
    // Rows are visited in rising order, so the latest differing row is the bottom.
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
  const PictureCodecs* codecs = LoadPictureCodecs(why);
  if (codecs == nullptr) return false;
  movie.state = std::make_unique<GifMovieState>();
  GifMovieState& state = *movie.state;
  state.codecs = codecs;
  state.look = look;
  state.delay = static_cast<int>((delayMs + 5) / 10);
  const std::array<std::uint8_t, 6> colours = PaletteOf(look);
  int error = 0;
  state.gif = codecs->beginGif(USABLE_COLUMNS * look.scale, USABLE_ROWS * look.scale, colours.data(), Append,
                               &state, &error);
  return state.gif != nullptr || GifFailed(state, error, why);
}

bool AddGifFrame(GifMovie& movie, const std::vector<CellSlot>& cells, std::string& why) {
  GifMovieState& state = *movie.state;
  std::fill(state.next.begin(), state.next.end(), 0);
  for (CellSlot cell : cells) {
    state.next[static_cast<std::size_t>(USABLE_ROWS - cell.y) * USABLE_COLUMNS + (cell.x - 1)] = 1;
  }
  const CellBox box = ChangedBox(state);
  const std::uint8_t* first = &state.next[static_cast<std::size_t>(box.top) * USABLE_COLUMNS + box.left];
  int error = 0;
  if (state.codecs->addGifFrame(state.gif, first, USABLE_COLUMNS, box.left, box.top, box.right - box.left + 1,
                                box.bottom - box.top + 1, state.look.scale, state.delay, &error) == 0) {
    return GifFailed(state, error, why);
  }
  state.shown.swap(state.next);
  state.first = false;
  return true;
}

bool FinishGif(GifMovie& movie, std::string& bytes, std::string& why) {
  GifMovieState& state = *movie.state;
  int error = 0;
  const bool closed = state.codecs->endGif(state.gif, &error) != 0;
  state.gif = nullptr;
  if (!closed) return GifFailed(state, error, why);
  bytes = std::move(state.bytes);
  return true;
}
