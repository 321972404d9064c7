#include "tools/picture_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

// QUILBY_PICTURES_PATH, set by the build: the library's path relative to the
// folder of quilby-run, the same in the build tree and in an installation.

namespace {

// The folder of the running program, found through the kernel rather than
// argv[0], which the caller chooses.
bool ProgramFolder(std::string& folder, std::string& why) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    why = "cannot find where quilby-run itself is (/proc/self/exe)";
    return false;
  }
  folder.assign(path, static_cast<std::size_t>(length));
  folder.erase(folder.find_last_of('/') + 1);
  return true;
}

const PictureCodecs* Load(std::string& why) {
  std::string path;
  if (!ProgramFolder(path, why)) return nullptr;
  path += QUILBY_PICTURES_PATH;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = "cannot load the picture encoders: " + std::string(error != nullptr ? error : path);
    return nullptr;
  }
  using Entry = const PictureCodecs* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, PICTURE_CODECS_ENTRY));
  const PictureCodecs* codecs = entry != nullptr ? entry() : nullptr;
  if (codecs == nullptr || codecs->size != sizeof(PictureCodecs)) {
    why = "the picture encoders in " + path + " are not those of this quilby-run";
    dlclose(library);
    return nullptr;
  }
  return codecs;
}

}  // namespace

const PictureCodecs* LoadPictureCodecs(std::string& why) {
  static std::string failure;
  static const PictureCodecs* const codecs = Load(failure);
  if (codecs == nullptr) why = failure;
  return codecs;
}
