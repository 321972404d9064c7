#include "ui/start.h"

#include <getopt.h>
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

#include "platform/pmwin.h"
#include "quilby_version.h"

namespace {

namespace fs = std::filesystem;

const char* const USAGE =
    "Usage: quilby [FOLDER]\n"
    "  or:  quilby --user-figures\n"
    "Conway's Game of Life on a bounded world of 510 x 446 cells. The figures\n"
    "offered by Init and Add are the *.lif files of FOLDER, by default the\n"
    "folder quilby is started in.\n"
    "\n"
    "  --user-figures  start in the user's figure folder,\n"
    "                  $XDG_DATA_HOME/quilby/figures (by default\n"
    "                  ~/.local/share/quilby/figures); the first time, it is\n"
    "                  created with a copy of the installed gallery, and after\n"
    "                  that nothing in it is ever overwritten\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "quilby needs an X11 or Wayland display. Where a Wayland desktop also offers\n"
    "X11 (XWayland), X11 is used, since quilby places its own windows.\n"
    "Exit status: 0 when the program ends normally; 1 for a bad command line, a\n"
    "folder that cannot be opened or no display.\n";

constexpr const char* BIN_TO_GALLERY = "../share/quilby/gallery";

int Usage(const std::string& message) {
  std::fprintf(stderr, "quilby: %s\nTry 'quilby --help'.\n", message.c_str());
  return 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quilby: %s\n", message.c_str());
  return 1;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::string();
}

// A new, empty folder beside path, named after it and hidden.
bool MakeStagingFolder(const fs::path& path, fs::path& staging, std::string& error) {
  std::string name = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  if (!mkdtemp(name.data())) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  staging = name;
  const mode_t mask = umask(0);
  umask(mask);
  chmod(name.c_str(), 0777 & ~mask);
  return true;
}

bool CopyGallery(const fs::path& gallery, const fs::path& into, std::string& error) {
  std::error_code failure;
  for (fs::directory_iterator entry(gallery, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    std::error_code ignored;
    if (entry->is_regular_file(ignored))
      fs::copy_file(entry->path(), into / entry->path().filename(), failure);
  }
  if (failure) error = "cannot copy the gallery " + gallery.string() + ": " + failure.message();
  return !failure;
}

bool OpenUserFigures(std::string& folder, std::string& error) {
  if (!UserFiguresFolder(folder, error)) return false;
  const std::string gallery = InstalledGallery();
  if (gallery.empty() && !fs::exists(fs::symlink_status(folder))) {
    std::fprintf(stderr, "quilby: no installed gallery was found; %s starts empty\n", folder.c_str());
  }
  return SeedFigureFolder(folder, gallery, error);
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
  if (fs::exists(fs::symlink_status(path, failure))) return true;
  fs::create_directories(path.parent_path(), failure);
  if (failure) {
    error = "cannot create " + path.parent_path().string() + ": " + failure.message();
    return false;
  }
  fs::path staging;
  if (!MakeStagingFolder(path, staging, error)) return false;
  bool ok = gallery.empty() || CopyGallery(gallery, staging, error);
  // rename() puts the whole folder in place at once; it fails when another
  // program was quicker, and that one's folder is kept.
  if (ok && rename(staging.c_str(), path.c_str()) != 0 && !fs::is_directory(path, failure)) {
    error = "cannot create " + folder + ": " + std::strerror(errno);
    ok = false;
  }
  fs::remove_all(staging, failure);
  return ok;
}

std::string InstalledGallery() {
  std::error_code failure;
  const fs::path program = fs::read_symlink("/proc/self/exe", failure);
  std::vector<fs::path> places;
  if (!failure) places.push_back(program.parent_path() / BIN_TO_GALLERY);
  places.push_back(QUILBY_GALLERY_DIR);
  for (const fs::path& place : places) {
    if (fs::is_directory(place, failure)) return place.lexically_normal().string();
  }
  return std::string();
}

bool PrepareStart(int argc, char** argv, int& status) {
  static const option longOptions[] = {{"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       {"user-figures", no_argument, nullptr, 'u'},
                                       {nullptr, 0, nullptr, 0}};
  bool userFigures = false;
  opterr = 0;
  for (int option; (option = getopt_long(argc, argv, "h", longOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        std::fputs(USAGE, stdout);
        status = 0;
        return false;
      case 'V':
        std::printf("quilby %s\n", QUILBY_VERSION);
        status = 0;
        return false;
      case 'u':
        userFigures = true;
        break;
      default:
        status = Usage(std::string("unknown option ") + argv[optind - 1]);
        return false;
    }
  }
  const std::vector<std::string> operands(argv + optind, argv + argc);
  if (operands.size() > 1) {
    status = Usage("one FOLDER at most");
    return false;
  }
  if (userFigures && !operands.empty()) {
    status = Usage("FOLDER or --user-figures, not both");
    return false;
  }
  if (PCSZ problem = PmChooseDisplay()) {
    status = Fail(std::string("cannot open a display (") + problem + ")");
    return false;
  }
  std::string folder = operands.empty() ? std::string() : operands[0];
  std::string error;
  if (userFigures && !OpenUserFigures(folder, error)) {
    status = Fail(error);
    return false;
  }
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    status = Fail("cannot open the folder " + folder + ": " + std::strerror(errno));
    return false;
  }
  return true;
}
