#pragma once
// Writing live cells in the shared formats, as the readers of this folder and
// other Life programs read them back. Cells are (x, y) pairs on the plane of
// the formats: x grows to the right, y downward.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using PlaneCell = std::pair<std::int64_t, std::int64_t>;

// RLE: a "#CXRLE Pos=X,Y" line that gives the top-left corner of the cells'
// bounding box (Pos=0,0 for no cells), followed by " Gen=G" when generation
// is not 0, as Golly writes it; the header "x = W, y = H, rule = rule", the
// runs in lines of at most 70 characters, and '!'.
std::string RleText(std::vector<PlaneCell> cells, std::string_view rule, std::uint64_t generation = 0);

// Plaintext: a "!Name: name" line (name with its C0 and C1 control characters
// made blanks), then one line of '.' and 'O' for every row of the bounding box,
// without its trailing '.'s ("." for a row without live cells).
std::string PlaintextText(std::vector<PlaneCell> cells, std::string_view name);
