#pragma once
// The command line and the folder the program starts in. The program reads
// the figure files of its current folder; these choose that folder, and make
// sure there is a display, before the window services start.
//
//   quilby [FOLDER]          start in FOLDER, else where it was started
//   quilby --user-figures    start in the user's own figure folder
//   quilby --classic ...     the same, in the classic look
//   quilby --help, --version

// Reads the command line, answers --help and --version, makes sure there is a
// display and changes to the folder to start in. Returns true when the program
// is to run; otherwise the answer or the reason has been printed and status
// holds the exit status (0 after --help and --version, else 1).
bool PrepareStart(int argc, char** argv, int& status);
