#pragma once
// Reading the text of a figure file. Every reader of figure files (the loader
// and the catalogue) goes through these few procedures, so both see the same
// text:
//
//   - LF ends a line; the line end is not a character of the line;
//   - a CR is dropped wherever it stands, so CR LF files read like LF files;
//   - a 0x1A byte ends the text: nothing after it is read;
//   - the last line needs no line end, and a line end after it does not start
//     a further, empty line.
//
// Only regular files are read. A name may point at anything (a FIFO, a
// device, a directory), and may be swapped for such a thing after the
// catalogue listed it, so the file is opened without blocking and checked
// after the open, on what was opened. A text holds at most MAX_TEXT_BYTES:
// no real figure comes near it, and a longer one (a huge or sparse file, or
// one that grows while it is read) is refused like one that cannot be read.
//
// The file is taken in blocks of TEXT_BUFFER_SIZE bytes into the reader's own
// buffer, never a character at a time from the system. Text already in memory
// can be read the same way; it passes through the same buffer in the same
// blocks (or smaller ones on request), under the same limit, so the fuzz
// targets exercise the block boundaries too.

#include <cstddef>
#include <cstdint>
#include <string>

// A line is read up to this many characters; the rest of it is skipped.
constexpr int MAX_LINE_CHARS = 255;

// The most bytes a figure text may hold: 16 MiB.
constexpr std::uint64_t MAX_TEXT_BYTES = std::uint64_t{16} << 20;

constexpr std::size_t TEXT_BUFFER_SIZE = 8192;

struct TextReader {
  int fd;                       // -1 when the text comes from memory
  const unsigned char* source;  // memory text not yet taken into the buffer
  std::size_t sourceLeft;
  std::size_t blockSize;  // bytes taken from memory at a time
  unsigned char buffer[TEXT_BUFFER_SIZE];
  std::size_t next;     // next unread byte of buffer
  std::size_t filled;   // bytes of buffer in use
  std::uint64_t taken;  // bytes of the text brought into the buffer
  std::uint64_t stop;   // no byte from here on is brought in
  bool ended;           // end of file or 0x1A reached
  bool failed;          // the file could not be read to its end,
                        // or it is longer than MAX_TEXT_BYTES
};

// Opens the file name (relative to the current directory) for reading.
// Returns false, with nothing left open, when it cannot be opened, when it is
// not a regular file, or when it is longer than MAX_TEXT_BYTES. Never waits
// for a writer or a device.
bool OpenTextFile(TextReader& reader, const std::string& name);

// Reads size bytes at data as the text, taking blockSize bytes (1 up to
// TEXT_BUFFER_SIZE) at a time into the buffer; data must outlive the
// reader's use.
void OpenTextMemory(TextReader& reader, const void* data, std::size_t size,
                    std::size_t blockSize = TEXT_BUFFER_SIZE);

// Ends the text, for this reader, after the next bytes bytes (CRs counted):
// what follows is never taken, and the reader sees the end of the text there,
// not a failure. A reader of a header uses it to bound what a header costs.
void LimitText(TextReader& reader, std::uint64_t bytes);

// Closes the file, if any. The reader reads no further text afterwards.
void CloseText(TextReader& reader);

// True when no character is left: the end of the file or a 0x1A has been
// reached, or the file could not be read (then failed is set too).
bool EndOfText(TextReader& reader);

// The next character without taking it, or -1 at the end of the text.
int PeekChar(TextReader& reader);

// Takes the next character; -1 at the end of the text.
int NextChar(TextReader& reader);

// Reads the rest of the current line and its line end. The first
// MAX_LINE_CHARS characters are stored in line; returns how many were stored.
int ReadLine(TextReader& reader, char (&line)[MAX_LINE_CHARS]);

// Skips the rest of the current line and its line end.
void SkipLine(TextReader& reader);
