#pragma once
// The commands of the Option menu that run a dialog of their own, and the
// About command. DoCommand calls them on the window thread; each returns when
// its modal dialog has been closed, and all three may run while the
// simulation runs.

// Delay (111): edits a copy of Settings in the Delay dialog; on OK copies it
// back and sets the compute thread's priority class from idleTime.
void DelayCommand();

// Colour (114): edits a copy of Settings in the Colour dialog; on OK copies
// it back, sets foreColour and backColour from colourTable and repaints the
// client window.
void ColourCommand();

// About (120): shows the About box until OK, Enter or Esc.
void AboutCommand();
