#pragma once
// The tests' temporary folder. A TempFolder is a new, empty folder under the
// system's temporary directory ($TMPDIR, else /tmp), made the current
// directory while it lives when asked, and removed with everything in it
// when it goes, however the test that made it ends. A folder that cannot be
// made throws, which fails the test that wanted it and says why.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Writes bytes, byte for byte, as the whole file at path.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

class TempFolder {
 public:
  enum class Enter { No, Yes };

  explicit TempFolder(Enter enter = Enter::No) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilby-test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "cannot make a folder " + pattern);
    path_ = pattern;
    if (enter == Enter::Yes) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes bytes as the file name inside the folder.
  void Write(const std::string& name, const std::string& bytes) const { WriteBytes(path_ / name, bytes); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // the current directory before, when entered
};
