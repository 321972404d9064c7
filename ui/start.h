#pragma once
// The command line and the folder the program starts in. The program reads
// the figure files of its current folder; these choose that folder, and make
// sure there is a display, before the window services start.
//
//   quilby [FOLDER]          start in FOLDER, else where it was started
//   quilby --user-figures    start in the user's own figure folder
//   quilby --help, --version

#include <string>

// Reads the command line, answers --help and --version, makes sure there is a
// display and changes to the folder to start in. Returns true when the program
// is to run; otherwise the answer or the reason has been printed and status
// holds the exit status (0 after --help and --version, else 1).
bool PrepareStart(int argc, char** argv, int& status);

// The user's figure folder, $XDG_DATA_HOME/quilby/figures, or
// ~/.local/share/quilby/figures when XDG_DATA_HOME is unset or not absolute.
// False, with the reason in error, when there is no home folder to go by.
bool UserFiguresFolder(std::string& folder, std::string& error);

// Makes sure folder exists. When nothing is there it is created, with its
// parents, holding a copy of every file of gallery (none when gallery is
// empty); it appears whole or not at all, so a second program started at the
// same time never sees it half filled. When something is there it is left
// exactly as it is: nothing in it is ever overwritten or restored. False,
// with the reason in error, when the folder cannot be made.
bool SeedFigureFolder(const std::string& folder, const std::string& gallery, std::string& error);

// The installed gallery: share/quilby/gallery beside the program's bin
// folder (wherever the installation was moved), else in the place it was
// configured to install to; empty when neither exists.
std::string InstalledGallery();
