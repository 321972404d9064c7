/*
 * Packs a string into one complete gzip stream with a single deflate call.
 */
#pragma once
// Gzip data for test fixtures, made by zlib as gzip(1) makes it.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

inline std::string Gzipped(const std::string& text) {
  z_stream stream{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // With deflateBound's worst case as room, one Z_FINISH call can finish.
  std::string packed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}
