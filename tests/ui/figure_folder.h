#pragma once
// A temporary folder of figure files that a test works in (tests/temp_folder.h):
// it is the current directory for the test's lifetime and is removed
// afterwards.

#include <filesystem>
#include <string>

#include "tests/temp_folder.h"

class FigureFolder {
 public:
  // Writes a figure file: description, the offsets line, the marker, then the
  // pattern lines given (each ended with a line end).
  void Write(const std::string& name, const std::string& description, const std::string& offsets,
             const std::string& pattern) const {
    folder_.Write(name, description + '\n' + offsets + "\nBEGIN\n" + pattern);
  }
  void WriteRaw(const std::string& name, const std::string& text) const { folder_.Write(name, text); }
  void Remove(const std::string& name) const { std::filesystem::remove(path() / name); }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_{TempFolder::Enter::Yes};
};
