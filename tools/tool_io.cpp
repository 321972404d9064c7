#include "tools/tool_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// A size within the bound, such as the 0 that ReadBounded passes, means the full size is unknown:
// the text then says "more than 16777216".
std::string TooLarge(std::size_t size) {
  return "holds " +
         (size > MAX_INPUT_BYTES ? std::to_string(size) : "more than " + std::to_string(MAX_INPUT_BYTES)) +
         " bytes; a pattern file is at most " + std::to_string(MAX_INPUT_BYTES) + " (16 MiB)";
}

// Reads fd to its end, at most MAX_INPUT_BYTES. A FIFO whose writer has not
// come yet reads as ended at once, so the first read waits for data or the
// writer's close first.
bool ReadBounded(int fd, bool waitForWriter, std::string& bytes, std::string& why) {
  if (waitForWriter) {
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) {
        why = std::string("cannot read: ") + std::strerror(errno);
        return false;
      }
    }
  }
  char block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      // Standard input may come in non-blocking mode; waiting in poll keeps this loop from
      // spinning until data arrives.
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, -1);
        continue;
      }
      why = std::string("cannot read: ") + std::strerror(errno);
      return false;
    }
    // Tested before the append, so bytes never outgrows the bound; an input of exactly 16777216
    // bytes still passes.
    if (bytes.size() + static_cast<std::size_t>(got) > MAX_INPUT_BYTES) {
      why = TooLarge(0);
      return false;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a pattern file";
  if (S_ISFIFO(mode)) return "is a pipe or FIFO, not a regular file (give it as standard input: - < FIFO)";
  return "is not a regular file";
}

// Moves temp to path unless something stands there: renameat2 where the file
// system has it, else a hard link and the removal of the temporary name.
bool PlaceWithoutReplacing(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these errors suggest that the flag is unsupported. Any other, EEXIST included, goes back
  // in errno for WriteWholeFile to read.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // link also fails with EEXIST when path is taken, so the fallback replaces nothing either.
  if (link(temp.c_str(), path.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

}  // namespace

// One write may take only part of the bytes: if 65536 of 100000 go out, the next call starts at
// offset 65536.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool ReadInputFile(const std::string& name, InputKinds kinds, std::string& bytes, std::string& why) {
  bytes.clear();
  struct stat info {};
  if (name == "-") {
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > MAX_INPUT_BYTES) {
      why = TooLarge(static_cast<std::size_t>(info.st_size));
      return false;
    }
    return ReadBounded(STDIN_FILENO, false, bytes, why);
  }
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the
  // kind of the file could be looked at.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  bool ok = fstat(fd, &info) == 0;
  if (!ok) {
    why = std::string("cannot read: ") + std::strerror(errno);
  } else if (S_ISREG(info.st_mode)) {
    // The size is known before reading, so a sparse giant is refused at once; ReadBounded still
    // counts, since the file may grow meanwhile.
    ok = static_cast<std::uint64_t>(info.st_size) <= MAX_INPUT_BYTES;
    if (!ok) why = TooLarge(static_cast<std::size_t>(info.st_size));
    ok = ok && ReadBounded(fd, false, bytes, why);
  } else if (S_ISFIFO(info.st_mode) && kinds == InputKinds::FilesAndPipes) {
    // Back in blocking mode, read waits through the writer's pauses instead of returning EAGAIN.
    ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && ReadBounded(fd, true, bytes, why);
  } else {
    ok = false;
    why = KindOf(info.st_mode);
  }
  close(fd);
  // A read that fails midway must not hand the caller half a file.
  if (!ok) bytes.clear();
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode, Existing existing,
                    std::string& why, bool& exists) {
  exists = false;
  struct stat target {};
  bool keepOwner = false;
  if (existing == Existing::ReplaceWritable && stat(path.c_str(), &target) == 0) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(target.st_mode & 07777));
      why = std::string("is read-only (mode ") + octal + "), so it was left as it is; make it writable " +
            "or choose another name";
      return false;
    }
    mode = target.st_mode & 0777;
    keepOwner = true;
  }
  // A short temporary name, so that any name that fits the folder also fits
  // its temporary, and a hidden one, so that no figure list shows it.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::string temp = (folder.empty() ? std::string(".") : folder.string()) + "/.quilby-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    why = std::string("cannot write: ") + std::strerror(errno);
    return false;
  }
  // The owner and group of the file replaced, as far as the user may give
  // them: root both, another user the group when the user is in it. The mode
  // comes after them, since a change of owner clears the set-id bits.
  if (keepOwner && fchown(fd, target.st_uid, target.st_gid) != 0) {
    [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), target.st_gid);
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int cause = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (ok) {
    ok = existing != Existing::Keep ? rename(temp.c_str(), path.c_str()) == 0
                                    : PlaceWithoutReplacing(temp, path);
    cause = errno;
    exists = !ok && cause == EEXIST;
  }
  if (ok) return true;
  unlink(temp.c_str());
  why = exists ? "already exists" : std::string("cannot write: ") + std::strerror(cause);
  return false;
}

mode_t NewFileMode() {
  // umask can only be read by setting it, so it is put straight back; a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool CloseStandardOutput(std::string& why) {
  const bool failedBefore = std::ferror(stdout) != 0;
  // Cleared so that a failure known only from the stream's error flag is reported without an
  // unrelated reason.
  errno = 0;
  bool ok = std::fflush(stdout) == 0 && !failedBefore;
  int cause = errno;
  if (std::fclose(stdout) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (!ok)
    why = std::string("cannot write standard output") +
          (cause != 0 ? std::string(": ") + std::strerror(cause) : "");
  return ok;
}
