#include "ui/commands.h"

// The commands come with the menu; until then the client's menu does nothing.
void UpdateMenu(USHORT, HWND) {}

void DoCommand(USHORT) {}
