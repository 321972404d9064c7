#pragma once
// Where quilby-run finds its picture encoders (picture_codecs.h): the private
// library is loaded on the first call and kept for the life of the program.

#include <string>

#include "tools/picture_codecs.h"

// The encoders; null with why when the library cannot be loaded, and then
// every later call gives the same answer. The library is looked for only
// where the build or the installation put it, at a fixed place relative to
// the running program, never on a search path.
const PictureCodecs* LoadPictureCodecs(std::string& why);
