#pragma once
// The number text: how every number the program shows is written, in the
// status line and in the dialogs' entry fields. Decimal, without leading
// zeros and without filling out its field; a number wider than its field
// keeps only its last digits.

#include <cstdint>
#include <string>

#include "platform/pmwin.h"

// The decimal text of value, at most width characters long: no leading zeros,
// no padding, a leading "-" for a negative value; a number too wide for the
// field keeps only its last digits, behind its sign ("23456" for 123456 in 5).
std::string NumberText(std::int32_t value, int width);

// Writes NumberText(value, 3) as the text of the dialog item.
void SetItemNumber(HWND dialog, USHORT item, std::int32_t value);
