// The private library of quilby-run's picture encoders: libpng's simplified
// interface for the PNG, giflib for the GIF. It is written without the C++
// runtime (memory through malloc, no exceptions), so that loading it loads
// the two picture libraries and nothing more; memory that cannot be had is
// an encoder's failure like any other.
#include "tools/picture_codecs.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

// Lives from beginGif to endGif. The GIF's UserData points back to it, which is how Append finds
// write and sink; the line buffer is part of it, so adding a frame allocates no line of its own.
struct GifEncoding {
  GifFileType* gif;
  PictureWrite write;
  void* sink;
  GifPixelType line[MAX_PICTURE_WIDTH];  // one line of a frame
};

namespace {

int EncodePng(const uint8_t* pels, uint32_t width, uint32_t height, const uint8_t colours[6], void* buffer,
              size_t* size, char* message, size_t messageSize) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // The pels are indexes into these two entries, so each must be 0 or 1.
  image.colormap_entries = 2;
  png_alloc_size_t bytes = buffer != nullptr ? *size : 0;
  // The first 0 asks for no conversion to 8 bits, the second says that rows follow each other
  // without gaps.
  if (png_image_write_to_memory(&image, buffer, &bytes, 0, pels, 0, colours) != 0) {
    *size = bytes;
    return 1;
  }
  std::size_t length = 0;
  // Stops one short of messageSize to leave room for the zero: a size of 10 takes at most 9
  // characters, and a size of 0 leaves message untouched.
  for (; length + 1 < messageSize && image.message[length] != '\0'; ++length)
    message[length] = image.message[length];
  if (messageSize > 0) message[length] = '\0';
  png_image_free(&image);
  return 0;
}

int Append(GifFileType* gif, const GifByteType* data, int length) {
  const GifEncoding* encoding = static_cast<const GifEncoding*>(gif->UserData);
  // giflib compares the result with length, so a 0 from write turns into a write error there.
  return encoding->write(encoding->sink, data, length);
}

// Tells viewers to play the frames in a loop for ever.
bool PutLoop(GifFileType* gif) {
  static const GifByteType loopForever[3] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

int EndGif(GifEncoding* encoding, int* error) {
  // Closing still writes the end of the file through Append, which reads the encoding; it may be
  // freed only afterwards. The GifFileType itself is freed by giflib.
  const bool ended = EGifCloseFile(encoding->gif, error) == GIF_OK;
  std::free(encoding);
  return ended ? 1 : 0;
}

GifEncoding* BeginGif(int width, int height, const uint8_t colours[6], PictureWrite write, void* sink,
                      int* error) {
  auto* encoding = static_cast<GifEncoding*>(std::calloc(1, sizeof(GifEncoding)));
  if (encoding == nullptr) {
    *error = E_GIF_ERR_NOT_ENOUGH_MEM;
    return nullptr;
  }
  encoding->write = write;
  encoding->sink = sink;
  // write and sink are set beforehand, because giflib may call Append from here on.
  encoding->gif = EGifOpen(encoding, Append, error);
  if (encoding->gif == nullptr) {
    std::free(encoding);
    return nullptr;
  }
  const GifColorType palette[2] = {{colours[0], colours[1], colours[2]},
                                   {colours[3], colours[4], colours[5]}};
  ColorMapObject* map = GifMakeMapObject(2, palette);
  bool begun = false;
  if (map == nullptr) {
    *error = E_GIF_ERR_NOT_ENOUGH_MEM;
  } else {
    // Chooses GIF89a, the version that has the extensions for looping and frame delays.
    EGifSetGifVersion(encoding->gif, true);
    begun = EGifPutScreenDesc(encoding->gif, width, height, 1, 0, map) == GIF_OK && PutLoop(encoding->gif);
    // Copied now, since EndGif below frees the structure that holds it.
    if (!begun) *error = encoding->gif->Error;
    // The screen descriptor took its own copy of the map, so this one is freed on success as well.
    GifFreeMapObject(map);
  }
  if (begun) return encoding;
  // A second error from closing is dropped, so that *error keeps the first cause.
  int ignored = 0;
  EndGif(encoding, &ignored);
  return nullptr;
}

int AddGifFrame(GifEncoding* encoding, const uint8_t* cells, size_t stride, int left, int top, int columns,
                int rows, int scale, int delay, int* error) {
  GifFileType* gif = encoding->gif;
  const int width = columns * scale;
  // Guards the line buffer: 510 columns at scale 8 make 4080 pels, which just fits.
  if (width > MAX_PICTURE_WIDTH) {
    *error = E_GIF_ERR_DATA_TOO_BIG;
    return 0;
  }
  GraphicsControlBlock control{};
  // Leaves the earlier picture standing, so a frame need cover only the rectangle that changed.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  bool written =
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
      EGifPutImageDesc(gif, left * scale, top * scale, width, rows * scale, false, nullptr) == GIF_OK;
  // Each row is widened once and put scale times: cells 0 1 at scale 3 become 0 0 0 1 1 1, written
  // as three lines.
  for (int row = 0; written && row < rows; ++row) {
    const uint8_t* source = cells + static_cast<std::size_t>(row) * stride;
    for (int column = 0; column < columns; ++column)
      std::memset(encoding->line + column * scale, source[column], static_cast<std::size_t>(scale));
    for (int dy = 0; written && dy < scale; ++dy) written = EGifPutLine(gif, encoding->line, width) == GIF_OK;
  }
  if (written) return 1;
  *error = gif->Error;
  return 0;
}

const char* GifError(int error) {
  const char* text = GifErrorString(error);
  // GifErrorString returns null for a code it does not know.
  return text != nullptr ? text : "giflib failed";
}

constexpr PictureCodecs CODECS = {sizeof(PictureCodecs), EncodePng, BeginGif, AddGifFrame, EndGif, GifError};

}  // namespace

// C linkage keeps the name exactly as PICTURE_CODECS_ENTRY spells it, for dlsym to find.
extern "C" [[gnu::visibility("default")]] const PictureCodecs* QuilbyPictureCodecs(void) { return &CODECS; }
