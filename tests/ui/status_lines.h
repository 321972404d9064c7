#pragma once
// The status line for a count and a generation, as the status window builds
// it and as UM_STATUS must bring it to the screen: fields left-aligned, and
// only the last digits of a number too long for its field. Each line differs
// from the one before, so that a window showing them in turn repaints.

#include <cstdint>

#include "quilby_version.h"

struct StatusLineCase {
  std::uint32_t count;  // as posted; the status record keeps its low word
  std::int32_t generation;
  const char* line;
};

inline constexpr StatusLineCase STATUS_LINES[] = {
    {4000, 12, "CELL : 4000  TIME : 12    QUILBY " QUILBY_VERSION},
    {0, 99999, "CELL : 0     TIME : 99999 QUILBY " QUILBY_VERSION},
    {7, 100000, "CELL : 7     TIME : 00000 QUILBY " QUILBY_VERSION},
    {0x00050003, 123456, "CELL : 3     TIME : 23456 QUILBY " QUILBY_VERSION},
    {17, 99999, "CELL : 17    TIME : 99999 QUILBY " QUILBY_VERSION},
    {17, 100000, "CELL : 17    TIME : 00000 QUILBY " QUILBY_VERSION},
    {17, 123456, "CELL : 17    TIME : 23456 QUILBY " QUILBY_VERSION},
    {65535, -1, "CELL : 65535 TIME : -1    QUILBY " QUILBY_VERSION},
    {0, 0, "CELL : 0     TIME : 0     QUILBY " QUILBY_VERSION},
};
