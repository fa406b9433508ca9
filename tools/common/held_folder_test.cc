/*
 * Tests held folders on POSIX systems, each test in a private folder of its own below the test
 * framework's temporary folder. Layouts are planted one at a time and the refusal compared word
 * for word. Further tests check the modes of folders the walk makes, the owner rules below a
 * shared sticky folder, that every walk keeps to a held root after its name is taken by a link,
 * and that the lock keeps out a second open of the same folder.
 */
#include "tools/common/held_folder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "tools/common/beneath_file.h"
#include "tools/common/beneath_file_read.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// A private folder of the test's own in the shared temporary folder.
class HeldFolderTest : public ::testing::Test {
 protected:
  HeldFolderTest() {
    fs::create_directories(base_);
    // Mode 0700, so that the test's own folder passes the owner and mode checks on the way to the
    // planted folders.
    fs::permissions(base_, fs::perms::owner_all);
  }
  ~HeldFolderTest() override { fs::remove_all(base_); }

  // The refusal of `path`, empty when it is opened.
  static std::string Refusal(const fs::path& path) {
    std::string refusal;
    const std::optional<HeldFolder> folder = OpenHeldFolder(path, &refusal);
    // Opened and refused must agree: a folder comes with an empty refusal, and nothing comes with
    // a reason.
    EXPECT_EQ(folder.has_value(), refusal.empty()) << refusal;
    return refusal;
  }
  // Makes `path` a folder with `mode`.
  static void Make(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  static mode_t Mode(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    // lstat, so that a link's own mode is read; the permission bits and the set-id and sticky bits
    // are kept.
    return status.st_mode & 07777;
  }

  const fs::path base_ = fs::path(::testing::TempDir()) /
                         ("held-folder-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(HeldFolderTest, OpensAFolderNoOtherUserCanChangeAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    fs::path open;
    std::string refusal;  // empty: opened
  };
  const fs::path data = base_ / "data";
  const Case cases[] = {
      {"a folder of the user's alone", [&] { Make(data, 0700); }, data, ""},
      {"the folder is a link",
       [&] {
         Make(base_ / "real", 0700);
         fs::create_directory_symlink(base_ / "real", data);
       },
       data, data.string() + " is a link or not a folder"},
      {"a link on the way",
       [&] {
         // Here the way itself is the link, so the walk stops at that step, before `data` is
         // reached.
         Make(base_ / "real/data", 0700);
         fs::create_directory_symlink(base_ / "real", base_ / "way");
       },
       base_ / "way/data", (base_ / "way").string() + " is a link or not a folder"},
      {"a folder on the way others may write", [&] { Make(base_ / "open", 0777); },
       base_ / "open/data", (base_ / "open").string() + " may be written by other users"},
      {"a folder on the way its group may write", [&] { Make(base_ / "team", 0770); },
       base_ / "team/data", (base_ / "team").string() + " may be written by other users"},
      {"a folder others may read and enter", [&] { Make(data, 0755); }, data,
       data.string() + " is open to other users (it must have mode 0700)"},
      {"a folder its group may enter", [&] { Make(data, 0710); }, data,
       data.string() + " is open to other users (it must have mode 0700)"},
      {"a folder others may write", [&] { Make(data, 0703); }, data,
       data.string() + " may be written by other users"},
      {"a file in the folder's place", [&] { std::ofstream(data) << "x"; }, data,
       data.string() + " is a link or not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty base folder, so nothing an earlier case planted is seen.
    for (const auto& entry : fs::directory_iterator(base_)) fs::remove_all(entry.path());
    c.plant();
    // For the last folder OthersMayChange runs before NotPrivate, which is why mode 0703 gives the
    // writable reason and not the mode one.
    EXPECT_EQ(Refusal(c.open), c.refusal);
  }
}

TEST_F(HeldFolderTest, MakesWhatIsMissingForTheUserAloneWhateverTheUmask) {
  // Both folders are missing before each call, so the walk makes both, and each must end up with
  // mode 0700 under either umask.
  for (const mode_t umask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(umask);
    fs::remove_all(base_ / "a");
    // The umask belongs to the whole process, so it is put back straight after the call.
    const mode_t saved = ::umask(umask);
    EXPECT_EQ(Refusal(base_ / "a/b"), "");
    ::umask(saved);
    EXPECT_EQ(Mode(base_ / "a"), 0700u);
    EXPECT_EQ(Mode(base_ / "a/b"), 0700u);
  }
}

// Other users' folders: made by giving them away, which needs root.
TEST_F(HeldFolderTest, BelowASharedStickyFolderOnlyTheUsersOwnFolderIsAccepted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  constexpr uid_t kOther = 12345;
  const fs::path shared = base_ / "shared";  // root's, as the shared temporary folder
  // Made by root with mode 01777, it is a sticky folder of root's that all may write, so it is let
  // through and the next folder must be the user's own.
  Make(shared, 01777);
  Make(shared / "mine", 0700);
  EXPECT_EQ(Refusal(shared / "mine"), "");
  EXPECT_EQ(Refusal(shared / "mine/data"), "");

  Make(shared / "theirs/data", 0700);
  ASSERT_EQ(::chown((shared / "theirs").c_str(), kOther, kOther), 0);
  // Below the sticky folder another user's folder is refused by its owner before anything inside
  // it is looked at.
  EXPECT_EQ(Refusal(shared / "theirs/data"),
            (shared / "theirs").string() + " belongs to user 12345");

  Make(base_ / "other/data", 0700);
  ASSERT_EQ(::chown((base_ / "other").c_str(), kOther, kOther), 0);
  // Outside a shared folder, too, only this user and root are accepted on the way.
  EXPECT_EQ(Refusal(base_ / "other/data"), (base_ / "other").string() + " belongs to user 12345");

  // Without the sticky bit every user could rename "mine" away.
  Make(base_ / "open", 0777);
  Make(base_ / "open/mine", 0700);
  EXPECT_EQ(Refusal(base_ / "open/mine"),
            (base_ / "open").string() + " may be written by other users");
}

TEST_F(HeldFolderTest, WalksStartFromTheHeldFolderAfterItsNameIsTakenByALink) {
  const fs::path data = base_ / "data";
  const fs::path outside = base_ / "outside";
  Make(outside, 0700);
  std::ofstream(outside / "secret") << "secret";
  std::string refusal;
  std::optional<HeldFolder> folder = OpenHeldFolder(data, &refusal);
  ASSERT_TRUE(folder) << refusal;
  // From here on, walks whose root is `data` start from the held descriptor, not from the name.
  HoldAsRoot(std::move(*folder));
  // With a trailing slash the path is another spelling of the same key.
  ASSERT_TRUE(IsHeldRoot(base_ / "data/"));

  // Renamed away after the start, with a link to the outside in its place.
  fs::rename(data, base_ / "moved");
  fs::create_directory_symlink(outside, data);

  std::optional<BeneathFile> file = OpenBeneath(data, "written", OpenMode::kNew);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Append("text"));
  std::optional<PendingFile> pending = BeginBeneath(data, "sub/whole", Placing::kReplace);
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->Write("whole") && pending->Commit(false));
  // Writes land in the held folder under its new name, and nothing reaches the folder the link
  // points to.
  EXPECT_TRUE(fs::exists(base_ / "moved/written"));
  EXPECT_TRUE(fs::exists(base_ / "moved/sub/whole"));
  EXPECT_FALSE(fs::exists(outside / "written"));
  EXPECT_FALSE(fs::exists(outside / "sub"));

  // Reads, listings, the sweep and removals keep to the held folder as well: the planted files
  // outside are neither read, swept nor removed.
  EXPECT_FALSE(ReadBeneath(data, "secret", 100));
  EXPECT_EQ(ReadBeneath(data, "written", 100), std::optional<std::string>("text"));
  EXPECT_EQ(RegularFilesIn(data), std::vector<std::string>{"written"});
  std::ofstream(outside / ".ferrowyn-999999999-0.part") << "not ours";
  EXPECT_EQ(SweepTemporaries(data), 0u);
  EXPECT_TRUE(RemoveBeneath(data, "written"));
  EXPECT_FALSE(RemoveBeneath(data, "secret"));
  EXPECT_TRUE(fs::exists(outside / "secret"));
  EXPECT_TRUE(fs::exists(outside / ".ferrowyn-999999999-0.part"));

  // Once released, OpenRoot opens the root by its name again and so follows the link.
  ReleaseRoot(data);
  EXPECT_FALSE(IsHeldRoot(data));
  // Let go, the name leads where it leads: the caller's own folder again.
  EXPECT_EQ(ReadBeneath(data, "secret", 100), std::optional<std::string>("secret"));
}

TEST_F(HeldFolderTest, OneProcessAtATimeHoldsTheLock) {
  std::string refusal;
  std::optional<HeldFolder> first = OpenHeldFolder(base_ / "data", &refusal);
  // Two opens give two descriptors, so the flock of one keeps out the other even within one
  // process.
  std::optional<HeldFolder> second = OpenHeldFolder(base_ / "data", &refusal);
  ASSERT_TRUE(first && second) << refusal;
  EXPECT_TRUE(LockForOneProcess(&*first));
  EXPECT_FALSE(LockForOneProcess(&*second));
  // Closing the first descriptor drops its lock, after which the second may take it.
  first->Close();
  EXPECT_TRUE(LockForOneProcess(&*second));
}
#endif

}  // namespace
}  // namespace tools
