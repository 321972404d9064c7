/*
 * Works out where the user's figures live and, when nothing is there yet, fills that place from
 * the first gallery folder found. OpenUserFigures runs the steps in order: name the folder, look
 * for a gallery, then seed. Seeding builds the new folder inside a hidden staging folder next to
 * its final place and moves it there with a single rename.
 */
#include "figures/user_folder.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "patterns/shown_text.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* BIN_TO_GALLERY = "../share/quilby/gallery";

// An unset or empty HOME falls through to the user database. UserFiguresFolder takes an empty
// result to mean that there is no home folder.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::string();
}

// A new, empty, private folder beside path, named after it and hidden, that
// holds the folder to be filled under path's own name; the inner folder gets
// the permissions the umask gives a new folder.
bool MakeStagingFolder(const fs::path& path, fs::path& staging, fs::path& inner, std::string& error) {
  // For /d/quilby/figures this is /d/quilby/.figures.XXXXXX, and mkdtemp overwrites the X's in
  // name itself. Sharing the parent keeps both on one file system, which rename() needs.
  std::string name = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  if (!mkdtemp(name.data())) {
    error = "cannot create " + ShownName(path.string()) + ": " + std::strerror(errno);
    return false;
  }
  staging = name;
  inner = staging / path.filename();
  if (mkdir(inner.c_str(), 0777) == 0) return true;
  error = "cannot create " + ShownName(path.string()) + ": " + std::strerror(errno);
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  return false;
}

bool CopyGallery(const fs::path& gallery, const fs::path& into, std::string& error) {
  std::error_code failure;
  for (fs::directory_iterator entry(gallery, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    // A separate code, so that an entry whose type cannot be told is passed over without ending
    // the loop. Links are followed, so a link to a regular file is copied as a file; subfolders
    // are left out.
    std::error_code ignored;
    if (entry->is_regular_file(ignored))
      fs::copy_file(entry->path(), into / entry->path().filename(), failure);
  }
  if (failure) error = "cannot copy the gallery " + ShownName(gallery.string()) + ": " + failure.message();
  return !failure;
}

}  // namespace

bool UserFiguresFolder(std::string& folder, std::string& error) {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) {
      error = "cannot find the home folder (HOME is not set)";
      return false;
    }
    base = fs::path(home) / ".local" / "share";
  }
  folder = (base / "quilby" / "figures").string();
  return true;
}

bool SeedFigureFolder(const std::string& folder, const std::string& gallery, std::string& error) {
  const fs::path path(folder);
  std::error_code failure;
  // symlink_status does not follow a link, so even a dangling link counts as something there.
  if (fs::exists(fs::symlink_status(path, failure))) return true;
  fs::create_directories(path.parent_path(), failure);
  if (failure) {
    error = "cannot create " + ShownName(path.parent_path().string()) + ": " + failure.message();
    return false;
  }
  fs::path staging, inner;
  if (!MakeStagingFolder(path, staging, inner, error)) return false;
  bool ok = gallery.empty() || CopyGallery(gallery, inner, error);
  // rename() puts the whole folder in place at once; it fails when another
  // program was quicker, and that one's folder is kept.
  if (ok && rename(inner.c_str(), path.c_str()) != 0) {
    // Saved first, because is_directory may change errno.
    const int cause = errno;
    if (!fs::is_directory(path, failure)) {
      error = "cannot create " + ShownName(folder) + ": " + std::strerror(cause);
      ok = false;
    }
  }
  // Removes the emptied staging folder, or the unused copy when no rename took place; trouble here
  // does not change the result.
  fs::remove_all(staging, failure);
  return ok;
}

std::string InstalledGallery() {
  std::error_code failure;
  const fs::path program = fs::read_symlink("/proc/self/exe", failure);
  std::vector<fs::path> places;
  // A program at /opt/q/bin/x gives /opt/q/bin/../share/quilby/gallery, which is returned as
  // /opt/q/share/quilby/gallery. If the link cannot be read, this place is not tried.
  if (!failure) places.push_back(program.parent_path() / BIN_TO_GALLERY);
  places.push_back(QUILBY_GALLERY_DIR);
  places.push_back(QUILBY_SOURCE_GALLERY_DIR);
  for (const fs::path& place : places) {
    if (fs::is_directory(place, failure)) return place.lexically_normal().string();
  }
  return std::string();
}

bool OpenUserFigures(std::string& folder, std::string& warning, std::string& error) {
  if (!UserFiguresFolder(folder, error)) return false;
  const std::string gallery = InstalledGallery();
  // This must be asked before seeding, which creates the folder.
  if (gallery.empty() && !fs::exists(fs::symlink_status(folder))) {
    warning = "no installed gallery was found; " + ShownName(folder) + " starts empty";
  }
  return SeedFigureFolder(folder, gallery, error);
}
