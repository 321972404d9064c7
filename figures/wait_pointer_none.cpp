// Without a window system there is no pointer to show.
#include "figures/wait_pointer.h"

std::uintptr_t ShowWaitPointer() { return 0; }

void RestorePointer(std::uintptr_t) {}
