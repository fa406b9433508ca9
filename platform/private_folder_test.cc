/*
 * Tests PreparePrivateFolders on a fresh tree: it must make the data folder with mode 0700, and
 * its reply must name the folder on the way that another user owns or may write, or that is a
 * link. The fixture gives each test its own base folder and removes it afterwards; the chown cases
 * need root.
 */
#include "platform/private_folder.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace Platform {
namespace {

namespace fs = std::filesystem;

// A home folder of this user's with what lies below it, in a private
// temporary folder.
class PrivateFoldersTest : public ::testing::Test {
 protected:
  PrivateFoldersTest() {
    fs::create_directories(home_);
    // Narrowed to the owner alone, so that only what each case plants opens the tree to others,
    // whatever the umask gave.
    fs::permissions(base_, fs::perms::owner_all);
    fs::permissions(home_, fs::perms::owner_all);
  }
  ~PrivateFoldersTest() override { fs::remove_all(base_); }

  // Process id and test name keep concurrent runs and tests from sharing, and then removing, one
  // another's tree.
  const fs::path base_ = fs::path(::testing::TempDir()) /
                         ("private-folders-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path home_ = base_ / "home";
};

TEST_F(PrivateFoldersTest, MakesTheWayPrivatelyAndRefusesWhatOthersMayChange) {
  const fs::path data = home_ / ".local/share/ferrowyn";
  EXPECT_EQ(PreparePrivateFolders(home_.string(), data.string(), false), "");
  ASSERT_TRUE(fs::is_directory(data));
  // Masking with perms::all drops the type bits, so the mode must be exactly owner read, write and
  // execute.
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all)
      << "made for this user alone";

  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string refusal;
  };
  const std::string share = (home_ / ".local/share").string();
  const Case cases[] = {
      {"a folder on the way of another user",
       [&] { ASSERT_EQ(::chown(share.c_str(), 12345, 12345), 0) << "must run as root"; },
       share + " belongs to user 12345"},
      {"a folder on the way that others may write",
       [&] { fs::permissions(share, fs::perms::others_write, fs::perm_options::add); },
       share + " may be written by other users"},
      {"the data folder that others may write",
       [&] { fs::permissions(data, fs::perms::group_write, fs::perm_options::add); },
       data.string() + " may be written by other users"},
      {"a link on the way",
       [&] {
         // The real folder moves aside and a link to it takes its place, so the path still reaches
         // a folder, but only through a link.
         fs::rename(share, home_ / "elsewhere");
         fs::create_directory_symlink(home_ / "elsewhere", share);
       },
       share + " is a link or not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a freshly prepared tree: the last plant, a renamed folder included, is
    // cleared, and preparation must succeed again before the next plant.
    fs::remove_all(home_ / ".local");
    fs::remove_all(home_ / "elsewhere");
    ASSERT_EQ(PreparePrivateFolders(home_.string(), data.string(), false), "");
    c.plant();
    EXPECT_EQ(PreparePrivateFolders(home_.string(), data.string(), false), c.refusal);
  }
}

// In a shared place the folder must be this user's alone: one that
// another user made first, one open to others, or a link is refused.
TEST_F(PrivateFoldersTest, AFolderInASharedPlaceMustBeTheUsersAlone) {
  const fs::path mine = base_ / "ferrowyn-0";
  EXPECT_EQ(PreparePrivateFolders(mine.string(), mine.string(), true), "");
  EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);

  // Read and execute for others, without write, is enough for a refusal here, because a shared
  // place wants mode 0700 exactly.
  fs::permissions(mine, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  EXPECT_EQ(PreparePrivateFolders(mine.string(), mine.string(), true),
            mine.string() + " is open to other users (it must have mode 0700)");

  fs::permissions(mine, fs::perms::owner_all);
  ASSERT_EQ(::chown(mine.c_str(), 12345, 12345), 0) << "must run as root";
  EXPECT_EQ(PreparePrivateFolders(mine.string(), mine.string(), true),
            mine.string() + " belongs to user 12345");

  const fs::path link = base_ / "ferrowyn-link";
  fs::create_directory_symlink(home_, link);
  EXPECT_EQ(PreparePrivateFolders(link.string(), link.string(), true),
            link.string() + " is a link or not a folder");
}

}  // namespace
}  // namespace Platform
