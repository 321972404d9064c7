#pragma once
// The rule by which the Select Figure dialog reads what the user typed into
// its X and Y offset fields; the headless runner reads its --offset the same
// way.

#include <cstdint>
#include <string_view>

// The dialog reads only this many characters of an offset field.
constexpr int OFFSET_FIELD_CHARS = 3;

// An empty text is accepted and leaves value unchanged (it holds the default
// that selecting a figure stored). Otherwise the text must be a decimal
// integer: at most one leading "+" or "-", then one or more digits, and
// nothing else, blanks included. Then value becomes its low 16 bits (-5 is
// 65531) and the result is true; else value is unchanged and the result false.
bool ParseOffsetText(std::string_view text, std::uint16_t& value);
