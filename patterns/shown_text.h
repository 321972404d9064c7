#pragma once
// Text from outside (a file's name, a token from inside a file) as the tools
// and the readers' messages show it on a terminal: never able to drive the
// terminal, and still pasteable into a shell. Bytes that are not printable
// UTF-8, and the C0 and C1 controls, are written in the shell's $'...'
// quoting.

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence of a printable character at
// text[i], or 0 for a stray byte and for the C1 controls U+0080..U+009F,
// which some terminals obey.
std::size_t PrintableSequence(std::string_view text, std::size_t i);

// A file name as the tools show it: as it is, unless it holds control
// characters (or bytes that are not UTF-8), which could drive the terminal;
// such a name is given in the shell's $'...' quoting, so that it still pastes.
std::string ShownName(std::string_view name);

// A text from inside a file (a rule, a value, any token a message quotes) as
// the tools show it: in the same form as ShownName, and of a readable length,
// its first MAX_SHOWN_CHARACTERS characters followed by "... (N bytes)" when it
// is longer.
constexpr std::size_t MAX_SHOWN_CHARACTERS = 60;
std::string ShownText(std::string_view text);

// The name as one word of a shell command: as it is when it holds only
// harmless characters, else in single quotes, or in $'...' with control
// characters.
std::string ShellWord(std::string_view name);

// Text from outside made fit to write into a line of a file: the C0 and C1
// controls and DEL become blanks, as bytes or as UTF-8; other bytes that are
// not UTF-8 (Latin-1 letters) stay as they are.
std::string BlankControls(std::string_view text);
