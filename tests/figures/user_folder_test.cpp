// The user's figure folder: where it is, and that it is filled from the
// gallery once and never again.

#include "figures/user_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/figures/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Maps each file name to its whole contents. The map sorts by name, so two folders compare equal
// whatever order the directory iterator returns, and one EXPECT_EQ covers both names and bytes. A
// missing folder makes the iterator throw.
Files ReadFolder(const fs::path& folder) {
  Files files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// Overwrites files of the same name and leaves others in the folder alone. A folder that already
// exists is no error.
void WriteFiles(const fs::path& folder, const Files& files) {
  fs::create_directories(folder);
  // Each stream is a temporary that closes at the end of its statement, so the bytes are written
  // out before the next file and before the function returns.
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

const Files GALLERY = {{"glider.lif", "Glider\n100 300\nBEGIN\n-a-\n--a\naaa\n"},
                       {"block.lif", "Block\n0 0\nBEGIN\naa\naa\n"}};

// Each test gets its own scratch directory with a filled gallery beside a data path that does not
// exist yet, so whatever appears under data was made by the test or by the seeding.
class UserFigures : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    WriteFiles(dir_ / "gallery", GALLERY);
    figures_ = (dir_ / "data" / "quilby" / "figures").string();
  }

  // Returns the result because ASSERT macros cannot be used in a function with a return value;
  // callers that depend on the folder assert on it themselves.
  bool Seed() {
    std::string error;
    const bool ok = SeedFigureFolder(figures_, (dir_ / "gallery").string(), error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  std::string figures_;
};

TEST_F(UserFigures, FirstStartCreatesTheFolderAndItsParentsWithTheGallery) {
  ASSERT_TRUE(Seed());
  EXPECT_EQ(ReadFolder(figures_), GALLERY);
  // Nothing is left of the folder it was filled in.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "data" / "quilby"), fs::directory_iterator()), 1);
}

TEST_F(UserFigures, LaterStartsChangeNothingTheUserDid) {
  ASSERT_TRUE(Seed());
  // With the removal below, this covers three kinds of change: a gallery file edited, one deleted
  // and a new one added. Copying back missing files would return block.lif, and overwriting would
  // undo the edited glider.
  Files mine = {{"glider.lif", "My glider\n0 0\nBEGIN\naaa\n"},
                {"copper.lif", "Copperhead\n0 0\nBEGIN\na\n"}};
  fs::remove(fs::path(figures_) / "block.lif");
  WriteFiles(figures_, mine);
  ASSERT_TRUE(Seed());
  EXPECT_EQ(ReadFolder(figures_), mine);
}

// Programs started at once: each finds the folder whole, and one copy of the
// gallery is all that is left. The threads wait for each other before they
// seed, so that they race for the folder instead of starting one after the
// other as they are made.
TEST_F(UserFigures, ProgramsStartedTogetherShareOneWholeFolder) {
  constexpr int STARTS = 8;
  std::vector<std::thread> starts;
  std::atomic<int> seeded{0};
  // Opens after STARTS arrivals, so the loop must start that many threads; with fewer they would
  // wait forever.
  std::latch together(STARTS);
  for (int i = 0; i < STARTS; ++i) {
    starts.emplace_back([&] {
      together.arrive_and_wait();
      std::string error;
      if (SeedFigureFolder(figures_, (dir_ / "gallery").string(), error) && ReadFolder(figures_) == GALLERY)
        ++seeded;
    });
  }
  // The threads hold references to the latch, the counter and the fixture, so all must end before
  // the test returns.
  for (std::thread& start : starts) start.join();
  EXPECT_EQ(seeded.load(), STARTS);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "data" / "quilby"), fs::directory_iterator()), 1);
}

TEST_F(UserFigures, TheFolderGetsTheUmasksPermissions) {
  // The umask belongs to the whole process, so it is put back before the assertion that may leave
  // the test. 0777 without the bits of 027 gives 0750.
  const mode_t old = umask(027);
  const bool ok = Seed();
  umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(fs::status(figures_).permissions(), fs::perms(0750));
}

TEST_F(UserFigures, AnEmptyFolderTheUserMadeStaysEmpty) {
  fs::create_directories(figures_);
  ASSERT_TRUE(Seed());
  EXPECT_TRUE(ReadFolder(figures_).empty());
}

TEST_F(UserFigures, NoGalleryMakesAnEmptyFolder) {
  std::string error;
  ASSERT_TRUE(SeedFigureFolder(figures_, "", error)) << error;
  EXPECT_TRUE(fs::is_directory(figures_));
  EXPECT_TRUE(ReadFolder(figures_).empty());
}

TEST_F(UserFigures, AFileInTheWayIsNeitherReplacedNorTakenForTheFolder) {
  fs::create_directories(fs::path(figures_).parent_path());
  // Puts a plain file at the exact path of figures_, so the parent exists but the name is taken.
  WriteFiles(fs::path(figures_).parent_path(), {{"figures", "not a folder"}});
  std::string error;
  SeedFigureFolder(figures_, (dir_ / "gallery").string(), error);
  EXPECT_TRUE(fs::is_regular_file(figures_));
}

TEST_F(UserFigures, AnUnreadableGalleryLeavesNoFolderBehind) {
  std::string error;
  EXPECT_FALSE(SeedFigureFolder(figures_, (dir_ / "no-such-gallery").string(), error));
  EXPECT_NE(error.find("no-such-gallery"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(figures_));
  // is_empty throws for a missing path, so the parent folders must exist even after the failed
  // call, with no partly filled folder in them.
  EXPECT_TRUE(fs::is_empty(dir_ / "data" / "quilby"));
}

// XDG_DATA_HOME counts only as an absolute path, as the base directory rules
// say; else the folder is below the home folder.
TEST(UserFiguresFolder, FollowsXdgDataHomeElseTheHomeFolder) {
  struct Case {
    const char* dataHome;  // null: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data/quilby/figures"},
      {nullptr, "/home/ann/.local/share/quilby/figures"},
      {"", "/home/ann/.local/share/quilby/figures"},
      {"relative/data", "/home/ann/.local/share/quilby/figures"},
  };
  const char* oldHome = getenv("HOME");
  const char* oldData = getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate what getenv returned. From here on the old pointers only
  // tell whether a variable was set.
  const std::string savedHome = oldHome ? oldHome : "", savedData = oldData ? oldData : "";
  setenv("HOME", "/home/ann", 1);
  for (const Case& c : cases) {
    // Set or cleared afresh for each case, so no case sees the value of the one before.
    if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome, 1);
    else unsetenv("XDG_DATA_HOME");
    std::string folder, error;
    ASSERT_TRUE(UserFiguresFolder(folder, error)) << error;
    EXPECT_EQ(folder, c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
  // A variable that was unset is removed again, not left set to an empty value.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
  if (oldData) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
