/*
 * Decides how an output name can be written and later carries that out. ChooseOutputTarget tries
 * the name as one of the program's own descriptors, then follows links and looks at what stands at
 * their end; WriteOutputTarget acts on the kind it recorded. Choosing opens and creates nothing,
 * so a refusal leaves the disk as it was. Only the OutputTarget passes between the two steps, so
 * whatever changes in between shows up as a failure of the write.
 */
#include "tools/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "patterns/shown_text.h"
#include "tools/tool_io.h"

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path.
constexpr int MAX_LINKS = 40;

// The cause is a parameter, so that a caller can keep an errno value across calls that may change
// it, as WriteInto does across close.
std::string Cannot(int cause) { return std::string("cannot write: ") + std::strerror(cause); }

// The descriptor that name stands for, -1 for none: /dev/stdout,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N name the program's own open
// descriptors, which the shell may have opened for appending: they are
// written into as they are, never opened again.
int DescriptorNamed(std::string_view name) {
  if (name == "/dev/stdout") return STDOUT_FILENO;
  if (name == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    // The number must fill the rest of the name: "/dev/fd/3" gives 3, while "/dev/fd/" and
    // "/dev/fd/3x" end at -1 and are treated as ordinary paths.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return fd;
  }
  return -1;
}

// Follows the links at the end of name. False with why for a circle.
bool FollowLinks(const std::string& name, std::string& path, std::string& why) {
  path = name;
  for (int links = 0;; ++links) {
    struct stat info {};
    // A name where nothing stands also ends the walk with success, so a dangling link yields the
    // name it points to, which can then become a new file.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // Tested only once path is known to be a link: 40 links are followed, a 41st is refused.
    if (links == MAX_LINKS) {
      why = "cannot write: " + std::string(std::strerror(ELOOP));
      return false;
    }
    // Some file systems report size 0 for a link, as /proc does; 255 is assumed then.
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) {
      why = Cannot(errno);
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    // A relative link counts from the link's own folder: "out/a.gif" holding "b.gif" leads to
    // "out/b.gif".
    path = link.front() == '/' ? link : (fs::path(path).parent_path() / link).string();
  }
}

// AT_EACCESS asks for the effective user, whose rights open will be judged by.
bool MayWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  // A bare file name has no parent path; "." gives the folder checks something to look at.
  return folder.empty() ? std::string(".") : folder.string();
}

// A name where nothing stands yet: its folder must be there and writable.
bool ChooseNewFile(const std::string& path, std::string& why) {
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    why =
        errno == ENOENT ? "cannot write: the folder " + ShownName(folder) + " does not exist" : Cannot(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = "cannot write: " + ShownName(folder) + " is not a folder";
    return false;
  }
  // Making an entry in a folder takes both write and search permission.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    why = "cannot write: the folder " + ShownName(folder) + " is not writable (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

// Writes bytes into the file at path, opened with flags, as it is.
bool WriteInto(const std::string& path, int flags, bool sync, std::string_view bytes, std::string& why) {
  // Without O_CREAT, a file that has vanished since it was chosen is an error, not a new file.
  // O_NOCTTY keeps a terminal opened here from becoming the controlling one.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags);
  if (fd < 0) {
    why = Cannot(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes) && (!sync || fsync(fd) == 0);
  // Saved before close can overwrite it; a failure of close counts only when the writing went
  // well, so the first cause is the one reported.
  int cause = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (!ok) why = Cannot(cause);
  return ok;
}

}  // namespace

bool ChooseOutputTarget(const std::string& name, OutputTarget& target, std::string& why) {
  target = OutputTarget{};
  // Comes before FollowLinks, which would otherwise trace /dev/stdout to the file behind it and
  // have that replaced.
  if (const int fd = DescriptorNamed(name); fd >= 0) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
      why = flags < 0 ? "cannot write: the descriptor is not open"
                      : "cannot write: the descriptor is read-only";
      return false;
    }
    target.kind = OutputTarget::Kind::Descriptor;
    target.descriptor = fd;
    target.path = name;
    return true;
  }
  if (!FollowLinks(name, target.path, why)) return false;
  struct stat info {};
  if (stat(target.path.c_str(), &info) != 0) {
    // ENOTDIR goes on too, since ChooseNewFile can name the part that is not a folder.
    if (errno != ENOENT && errno != ENOTDIR) {
      why = Cannot(errno);
      return false;
    }
    target.kind = OutputTarget::Kind::Replace;
    return ChooseNewFile(target.path, why);
  }
  if (S_ISDIR(info.st_mode)) {
    why = "cannot write: is a folder";
    return false;
  }
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    target.kind = OutputTarget::Kind::Direct;
    if (MayWrite(target.path)) return true;
    why = Cannot(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    why = "cannot write: is neither a file, a FIFO nor a character device";
    return false;
  }
  // A rename needs rights on the folder alone, so without this test a read-only file could be
  // replaced.
  if (!MayWrite(target.path)) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    why = std::string("is read-only (mode ") + octal +
          "), so it was left as it is; make it writable or choose another name";
    return false;
  }
  const std::string folder = FolderOf(target.path);
  target.kind = faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0
                    ? OutputTarget::Kind::Replace
                    : OutputTarget::Kind::InPlace;
  return true;
}

bool IsStreamTarget(const std::string& name) {
  OutputTarget target;
  std::string why;
  return ChooseOutputTarget(name, target, why) &&
         (target.kind == OutputTarget::Kind::Direct || target.kind == OutputTarget::Kind::Descriptor);
}

bool WriteOutputTarget(const OutputTarget& target, std::string_view bytes, std::string& why) {
  switch (target.kind) {
    case OutputTarget::Kind::Replace: {
      bool exists = false;
      return WriteWholeFile(target.path, bytes, NewFileMode(), Existing::ReplaceWritable, why, exists);
    }
    case OutputTarget::Kind::InPlace: return WriteInto(target.path, O_TRUNC, true, bytes, why);
    // No fsync here: FIFOs and terminals do not support it and would make a good write look
    // failed.
    case OutputTarget::Kind::Direct: return WriteInto(target.path, 0, false, bytes, why);
    case OutputTarget::Kind::Descriptor:
      // What the program printed before goes first.
      std::fflush(target.descriptor == STDERR_FILENO ? stderr : stdout);
      // The descriptor stays open, since it belongs to the program and not to this call.
      if (WriteAll(target.descriptor, bytes)) return true;
      why = Cannot(errno);
      return false;
  }
  return false;
}
