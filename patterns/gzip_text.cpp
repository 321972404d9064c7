/*
 * Converts between gzip data and plain text in memory with zlib. Unpacking inflates block by block
 * into a separate string and replaces the caller's data only after the last member has ended well,
 * so a refusal leaves the input as it was. Packing reserves the worst-case size first and deflates
 * in one call.
 */
#include "patterns/gzip_text.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// Lets a unique_ptr end a z_stream that lives on the stack: it frees zlib's own memory, not the
// struct, on every way out of the function.
struct InflateEnd {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

struct DeflateEnd {
  void operator()(z_stream* stream) const { deflateEnd(stream); }
};

}  // namespace

bool IsGzip(std::string_view data) { return data.size() >= 2 && data[0] == '\x1F' && data[1] == '\x8B'; }

bool UnpackGzip(std::string& data, std::size_t limit, bool& unpacked, ReadError& error) {
  unpacked = false;
  if (!IsGzip(data)) return true;
  z_stream stream{};
  // 16 + MAX_WBITS: gzip framing only, with its header and checksum checked.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return patterns::Fail(error, 0, 0, "cannot unpack gzip data: out of memory");
  std::unique_ptr<z_stream, InflateEnd> closer(&stream);
  stream.next_in = reinterpret_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  std::string text;
  char block[65536];
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t got = sizeof block - stream.avail_out;
    // Tested before the append, so text never grows past limit; exactly limit bytes are still
    // accepted. Because text is not cleared between members, the limit covers their sum.
    if (text.size() + got > limit) {
      const std::string bound =
          limit % (1u << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
      return patterns::Fail(
          error, 0, 0, "the gzip data unpacks to more than " + bound + "; no pattern file is that large");
    }
    text.append(block, got);
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0) break;
      const std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
      if (!IsGzip(rest)) return patterns::Fail(error, 0, 0, "data after the end of the gzip data");
      // Readies the stream for another member while next_in and avail_in stay where the last one
      // ended.
      inflateReset(&stream);
      continue;
    }
    if (status == Z_OK) continue;
    // Every call gets a fresh output block, so no progress with no input left means the data
    // stopped before its member ended.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      return patterns::Fail(error, 0, 0, "the gzip data ends early (is the file complete?)");
    }
    return patterns::Fail(
        error, 0, 0,
        std::string("damaged gzip data") + (stream.msg != nullptr ? std::string(": ") + stream.msg : ""));
  }
  data = std::move(text);
  unpacked = true;
  return true;
}

bool PackGzip(std::string_view text, std::string& packed) {
  z_stream stream{};
  // 16 + MAX_WBITS: gzip framing, with zlib's default header (no name, no time).
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  std::unique_ptr<z_stream, DeflateEnd> closer(&stream);
  // With room for deflateBound bytes, a single Z_FINISH call can complete the stream; packed is
  // cut to the real length afterwards.
  packed.resize(deflateBound(&stream, static_cast<uLong>(text.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return false;
  packed.resize(stream.total_out);
  return true;
}
