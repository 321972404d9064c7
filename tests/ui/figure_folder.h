#pragma once
// A temporary folder of figure files that a test works in: it becomes the
// current directory for the test's lifetime and is removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FigureFolder {
 public:
  FigureFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilby-figures.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~FigureFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  FigureFolder(const FigureFolder&) = delete;
  FigureFolder& operator=(const FigureFolder&) = delete;

  // Writes a figure file: description, the offsets line, the marker, then the
  // pattern lines given (each ended with a line end).
  void Write(const std::string& name, const std::string& description, const std::string& offsets,
             const std::string& pattern) const {
    std::ofstream(path_ / name) << description << '\n' << offsets << "\nBEGIN\n" << pattern;
  }
  void WriteRaw(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(path_ / name); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
