#pragma once
// Unpacking gzip input, and packing output: pattern collections ship ".rle.gz" files, and any
// input that starts with the gzip signature is unpacked before its format is
// told. The unpacked text is bounded like any input, so that a small
// compressed file cannot fill memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "patterns/pattern.h"

// True when data starts with the gzip signature (0x1F 0x8B).
bool IsGzip(std::string_view data);

// When data is gzip (one member, or several one after the other as `cat a.gz
// b.gz` makes), replaces it with the text it holds and sets unpacked; other
// data is left as it is. Refuses (false, error filled, data unchanged)
// damaged or truncated gzip data, data after the last member, and text of
// more than limit bytes.
bool UnpackGzip(std::string& data, std::size_t limit, bool& unpacked, ReadError& error);

// The text packed as one gzip member (zlib's best compression, no file name
// and no time in the header, so that the same text packs to the same bytes).
// False only when zlib has no memory.
bool PackGzip(std::string_view text, std::string& packed);
