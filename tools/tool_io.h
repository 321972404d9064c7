#pragma once
// Files in and out for the command-line tools, each bounded and never
// blocking where it must not.
//
// Input is read whole into memory, once, and at most MAX_INPUT_BYTES of it: no
// pattern file comes near that, and the bound keeps a wrong file (a sparse
// giant, an endless device) from filling memory. A named file is opened
// without blocking and checked with fstat before a byte is read. Output is
// written to a short temporary name in the folder of its file and then put in
// place in one step, so the file holds either what it held before or the
// whole new text, and an existing file is never replaced unless that is asked
// for.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t MAX_INPUT_BYTES = 16u << 20;

// What a named input may be: regular files only, or pipes and FIFOs too
// (read like cat reads them: a FIFO is waited on until its writer comes).
enum class InputKinds { RegularFiles, FilesAndPipes };

// Reads the whole of the file name into bytes; "-" reads standard input,
// whatever it is, up to the same bound. False with why ("cannot read: ...",
// "is a device, ...") when it is not a kind that kinds allows, cannot be read
// or holds more than MAX_INPUT_BYTES.
bool ReadInputFile(const std::string& name, InputKinds kinds, std::string& bytes, std::string& why);

// What becomes of a file that already stands at the path written: kept (the
// write fails), replaced, or replaced only when the user may write to it, as
// a shell's ">" would, and then with its own permission bits, owner and
// group (as far as the user may give them).
enum class Existing { Keep, Replace, ReplaceWritable };

// Writes bytes as the file path with the permission bits mode (see
// NewFileMode). With Existing::Keep the file must not exist: it is created in
// one step that fails if anything stands at path by then (exists is set).
// With Existing::ReplaceWritable a file the user may not write is refused
// and left as it was, and one that is replaced keeps its mode, its owner and
// its group where the user may keep them.
// False with why on any failure; no temporary file is left behind.
bool WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode, Existing existing,
                    std::string& why, bool& exists);

// Writes all of bytes to fd. False (errno set) when it cannot.
bool WriteAll(int fd, std::string_view bytes);

// The permission bits of a new file under the current umask.
mode_t NewFileMode();

// Flushes and closes standard output. False with why when a write to it
// failed, now or earlier (a full disk, a closed pipe).
bool CloseStandardOutput(std::string& why);
