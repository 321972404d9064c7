#pragma once
// Where a program finds the picture encoders (picture_codecs.h). Two files
// define LoadPictureCodecs, and a program links one: picture_loader.cpp
// (quilby_pictures_loaded) loads the private library on the first call and
// keeps it for the life of the program; picture_linked.cpp
// (quilby_pictures_linked) has the encoders linked in.

#include <string>

#include "tools/picture_codecs.h"

// The encoders; null with why when they cannot be had, and then every later
// call gives the same answer. The private library is looked for only where
// the build or the installation put it, at a fixed place relative to the
// running program, never on a search path.
const PictureCodecs* LoadPictureCodecs(std::string& why);
