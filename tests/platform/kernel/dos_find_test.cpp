/*
 * Runs the file search calls on files made for each test and checks which names match, what the
 * result buffer holds and which calls are refused. A search begins with DosFindFirst on a handle
 * preset to HDIR_SYSTEM, goes on with DosFindNext on that same variable and ends with
 * DosFindClose. Found runs the whole sequence for the pattern test, while the other tests make the
 * calls one by one. All names are relative, so the results depend on the current directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/doscalls.h"
#include "tests/figures/scratch_dir.h"

namespace {

using DosFind = ScratchDir;

// Every name that a search for pattern hands out, in order.
std::vector<std::string> Found(const char* pattern) {
  std::vector<std::string> names;
  HDIR dir = HDIR_SYSTEM;
  USHORT count = 1;
  FILEFINDBUF buffer;
  APIRET result = DosFindFirst(pattern, &dir, FILE_NORMAL, &buffer, sizeof buffer, &count, 0);
  while (result == 0) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::string(buffer.achName).size(), buffer.cchName);
    names.emplace_back(buffer.achName, buffer.cchName);
    result = DosFindNext(dir, &buffer, sizeof buffer, &count);
  }
  // The loop stops at any nonzero result; only this one means that the names ran out. A pattern
  // without a match gets it from DosFindFirst itself, and the handle must still close with 0.
  EXPECT_EQ(result, ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(dir), 0);
  return names;
}

TEST_F(DosFind, PatternsMatchRegularFilesIgnoringCase) {
  for (const char* name : {"a.lif", "B.lif", "c.LIF", "ab.lif", "a.lift", "x.lif.txt", "lif", ".hid.lif"}) {
    WriteFile(name, "x");
  }
  std::filesystem::create_directory("dir.lif");
  std::filesystem::create_symlink("a.lif", "to-file.lif");
  std::filesystem::create_symlink("dir.lif", "to-dir.lif");
  std::filesystem::create_symlink("nowhere", "dangling.lif");

  // Order counts: with case ignored, ab.lif comes before B.lif, which byte order would put first.
  // Hidden names, directories and links to a directory or to nothing are in no list, not even that
  // of "*".
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.lif", {"a.lif", "ab.lif", "B.lif", "c.LIF", "to-file.lif"}},
      {"*.LIF", {"a.lif", "ab.lif", "B.lif", "c.LIF", "to-file.lif"}},
      {"?.lif", {"a.lif", "B.lif", "c.LIF"}},
      {"a*", {"a.lif", "a.lift", "ab.lif"}},
      {"*", {"a.lif", "a.lift", "ab.lif", "B.lif", "c.LIF", "lif", "to-file.lif", "x.lif.txt"}},
      {"lif", {"lif"}},
      {"*.none", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Found(c.pattern), c.names);
  }
}

TEST_F(DosFind, ReportsTheFileSizeAndTheWholeName) {
  // 254 characters, or 255 bytes with the closing NUL.
  const std::string name = std::string(250, 'L') + ".lif";
  WriteFile(name, "12345");
  HDIR dir = HDIR_SYSTEM;
  USHORT count = 1;
  FILEFINDBUF buffer;
  ASSERT_EQ(DosFindFirst("*.lif", &dir, FILE_NORMAL, &buffer, sizeof buffer, &count, 0), 0);
  EXPECT_EQ(buffer.cbFile, 5u);
  EXPECT_EQ(buffer.cchName, name.size());
  EXPECT_EQ(std::string(buffer.achName), name);
  EXPECT_EQ(DosFindClose(dir), 0);
}

TEST_F(DosFind, SnapshotOutlivesDeletion) {
  WriteFile("a.lif", "x");
  WriteFile("b.lif", "x");
  HDIR dir = HDIR_SYSTEM;
  USHORT count = 1;
  FILEFINDBUF buffer;
  ASSERT_EQ(DosFindFirst("*.lif", &dir, FILE_NORMAL, &buffer, sizeof buffer, &count, 0), 0);
  std::filesystem::remove("b.lif");
  ASSERT_EQ(DosFindNext(dir, &buffer, sizeof buffer, &count), 0);
  EXPECT_STREQ(buffer.achName, "b.lif");
  EXPECT_EQ(DosFindClose(dir), 0);
}

TEST_F(DosFind, MisuseIsRefused) {
  WriteFile("a.lif", "x");
  FILEFINDBUF buffer;
  USHORT count = 1;
  HDIR other = 7;
  EXPECT_EQ(DosFindFirst("*.lif", &other, FILE_NORMAL, &buffer, sizeof buffer, &count, 0),
            ERROR_INVALID_HANDLE);
  HDIR dir = HDIR_SYSTEM;
  // The refused call opens no search, so the next two calls find no valid handle.
  EXPECT_EQ(DosFindFirst("*.lif", &dir, FILE_NORMAL, &buffer, 36, &count, 0), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosFindNext(dir, &buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE) << "no search is open";
  EXPECT_EQ(DosFindClose(dir), ERROR_INVALID_HANDLE);
  ASSERT_EQ(DosFindFirst("*.lif", &dir, FILE_NORMAL, &buffer, sizeof buffer, &count, 0), 0);
  // A short buffer is reported although no second file is left, and the search stays open for the
  // close below.
  EXPECT_EQ(DosFindNext(dir, &buffer, 36, &count), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosFindClose(dir), 0);
  EXPECT_EQ(DosFindNext(dir, &buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE) << "closed";
}

}  // namespace
