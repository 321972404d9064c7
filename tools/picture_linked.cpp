// The encoders linked into the program that uses them, for a program whose
// start does not hang on a few libraries more (the Python module).
#include "tools/picture_loader.h"

const PictureCodecs* LoadPictureCodecs(std::string&) { return QuilbyPictureCodecs(); }
