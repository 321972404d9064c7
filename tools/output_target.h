#pragma once
// Where an output file of quilby-run goes, by one rule, decided before the
// run starts and carried out when the output is written:
//
// - A symbolic link is followed (to its end, relative links from their own
//   folder); the file it names is what is written, and the link stays.
// - A FIFO, a character device (/dev/null, a terminal) and standard output or
//   error named as /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N are
//   written into directly, as a shell's ">" would: nothing is renamed.
// - A regular file, or a name where nothing is yet, is replaced in one step:
//   the bytes go to a hidden temporary file in the same folder, which is then
//   renamed over it. A reader sees the old file or the whole new one. A file
//   that is replaced keeps its permission bits, and its owner and group as
//   far as the user may give them (root keeps both, a user the group when
//   the user belongs to it).
// - A regular file that the user may write, in a folder that the user may
//   not, is written in place: truncated and written, since nothing can be
//   renamed there. Then no atomic replace is possible, and a write that fails
//   half-way leaves the file cut short.
// - Refused, with why, before anything is run: a read-only file, a folder,
//   another kind of file (a socket, a block device), a folder that is not
//   there, a link that goes round in a circle, and a new file in a folder
//   that the user may not write.

#include <string>
#include <string_view>

struct OutputTarget {
  enum class Kind { Replace, InPlace, Direct, Descriptor };
  Kind kind = Kind::Replace;
  std::string path;     // the file written: the end of any links
  int descriptor = -1;  // Kind::Descriptor: the program's own open descriptor
};

// Decides where name is written, by the rule above. False with why when it
// cannot be written at all.
bool ChooseOutputTarget(const std::string& name, OutputTarget& target, std::string& why);

// True when name is written into directly, by the rule above: a FIFO, a
// character device or a descriptor's name, after any links.
bool IsStreamTarget(const std::string& name);

// Writes bytes to target. False with why when they could not all be written;
// a file that is replaced then keeps what it held.
bool WriteOutputTarget(const OutputTarget& target, std::string_view bytes, std::string& why);
