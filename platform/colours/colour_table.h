#pragma once
// The colour table: the sixteen colours of the desktop the program was
// written for, and the two fixed ones, as 0xRRGGBB. The window layer's
// graphics (pmgpi.h's CLR_ indices), its classic look and the headless tools'
// pictures all take their colours from here, so that a picture written by a
// tool has the pels the window shows.
//
// The header knows no window and no toolkit: a library of this one header,
// linked by the graphics and by the tools, without either seeing the other.
// An index runs from WHITE (-2) and BLACK (-1) through the sixteen 0..15; the
// table holds them in that order, so an index's entry is TABLE[index + 2].

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace colours {

constexpr std::int32_t WHITE = -2;
constexpr std::int32_t BLACK = -1;
constexpr std::int32_t BACKGROUND = 0;
constexpr std::int32_t BLUE = 1;
constexpr std::int32_t RED = 2;
constexpr std::int32_t PINK = 3;
constexpr std::int32_t GREEN = 4;
constexpr std::int32_t CYAN = 5;
constexpr std::int32_t YELLOW = 6;
constexpr std::int32_t NEUTRAL = 7;
constexpr std::int32_t DARKGRAY = 8;
constexpr std::int32_t DARKBLUE = 9;
constexpr std::int32_t DARKRED = 10;
constexpr std::int32_t DARKPINK = 11;
constexpr std::int32_t DARKGREEN = 12;
constexpr std::int32_t DARKCYAN = 13;
constexpr std::int32_t BROWN = 14;
constexpr std::int32_t PALEGRAY = 15;

// WHITE, BLACK, then the sixteen indices.
constexpr std::uint32_t TABLE[18] = {
    0xFFFFFF, 0x000000, 0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
    0x000000, 0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

// An index as 0xRRGGBB, black for one outside the table. One compare and no
// branch: a generation's births and deaths alternate their colours at random.
constexpr std::uint32_t Rgb(std::int32_t index) {
  const auto slot = static_cast<std::uint32_t>(index - WHITE);
  return slot < std::size(TABLE) ? TABLE[slot] : 0x000000;
}

}  // namespace colours
