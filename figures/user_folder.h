#pragma once
// The user's own figure folder, $XDG_DATA_HOME/quilby/figures: where the
// desktop entry starts the program and quilby-import --user-figures writes.
// The first time it is needed it is made as a copy of the installed gallery;
// after that it is the user's, and nothing in it is ever overwritten.

#include <string>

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
// configured to install to, else, for a program run from its build tree, the
// gallery of the checkout it was built from; empty when none exists.
std::string InstalledGallery();

// The user's figure folder, made from the installed gallery if it is not
// there yet. False, with the reason in error, when it cannot be had; warning
// says when it was made empty because no gallery is installed.
bool OpenUserFigures(std::string& folder, std::string& warning, std::string& error);
