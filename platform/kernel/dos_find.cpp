// The directory search over POSIX directories.
//
// DosFindFirst takes one snapshot of the current directory: the names that
// match, kept with what the find buffer reports, sorted in name order.
// DosFindNext hands them out one by one. A file that vanishes after the
// snapshot is still reported; whoever opens it then finds it gone.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/doscalls.h"

namespace {

struct FoundFile {
  std::string name;
  std::string folded;  // the name with ASCII letters in lower case
  ULONG size;
  ULONG allocated;
};

struct Search {
  bool open;
  std::vector<FoundFile> files;
  std::size_t next;
};

// Only the system handle exists; the program never has two searches at once.
Search systemSearch;

ULONG Clamp(long long value) {
  constexpr long long most = std::numeric_limits<ULONG>::max();
  return static_cast<ULONG>(value < 0 ? 0 : value > most ? most : value);
}

std::string Folded(const char* name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Name order ignores case, as the file systems that the program grew up on
// kept it; names that differ only in case keep a fixed order between them.
bool NameOrder(const FoundFile& a, const FoundFile& b) {
  if (a.folded != b.folded) return a.folded < b.folded;
  return a.name < b.name;
}

std::vector<FoundFile> MatchingFiles(const char* pattern) {
  std::vector<FoundFile> files;
  DIR* dir = opendir(".");
  if (dir == nullptr) return files;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // A leading dot hides a file; it also drops "." and "..".
    if (name[0] == '.') continue;
    if (std::strlen(name) > 255) continue;
    if (fnmatch(pattern, name, FNM_NOESCAPE | FNM_CASEFOLD) != 0) continue;
    struct stat status;
    if (fstatat(dirfd(dir), name, &status, 0) != 0 || !S_ISREG(status.st_mode)) continue;
    files.push_back(
        {name, Folded(name), Clamp(status.st_size), Clamp(static_cast<long long>(status.st_blocks) * 512)});
  }
  closedir(dir);
  std::sort(files.begin(), files.end(), NameOrder);
  return files;
}

APIRET HandOut(Search& search, PFILEFINDBUF buffer, PUSHORT searchCount) {
  if (search.next >= search.files.size()) {
    if (searchCount != nullptr) *searchCount = 0;
    return ERROR_NO_MORE_FILES;
  }
  const FoundFile& file = search.files[search.next++];
  std::memset(buffer, 0, sizeof *buffer);
  buffer->cbFile = file.size;
  buffer->cbFileAlloc = file.allocated;
  buffer->attrFile = FILE_NORMAL;
  buffer->cchName = static_cast<BYTE>(file.name.size());
  std::memcpy(buffer->achName, file.name.c_str(), file.name.size() + 1);
  if (searchCount != nullptr) *searchCount = 1;
  return 0;
}

}  // namespace

APIRET DosFindFirst(const char* pattern, PHDIR dir, USHORT, PFILEFINDBUF buffer, USHORT bufferSize,
                    PUSHORT searchCount, ULONG) {
  if (dir == nullptr || *dir != HDIR_SYSTEM) return ERROR_INVALID_HANDLE;
  if (buffer == nullptr || bufferSize < sizeof(FILEFINDBUF)) return ERROR_BUFFER_OVERFLOW;
  systemSearch.open = true;
  systemSearch.files = pattern != nullptr ? MatchingFiles(pattern) : std::vector<FoundFile>{};
  systemSearch.next = 0;
  return HandOut(systemSearch, buffer, searchCount);
}

APIRET DosFindNext(HDIR dir, PFILEFINDBUF buffer, USHORT bufferSize, PUSHORT searchCount) {
  if (dir != HDIR_SYSTEM || !systemSearch.open) return ERROR_INVALID_HANDLE;
  if (buffer == nullptr || bufferSize < sizeof(FILEFINDBUF)) return ERROR_BUFFER_OVERFLOW;
  return HandOut(systemSearch, buffer, searchCount);
}

APIRET DosFindClose(HDIR dir) {
  if (dir != HDIR_SYSTEM || !systemSearch.open) return ERROR_INVALID_HANDLE;
  systemSearch = {};
  return 0;
}
