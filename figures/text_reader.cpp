#include "figures/text_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int LINE_FEED = 0x0A;
constexpr int CARRIAGE_RETURN = 0x0D;
constexpr int END_OF_TEXT = 0x1A;

// Brings the next block into the buffer; false when there is none.
bool Refill(TextReader& reader) {
  if (reader.ended) return false;
  reader.next = 0;
  if (reader.file != nullptr) {
    reader.filled = std::fread(reader.buffer, 1, TEXT_BUFFER_SIZE, reader.file);
    if (reader.filled == 0 && std::ferror(reader.file)) reader.failed = true;
  } else {
    reader.filled = std::min(reader.sourceLeft, reader.blockSize);
    if (reader.filled > 0) std::memcpy(reader.buffer, reader.source, reader.filled);
    reader.source += reader.filled;
    reader.sourceLeft -= reader.filled;
  }
  if (reader.filled == 0) reader.ended = true;
  return reader.filled > 0;
}

void Reset(TextReader& reader) {
  reader.file = nullptr;
  reader.source = nullptr;
  reader.sourceLeft = 0;
  reader.blockSize = TEXT_BUFFER_SIZE;
  reader.next = 0;
  reader.filled = 0;
  reader.ended = false;
  reader.failed = false;
}

}  // namespace

bool OpenTextFile(TextReader& reader, const std::string& name) {
  Reset(reader);
  reader.file = std::fopen(name.c_str(), "rb");
  if (reader.file == nullptr) return false;
  // The reader has a buffer of its own; a second one in the stream only copies.
  std::setvbuf(reader.file, nullptr, _IONBF, 0);
  return true;
}

void OpenTextMemory(TextReader& reader, const void* data, std::size_t size, std::size_t blockSize) {
  Reset(reader);
  reader.source = static_cast<const unsigned char*>(data);
  reader.sourceLeft = size;
  reader.blockSize = std::clamp<std::size_t>(blockSize, 1, TEXT_BUFFER_SIZE);
}

void CloseText(TextReader& reader) {
  if (reader.file != nullptr) std::fclose(reader.file);
  reader.file = nullptr;
  reader.sourceLeft = 0;
  reader.ended = true;
}

int PeekChar(TextReader& reader) {
  for (;;) {
    if (reader.next == reader.filled && !Refill(reader)) return -1;
    int c = reader.buffer[reader.next];
    if (c == END_OF_TEXT) {
      reader.ended = true;
      reader.next = reader.filled = 0;
      return -1;
    }
    if (c != CARRIAGE_RETURN) return c;
    ++reader.next;
  }
}

int NextChar(TextReader& reader) {
  int c = PeekChar(reader);
  if (c >= 0) ++reader.next;
  return c;
}

bool EndOfText(TextReader& reader) { return PeekChar(reader) < 0; }

int ReadLine(TextReader& reader, char (&line)[MAX_LINE_CHARS]) {
  int length = 0;
  for (int c = NextChar(reader); c >= 0 && c != LINE_FEED; c = NextChar(reader)) {
    if (length < MAX_LINE_CHARS) line[length++] = static_cast<char>(c);
  }
  return length;
}

void SkipLine(TextReader& reader) {
  for (int c = NextChar(reader); c >= 0 && c != LINE_FEED; c = NextChar(reader)) {
  }
}
