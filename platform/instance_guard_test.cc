/*
 * Tests CreateInstanceGuard and RecordServedPort. The first creation of a name must take the guard
 * and later ones must see it held. On POSIX it also checks where the guard file goes when the
 * runtime folder is unusable, that any guard place another user could change is refused and named,
 * and how a recorded port is read back. Each case points XDG_RUNTIME_DIR and TMPDIR at fresh
 * folders under the test temporary directory, so no real launcher's guard is touched. Cases that
 * hand files to another user need root.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Platform {
namespace {

namespace fs = std::filesystem;

TEST(InstanceGuardTest, OnlyTheFirstCreationHoldsTheGuard) {
  const std::string name = "WharfgateGuardTest";
#ifndef _WIN32
  // Keep the guard file away from real launchers.
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);  // private whatever the umask
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
#endif
  // A guard stays held for the rest of the process, so a second creation of the same name reports
  // kAlreadyRunning, while a different name is a separate guard.
  EXPECT_EQ(CreateInstanceGuard(name.c_str()), GuardResult::kFirst);
  EXPECT_EQ(CreateInstanceGuard(name.c_str()), GuardResult::kAlreadyRunning);
  EXPECT_EQ(CreateInstanceGuard((name + "Other").c_str()), GuardResult::kFirst);
#ifndef _WIN32
  ::unsetenv("XDG_RUNTIME_DIR");
  // Only the folder goes; the guard itself stays held until the process ends, so no other test may
  // reuse these names.
  fs::remove_all(dir);
#endif
}

#ifndef _WIN32

// A user other than the one running the tests; CI runs them as root, which
// may hand files to any user.
constexpr uid_t kOtherUser = 12345;

// lchown changes the owner of a symbolic link itself, not its target; a failed ASSERT only returns
// from this helper, so callers check HasFatalFailure afterwards.
void GiveToOtherUser(const fs::path& path) {
  ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0)
      << "cannot give " << path << " to another user: these tests must run as root";
}

// A folder of this user's, private whatever the umask.
void MakePrivateFolder(const fs::path& path) {
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all);
}

// Writes a file of this user's that only this user may write.
void WriteText(const fs::path& path, const std::string& text) {
  // Opening with std::ofstream truncates, so the port test can rewrite the record once per case.
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// A fresh runtime folder and temporary folder for the guard, and a guard
// name of its own for each case: a guard created in this process is held
// until the process ends.
class GuardPlaceTest : public ::testing::Test {
 public:
  // The static counter gives each fixture instance a name of its own (the third one built gets
  // WharfgateGuardPlace2), because guards from earlier cases are still held.
  GuardPlaceTest() {
    static int counter = 0;
    name_ = "WharfgateGuardPlace" + std::to_string(counter++);
    root_ = fs::path(::testing::TempDir()) / name_;
    // Clears what an earlier run with the same name left behind before the folders are made again.
    fs::remove_all(root_);
    // The runtime folder is private (0700) so that the guard accepts it; the temporary folder
    // keeps the umask's mode.
    MakePrivateFolder(runtime_dir());
    fs::create_directories(temp_dir());
    ::setenv("XDG_RUNTIME_DIR", runtime_dir().c_str(), 1);
    ::setenv("TMPDIR", temp_dir().c_str(), 1);
  }
  // Unsets the variables so that tests after this one do not inherit folders that are about to be
  // removed.
  ~GuardPlaceTest() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("TMPDIR");
    fs::remove_all(root_);
  }

  fs::path runtime_dir() const { return root_ / "runtime"; }
  fs::path temp_dir() const { return root_ / "temp"; }
  // This user's own folder in the temporary folder.
  fs::path user_dir() const { return temp_dir() / ("wharfgate-" + std::to_string(::geteuid())); }
  const char* name() const { return name_.c_str(); }

  // Locks `file` as a running copy would, through a descriptor of the test's.
  void Hold(const fs::path& file) {
    // Read access is enough for flock; the exclusive lock lasts while held_ stays open, and
    // CreateInstanceGuard then reports the file as held even from this same process.
    held_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held_, 0) << file;
    ASSERT_EQ(::flock(held_, LOCK_EX | LOCK_NB), 0) << file;
  }

  std::string name_;
  fs::path root_;
  // -1 while nothing is held; RefusesAPlaceAnotherUserCouldChange closes it and resets it after
  // each case.
  int held_ = -1;
};

// Each case makes the runtime folder unusable in one way; the guard must then land in the
// temporary folder's wharfgate-<euid> folder with mode 0700, and nowhere else.
TEST_F(GuardPlaceTest, WithoutAPrivateRuntimeFolderTheGuardLivesInAFolderOfTheUsersOwn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& runtime)> prepare;
  };
  const Case cases[] = {
      {"XDG_RUNTIME_DIR unset", [](const fs::path&) { ::unsetenv("XDG_RUNTIME_DIR"); }},
      {"XDG_RUNTIME_DIR empty", [](const fs::path&) { ::setenv("XDG_RUNTIME_DIR", "", 1); }},
      {"XDG_RUNTIME_DIR missing", [](const fs::path& runtime) { fs::remove(runtime); }},
      {"XDG_RUNTIME_DIR writable by all",
       [](const fs::path& runtime) { fs::permissions(runtime, fs::perms::all); }},
      {"XDG_RUNTIME_DIR another user's", [](const fs::path& runtime) { GiveToOtherUser(runtime); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = name_ + "-" + c.what;
    // Each case shares the temporary folder, so the user folder and runtime folder are rebuilt
    // first and no case sees the previous one's files.
    fs::remove_all(user_dir());
    fs::remove_all(runtime_dir());
    MakePrivateFolder(runtime_dir());
    ::setenv("XDG_RUNTIME_DIR", runtime_dir().c_str(), 1);
    // Runs after XDG_RUNTIME_DIR is set, so a case may unset it, empty it, remove the folder or
    // change its mode or owner.
    c.prepare(runtime_dir());

    EXPECT_EQ(CreateInstanceGuard(name.c_str()), GuardResult::kFirst);
    EXPECT_EQ(CreateInstanceGuard(name.c_str()), GuardResult::kAlreadyRunning);

    EXPECT_TRUE(fs::is_regular_file(user_dir() / name));
    EXPECT_FALSE(fs::exists(temp_dir() / name));
    EXPECT_FALSE(fs::exists(runtime_dir() / name));
    EXPECT_EQ(fs::status(user_dir()).permissions(), fs::perms::owner_all);
  }
}

// Each case plants one place another user could change. Creation must return kRefused, never
// kFirst or kAlreadyRunning, and the refusal text must name the planted path.
TEST_F(GuardPlaceTest, RefusesAPlaceAnotherUserCouldChange) {
  struct Case {
    const char* what;
    // Plants the fault; returns the path the refusal names.
    std::function<fs::path(GuardPlaceTest& test)> plant;
  };
  const Case cases[] = {
      {"guard file of another user, locked",
       [](GuardPlaceTest& test) {
         const fs::path guard = test.runtime_dir() / test.name();
         WriteText(guard, "");
         GiveToOtherUser(guard);
         // The locked file looks like a running copy; the expected result is still kRefused, so
         // ownership is judged before the lock.
         test.Hold(guard);
         return guard;
       }},
      {"guard file writable by all",
       [](GuardPlaceTest& test) {
         const fs::path guard = test.runtime_dir() / test.name();
         WriteText(guard, "");
         fs::permissions(guard,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
         return guard;
       }},
      {"guard file a link to a file of ours",
       [](GuardPlaceTest& test) {
         const fs::path guard = test.runtime_dir() / test.name();
         WriteText(test.root_ / "target", "");
         // The link's target is this user's private file, yet the link itself must be refused.
         fs::create_symlink(test.root_ / "target", guard);
         return guard;
       }},
      {"guard file a pipe",
       [](GuardPlaceTest& test) {
         const fs::path guard = test.runtime_dir() / test.name();
         // Mode 0600 and this user's ownership, so only the file type is wrong.
         EXPECT_EQ(::mkfifo(guard.c_str(), 0600), 0);
         return guard;
       }},
      {"own folder of another user",
       [](GuardPlaceTest& test) {
         ::unsetenv("XDG_RUNTIME_DIR");
         // create_directory uses the umask's mode; the owner change alone must cause the refusal.
         fs::create_directory(test.user_dir());
         GiveToOtherUser(test.user_dir());
         return test.user_dir();
       }},
      {"own folder writable by its group",
       [](GuardPlaceTest& test) {
         ::unsetenv("XDG_RUNTIME_DIR");
         fs::create_directory(test.user_dir());
         fs::permissions(test.user_dir(), fs::perms::owner_all | fs::perms::group_write);
         return test.user_dir();
       }},
      {"own folder open to other users",
       [](GuardPlaceTest& test) {
         ::unsetenv("XDG_RUNTIME_DIR");
         MakePrivateFolder(test.user_dir());
         // Mode 0755: no other user may write, yet readable and enterable by others is refused
         // too.
         fs::permissions(test.user_dir(), fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
         return test.user_dir();
       }},
      {"own folder a link to a private folder",
       [](GuardPlaceTest& test) {
         ::unsetenv("XDG_RUNTIME_DIR");
         MakePrivateFolder(test.root_ / "elsewhere");
         // The target is private and this user's, yet a link in place of the folder is refused.
         fs::create_directory_symlink(test.root_ / "elsewhere", test.user_dir());
         return test.user_dir();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path planted = c.plant(*this);
    // A failed ASSERT inside a plant only ends that lambda, so the loop stops here.
    if (HasFatalFailure()) return;

    GuardReport report;
    EXPECT_EQ(CreateInstanceGuard(name(), &report), GuardResult::kRefused);
    EXPECT_NE(report.refusal.find(planted.string()), std::string::npos) << report.refusal;

    // Releases the lock and restores XDG_RUNTIME_DIR and the planted files, since every case uses
    // the same name().
    if (held_ >= 0) ::close(held_);
    held_ = -1;
    ::setenv("XDG_RUNTIME_DIR", runtime_dir().c_str(), 1);
    fs::remove_all(runtime_dir() / name());
    fs::remove_all(user_dir());
  }
}

TEST_F(GuardPlaceTest, ASecondCopyReadsThePortTheFirstServes) {
  EXPECT_EQ(CreateInstanceGuard(name()), GuardResult::kFirst);
  GuardReport report;
  EXPECT_EQ(CreateInstanceGuard(name(), &report), GuardResult::kAlreadyRunning);
  // Until RecordServedPort is called the record holds no port, so served_port stays 0.
  EXPECT_EQ(report.served_port, 0) << "nothing recorded yet";

  RecordServedPort(name(), 23500);
  EXPECT_EQ(CreateInstanceGuard(name(), &report), GuardResult::kAlreadyRunning);
  EXPECT_EQ(report.served_port, 23500);
}

// A record with a port but no lock is left by a copy that ended; taking the guard must clear it,
// so the next creation reads 0.
TEST_F(GuardPlaceTest, APortLeftByAnEndedCopyIsCleared) {
  WriteText(runtime_dir() / name(), "23500\n");
  EXPECT_EQ(CreateInstanceGuard(name()), GuardResult::kFirst);
  GuardReport report;
  EXPECT_EQ(CreateInstanceGuard(name(), &report), GuardResult::kAlreadyRunning);
  EXPECT_EQ(report.served_port, 0);
}

// Going by the cases, a port counts only as decimal digits from 1 to 65535 with no sign, space or
// leading zero, followed by exactly one newline. "23500" without the newline, "80\n81\n" and
// "8080808080\n" all give 0.
TEST_F(GuardPlaceTest, OnlyAWellFormedPortIsBelieved) {
  struct Case {
    const char* record;
    int port;
  };
  const Case cases[] = {
      {"23500\n", 23500}, {"1\n", 1},      {"65535\n", 65535}, {"", 0},
      {"\n", 0},          {"23500", 0},    {"65536\n", 0},     {"99999\n", 0},
      {"0\n", 0},         {"023500\n", 0}, {"-1\n", 0},        {"+80\n", 0},
      {" 80\n", 0},       {"2 500\n", 0},  {"80\n81\n", 0},    {"8080808080\n", 0},
  };
  const fs::path guard = runtime_dir() / name();
  WriteText(guard, "");
  // Holding the lock keeps every creation in the loop at kAlreadyRunning, so each one reads the
  // record just written.
  Hold(guard);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.record)));
    WriteText(guard, c.record);
    GuardReport report;
    EXPECT_EQ(CreateInstanceGuard(name(), &report), GuardResult::kAlreadyRunning);
    EXPECT_EQ(report.served_port, c.port);
  }
  ::close(held_);
}

// A user who may not even enter the folder named after them (another user
// made it first, mode 0700) must be refused, not left unguarded: the guard
// is checked by a child that runs as that user.
TEST_F(GuardPlaceTest, AFolderTheUserCannotOpenIsRefusedNotSkipped) {
  // Changing to another user and handing folders to it need root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run the check as another user";
  constexpr uid_t kUser = 65534;  // nobody
  // Lets other users pass through root_ and the temporary folder, so the child can reach its
  // folder at all.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(temp_dir(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path folder = temp_dir() / ("wharfgate-" + std::to_string(kUser));
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"another user's private folder",
       [&] {
         MakePrivateFolder(folder);
         // Mode 0700 under kOtherUser: the child running as kUser cannot even enter it.
         GiveToOtherUser(folder);
       }},
      {"the user's own folder that others may read",
       [&] {
         MakePrivateFolder(folder);
         fs::permissions(folder,
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
         // Owned by kUser, but mode 0750 lets its group read it.
         ASSERT_EQ(::chown(folder.c_str(), kUser, kUser), 0);
       }},
      {"a link to the user's own private folder",
       [&] {
         MakePrivateFolder(root_ / "elsewhere");
         ASSERT_EQ(::chown((root_ / "elsewhere").c_str(), kUser, kUser), 0);
         // The link itself is root's, while its target belongs to kUser and is private.
         fs::create_directory_symlink(root_ / "elsewhere", folder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::remove_all(root_ / "elsewhere");
    c.plant();
    if (HasFatalFailure()) return;
    // The child writes its refusal text into this pipe; its exit status carries the result.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      ::unsetenv("XDG_RUNTIME_DIR");
      // Groups go first, then the group id, then the user id: once setuid drops root, the process
      // can no longer change groups. Exit code 99 marks a failed switch.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(99);
      GuardReport guard;
      const GuardResult result = CreateInstanceGuard(name(), &guard);
      // Exit 98 marks a short write; the results themselves run 0 to 3, so neither code can be
      // mistaken for one.
      const ssize_t written = ::write(report[1], guard.refusal.data(), guard.refusal.size());
      ::_exit(written == static_cast<ssize_t>(guard.refusal.size()) ? static_cast<int>(result)
                                                                    : 98);
    }
    ::close(report[1]);
    std::string refusal;
    char buffer[256];
    // Reads until end of file, which comes once the child exits, because the parent has already
    // closed its write end.
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
      refusal.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // kRefused is the fourth enumerator, so the child must exit with status 3.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(GuardResult::kRefused)) << refusal;
    EXPECT_NE(refusal.find(folder.string()), std::string::npos) << refusal;
  }
}

#endif  // _WIN32

}  // namespace
}  // namespace Platform
