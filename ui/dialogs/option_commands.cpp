#include "ui/dialogs/option_commands.h"

// The dialogs come with the window layer; until then the commands do nothing.
void DelayCommand() {}

void ColourCommand() {}

void AboutCommand() {}
