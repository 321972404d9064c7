#pragma once
// quilby-run -o FILE.gif: an animated picture of a run, one frame for each
// generation that is shown, encoded by giflib as the run goes.
//
// Every frame is the whole world as the .png output draws it (each cell a
// scale × scale square, world row 446 at the top) in a two-colour palette.
// The first frame covers the picture; each later one only the rectangle of
// cells that changed since the frame before (at least one cell), drawn over
// it ("do not dispose"), so that a small pattern in a large world costs a few
// bytes a frame. The file loops for ever, as viewers and browsers expect of
// an animation. Only the encoded bytes are kept, and at most MAX_GIF_BYTES of
// them; the caller bounds the number of frames (MAX_GIF_FRAMES) before the
// run starts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "tools/run_output.h"

// The most frames a GIF of one run may hold: at scale 2 a full frame of the
// world is about 0.9 megapixels, and a thousand of them are far more than an
// animation to look at needs.
constexpr std::uint64_t MAX_GIF_FRAMES = 1000;

// The most bytes the encoded file may reach.
constexpr std::size_t MAX_GIF_BYTES = 256u << 20;

// The frame delay's bounds in milliseconds; GIF keeps it in hundredths of a
// second, in 16 bits.
constexpr std::uint32_t MAX_FRAME_DELAY_MS = 655350;
constexpr std::uint32_t DEFAULT_FRAME_DELAY_MS = 100;

struct GifMovieState;

// A GIF being written: BeginGif, then AddGifFrame for each generation shown,
// then FinishGif.
struct GifMovie {
  std::unique_ptr<GifMovieState> state;
  GifMovie();
  ~GifMovie();
};

// Starts the picture: look's scale and colours, delayMs between frames
// (rounded to the nearest hundredth of a second). False with why when giflib
// cannot start.
bool BeginGif(GifMovie& movie, const PictureLook& look, std::uint32_t delayMs, std::string& why);

// Adds a frame that shows cells (the live cells of one generation). False
// with why when the encoding fails or the file would pass MAX_GIF_BYTES.
bool AddGifFrame(GifMovie& movie, const std::vector<CellSlot>& cells, std::string& why);

// Ends the picture and hands over its bytes. False with why on failure.
bool FinishGif(GifMovie& movie, std::string& bytes, std::string& why);
