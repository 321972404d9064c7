#pragma once
// Presentation spaces (gpi_space.cpp), as the windows' code above them needs
// them: a window going away, or its paint ending, gives up the spaces on its
// image.

#include "platform/graphics/surface.h"

namespace pm {

// Gives up every presentation space on surface (lentOnly: only those that
// WinBeginPaint lent).
void ReleaseSpacesOf(const Surface* surface, bool lentOnly = false);

}  // namespace pm
