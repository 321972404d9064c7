#pragma once
// Readers of the pattern formats people share, each named after what it
// reads. Each takes the whole text of a file, fills a Pattern and returns
// true, or returns false with the line and column of the first problem in
// error. None of them changes anything outside the Pattern it is given.

#include <string_view>

#include "patterns/pattern.h"

// The formats that are told apart. Macrocell, zip and gzip are recognised so
// that they can be named; gzip data is unpacked before it is read
// (gzip_text.h), Macrocell and zip are refused.
enum class PatternFormat { Unknown, Rle, Plaintext, Life105, Life106, Figure, Macrocell, Zip, Gzip };

// A name for the user: "RLE", "plaintext", "Life 1.05", "Life 1.06",
// "QUILBY figure", "Macrocell", "zip archive", "gzip data" or "unknown".
const char* FormatName(PatternFormat format);

// Tells the format from the content alone: the gzip and zip signatures, the
// "[M2]" line of Macrocell, the "#Life 1.05" and "#Life 1.06" header lines, a
// figure's "BEGIN" line, the "x = " header of RLE after its comment lines, or
// a first line of plaintext ('!', '.' or 'O').
PatternFormat SniffFormat(std::string_view text);

// RLE: "#N" name and other '#' lines, the "x = W, y = H[, rule = R]" header,
// then runs of 'b' and 'o', '$' ending rows, and '!' ending the pattern.
bool ReadRle(std::string_view text, Pattern& pattern, ReadError& error);

// Plaintext: '!' comment lines ("!Name: " gives the name), then one row a
// line of '.' (dead) and 'O' (live).
bool ReadPlaintext(std::string_view text, Pattern& pattern, ReadError& error);

// Life 1.05: "#Life 1.05", "#D" description lines (the first gives the name),
// "#N" and "#R" rule lines, and blocks of '.' and '*' rows, each after a
// "#P x y" line that places its top-left corner (a bare "#P" is 0 0).
bool ReadLife105(std::string_view text, Pattern& pattern, ReadError& error);

// Life 1.06: "#Life 1.06", then one "x y" pair of integers a line.
bool ReadLife106(std::string_view text, Pattern& pattern, ReadError& error);

// Sniffs the format and reads the text with the matching reader. A figure
// file, Macrocell, zip, gzip data that has not been unpacked, and a text of
// no known format are refused, each with a word on what it is. format tells
// what was found, also on failure.
bool ReadPattern(std::string_view text, Pattern& pattern, ReadError& error, PatternFormat& format);
