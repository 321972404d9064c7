#pragma once
// The picture encoders of quilby-run, kept in a private library of their own
// (quilby-pictures.so, beside the package's other private files) that the
// tool loads only for a .png or .gif output: libpng, giflib and what they
// bring are then loaded by the runs that write a picture, and every other
// run starts without them.
//
// The two sides meet in plain C: the tool carries its own copy of the C++
// runtime and the library uses the system's, so no C++ object crosses. The
// library hands out one table, PictureCodecs, through its one exported
// function, whose name is PICTURE_CODECS_ENTRY; the table's size tells a
// tool that the library was built from the same header.
//
// A picture is a two-colour indexed image, one byte a pel (0 the background,
// 1 a cell), row by row from the top; colours holds the background's and then
// the cells' red, green and blue.

#include <stddef.h>
#include <stdint.h>

extern "C" {

// The widest picture, in pels: the world's 510 columns at 8 pels a cell.
#define MAX_PICTURE_WIDTH 4080

// Takes length bytes of encoded picture; returns length, or 0 to refuse
// them, which makes the encoder fail.
typedef int (*PictureWrite)(void* sink, const uint8_t* bytes, int length);

// A GIF being encoded; only the library knows what it holds.
typedef struct GifEncoding GifEncoding;

typedef struct PictureCodecs {
  size_t size;  // sizeof(PictureCodecs) of the library's build

  // The PNG of the picture into buffer, as libpng's png_image_write_to_memory
  // does: with buffer null only *size is set to what the PNG needs. 1 when
  // done; 0 with message (at most messageSize bytes, ended by a zero) when not.
  int (*encodePng)(const uint8_t* pels, uint32_t width, uint32_t height, const uint8_t colours[6],
                   void* buffer, size_t* size, char* message, size_t messageSize);

  // Starts a looping GIF89a of width x height pels that writes to sink
  // through write. Null with *error set when giflib cannot start it.
  GifEncoding* (*beginGif)(int width, int height, const uint8_t colours[6], PictureWrite write, void* sink,
                           int* error);

  // Adds a frame drawn over the one before and shown for delay hundredths of
  // a second: the columns x rows cells at cells (one byte a cell, rows stride
  // bytes apart), each a scale x scale square, at cell (left, top) of the
  // picture, columns x scale at most MAX_PICTURE_WIDTH. 1 when done; 0 with
  // *error set when not.
  int (*addGifFrame)(GifEncoding* gif, const uint8_t* cells, size_t stride, int left, int top, int columns,
                     int rows, int scale, int delay, int* error);

  // Ends the GIF and frees it, whether it could be ended or not. 1 when the
  // file was ended; 0 with *error set when not.
  int (*endGif)(GifEncoding* gif, int* error);

  // What a giflib error code means; never null.
  const char* (*gifError)(int error);
} PictureCodecs;

// The library's one exported function.
#define PICTURE_CODECS_ENTRY "QuilbyPictureCodecs"
const PictureCodecs* QuilbyPictureCodecs(void);
}
