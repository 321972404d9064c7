/*
 * Supplies the characters of a text, from a file or from memory, through one block buffer.
 * ReadLine, SkipLine and EndOfText all rest on PeekChar, which calls Refill when the buffer is
 * used up and applies the rules for CR and 0x1A, so no caller sees either byte. The ended flag
 * stops further refills, and failed additionally records that the end was not a regular one. One
 * of the two open procedures must set the reader up before anything else is called on it.
 */
#include "figures/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int LINE_FEED = 0x0A;
constexpr int CARRIAGE_RETURN = 0x0D;
constexpr int END_OF_TEXT = 0x1A;

// Emptying the buffer also discards a block that was just read, so the next PeekChar reports the
// end at once.
void Fail(TextReader& reader) {
  reader.failed = true;
  reader.ended = true;
  reader.next = reader.filled = 0;
}

// Up to want bytes of the file into the buffer; -1 when the reading fails.
ssize_t ReadBlock(int fd, unsigned char* buffer, std::size_t want) {
  for (;;) {
    ssize_t got = read(fd, buffer, want);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Brings the next block into the buffer; false when there is none. One byte
// past MAX_TEXT_BYTES is asked for, so that a longer text is seen as such.
bool Refill(TextReader& reader) {
  if (reader.ended) return false;
  reader.next = 0;
  reader.filled = 0;
  // A text of exactly 16777216 bytes still leaves one byte to ask for; getting none ends it
  // normally, while getting one makes taken 16777217 and the text fails.
  std::uint64_t most = std::min(reader.stop, MAX_TEXT_BYTES + 1);
  std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(reader.taken < most ? most - reader.taken : 0, TEXT_BUFFER_SIZE));
  if (want == 0) {
    reader.ended = true;
    return false;
  }
  if (reader.fd >= 0) {
    ssize_t got = ReadBlock(reader.fd, reader.buffer, want);
    if (got < 0) {
      Fail(reader);
      return false;
    }
    // A read may return fewer bytes than asked for, so taken grows by what arrived and only a
    // count of 0 means the end.
    reader.filled = static_cast<std::size_t>(got);
  } else {
    reader.filled = std::min({reader.sourceLeft, reader.blockSize, want});
    if (reader.filled > 0) std::memcpy(reader.buffer, reader.source, reader.filled);
    reader.source += reader.filled;
    reader.sourceLeft -= reader.filled;
  }
  reader.taken += reader.filled;
  if (reader.taken > MAX_TEXT_BYTES) {
    Fail(reader);
    return false;
  }
  if (reader.filled == 0) reader.ended = true;
  return reader.filled > 0;
}

void Reset(TextReader& reader) {
  reader.fd = -1;
  reader.source = nullptr;
  reader.sourceLeft = 0;
  reader.blockSize = TEXT_BUFFER_SIZE;
  reader.next = 0;
  reader.filled = 0;
  reader.taken = 0;
  reader.stop = MAX_TEXT_BYTES + 1;
  reader.ended = false;
  reader.failed = false;
}

}  // namespace

bool OpenTextFile(TextReader& reader, const std::string& name) {
  Reset(reader);
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever. What
  // was opened is checked, not the name, which may point elsewhere by now.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) > MAX_TEXT_BYTES) {
    close(fd);
    return false;
  }
  reader.fd = fd;
  return true;
}

void OpenTextMemory(TextReader& reader, const void* data, std::size_t size, std::size_t blockSize) {
  Reset(reader);
  reader.source = static_cast<const unsigned char*>(data);
  reader.sourceLeft = size;
  reader.blockSize = std::clamp<std::size_t>(blockSize, 1, TEXT_BUFFER_SIZE);
}

void LimitText(TextReader& reader, std::uint64_t bytes) {
  // Bytes already in the buffer count towards the limit. On a fresh reader a limit of 4096 sets
  // stop to 4096, and the first refill asks for 4096 bytes instead of 8192.
  std::size_t buffered = reader.filled - reader.next;
  if (buffered >= bytes) {
    // With next at 100 and 8192 bytes filled, a limit of 50 cuts filled to 150; setting stop to
    // taken makes the next refill ask for nothing.
    reader.filled = reader.next + static_cast<std::size_t>(bytes);
    reader.stop = reader.taken;
  } else {
    // Taking the smaller value means that a later call cannot widen an earlier limit.
    reader.stop = std::min(reader.stop, reader.taken + (bytes - buffered));
  }
}

void CloseText(TextReader& reader) {
  if (reader.fd >= 0) close(reader.fd);
  reader.fd = -1;
  reader.sourceLeft = 0;
  reader.ended = true;
  reader.next = reader.filled = 0;
}

int PeekChar(TextReader& reader) {
  for (;;) {
    if (reader.next == reader.filled && !Refill(reader)) return -1;
    int c = reader.buffer[reader.next];
    if (c == END_OF_TEXT) {
      // Both steps are needed: emptying the buffer drops what follows the 0x1A in this block, and
      // ended keeps later blocks out.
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
  // The loop runs on past the 255th character without storing, so the next call starts on a new
  // line.
  for (int c = NextChar(reader); c >= 0 && c != LINE_FEED; c = NextChar(reader)) {
    if (length < MAX_LINE_CHARS) line[length++] = static_cast<char>(c);
  }
  return length;
}

void SkipLine(TextReader& reader) {
  for (int c = NextChar(reader); c >= 0 && c != LINE_FEED; c = NextChar(reader)) {
  }
}
