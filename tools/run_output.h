#pragma once
// quilby-run -o: the last generation written to a file whose format its
// extension names, where the rule of output_target.h puts it.
//
// Positions. The RLE output is in the coordinates of a bounded plane of the
// world's size, as Golly's rule "B3/S23:P510,446" lays it out: the top-left
// cell of the world, (1, 446), is (-255, -223) there, x grows to the right
// and y downward. A figure (.lif) carries its place in its header offsets;
// plaintext carries none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/world.h"
#include "tools/output_target.h"

// World (x, y) is plane (x + PLANE_SHIFT_X, PLANE_SHIFT_Y - y): the world
// cell (1, 446) is the bounded plane's top-left cell (-255, -223).
constexpr std::int64_t PLANE_SHIFT_X = -256;
constexpr std::int64_t PLANE_SHIFT_Y = 223;

enum class OutputFormat { Rle, RleGzip, Plaintext, Figure, Png, Gif };

// The rule that the RLE output names: Life on a bounded plane of 510 × 446.
constexpr const char* BOUNDED_RULE = "B3/S23:P510,446";

// The format that the extension of path names (".rle", ".rle.gz" for RLE
// packed by gzip, ".cells", ".lif", ".png", ".gif", in any case); false for
// any other name. A GIF is made as the run goes (run_gif.h) and written with
// WriteOutputTarget (output_target.h).
bool OutputFormatOf(const std::string& path, OutputFormat& format);

// How a picture looks: each cell a scale × scale square, in 0xRRGGBB colours.
struct PictureLook {
  int scale = 2;
  std::uint32_t fore = 0xFFFFFF;
  std::uint32_t back = 0x000000;
};

// The background's and then the cells' red, green and blue, as the picture
// encoders take them (picture_codecs.h).
std::array<std::uint8_t, 6> PaletteOf(const PictureLook& look);

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 8;

// Reads "FORE,BACK" as names of the program's colours (the Colour dialog's
// two groups: Black, Yellow, Cyan, Red, White, Grey for the cells and Black,
// Yellow, Blue, Magenta, White, Grey for the background; any case) into look.
bool ParseColours(const std::string& text, PictureLook& look);

// What the output says about where the cells came from.
struct OutputSource {
  std::string stem;  // the input's name, for the description or the pattern name
  std::uint64_t generation = 0;
};

// Writes cells (the live cells of one generation) to target in format (any
// but Gif). The RLE output gives the generation in "Gen=", so that a run can go
// on from it. False
// with why when the file cannot be written, or when a figure would break a
// figure's limits (with the actual size).
bool WriteWorldFile(const OutputTarget& target, OutputFormat format, const std::vector<CellSlot>& cells,
                    const OutputSource& source, const PictureLook& look, std::string& why);

// The bytes of the file that WriteWorldFile writes, without writing it. False
// with why when a figure would break a figure's limits, or for Gif.
bool WorldFileBytes(OutputFormat format, const std::vector<CellSlot>& cells, const OutputSource& source,
                    const PictureLook& look, std::string& bytes, std::string& why);

// True when format writes the generation into the file, which a run then
// goes on from ("#CXRLE Gen="): it must stay one that the reader takes.
bool WritesGeneration(OutputFormat format);
