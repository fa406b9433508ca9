#include "tools/common/beneath_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "tools/common/beneath_file_walk.h"
#include "tools/common/beneath_test_folders.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders, with a file of the root's own.
class BeneathFileTest : public test::BeneathTestFolders {
 protected:
  BeneathFileTest() { std::ofstream(root_ / "old") << "old"; }
  bool Links() {
    std::error_code error;
    fs::create_symlink(outside_ / "planted", root_ / "probe", error);
    fs::remove(root_ / "probe");
    return !error;
  }
};

#ifndef _WIN32  // making links needs a privilege on Windows
TEST_F(BeneathFileTest, WritesBelowTheRootAndRefusesEveryLink) {
  ASSERT_TRUE(Links()) << "no symbolic link could be made";
  fs::create_symlink(outside_ / "dangling", root_ / "dangling");
  fs::create_symlink(outside_ / "secret", root_ / "to-secret");
  fs::create_directory_symlink(outside_, root_ / "out");
  fs::create_directory_symlink(root_ / "sub", root_ / "inner");
  fs::create_hard_link(outside_ / "secret", root_ / "hard");
  struct Case {
    std::string path;
    OpenMode mode;
    bool opens;
  };
  const Case cases[] = {
      {"new.txt", OpenMode::kNew, true},
      {"made/on/the/way.txt", OpenMode::kNew, true},
      {"sub/x", OpenMode::kExisting, true},
      {(root_ / "sub/y").string(), OpenMode::kExisting, true},
      {"old", OpenMode::kExisting, true},
      {"old", OpenMode::kNew, false},
      {"dangling", OpenMode::kNew, false},
      {"dangling", OpenMode::kExisting, false},
      {"to-secret", OpenMode::kExisting, false},
      {"out/planted", OpenMode::kExisting, false},
      {"out/new/planted", OpenMode::kNew, false},
      {"inner/x", OpenMode::kExisting, false},  // a link even when it stays inside
      {"hard", OpenMode::kExisting, false},
      {"sub", OpenMode::kExisting, false},
      {"", OpenMode::kExisting, false},
      {"../outside/x", OpenMode::kExisting, false},
      {(outside_ / "x").string(), OpenMode::kExisting, false},
  };
  for (const Case& c : cases) {
    std::optional<BeneathFile> file = OpenBeneath(root_, c.path, c.mode);
    EXPECT_EQ(file.has_value(), c.opens) << c.path;
    if (file) {
      EXPECT_TRUE(file->Append("data")) << c.path;
    }
  }
  EXPECT_EQ(Read(outside_ / "secret"), "secret");
  EXPECT_FALSE(fs::exists(outside_ / "dangling"));
  EXPECT_FALSE(fs::exists(outside_ / "planted"));
  EXPECT_FALSE(fs::exists(outside_ / "new"));
  EXPECT_FALSE(fs::exists(outside_ / "x"));
  EXPECT_EQ(Read(root_ / "made/on/the/way.txt"), "data");
  EXPECT_EQ(Read(root_ / "old"), "olddata");
}
#endif

#ifndef _WIN32  // making links needs a privilege on Windows
TEST_F(BeneathFileTest, AFileSwappedForALinkAfterTheOpenIsNotFollowed) {
  ASSERT_TRUE(Links()) << "no symbolic link could be made";
  std::optional<BeneathFile> file = OpenBeneath(root_, "rec", OpenMode::kNew);
  ASSERT_TRUE(file);
  fs::remove(root_ / "rec");
  fs::create_symlink(outside_ / "secret", root_ / "rec");
  EXPECT_TRUE(file->Replace("mine"));
  EXPECT_EQ(Read(outside_ / "secret"), "secret");
}
#endif

TEST_F(BeneathFileTest, ReplaceAndAppendWriteThroughTheHandle) {
  std::optional<BeneathFile> file = OpenBeneath(root_, "old", OpenMode::kExisting);
  ASSERT_TRUE(file);
  EXPECT_EQ(Read(root_ / "old"), "old");  // opening keeps the content
  EXPECT_TRUE(file->Replace("ab"));
  EXPECT_TRUE(file->Append("cd"));
  EXPECT_EQ(Read(root_ / "old"), "abcd");
}

TEST_F(BeneathFileTest, BeginFirstFreeSkipsTakenNamesAndLinksUpToTheCommit) {
  std::ofstream(root_ / "sub" / "n-1") << "kept";
  std::error_code error;
  fs::create_symlink(outside_ / "n-2", root_ / "sub" / "n-2", error);  // dangling
  int next = 1;
  std::optional<PendingFile> file = BeginFirstFree(
      root_, "sub", [](int n) { return "n-" + std::to_string(n); }, &next);
  ASSERT_TRUE(file);
  const fs::path chosen = fs::path("sub") / (error ? "n-2" : "n-3");
  EXPECT_EQ(file->path(), chosen);
  EXPECT_EQ(next, error ? 3 : 4);
  // The name is taken while the file is written: the next number is used.
  std::ofstream(root_ / chosen) << "taken meanwhile";
  ASSERT_TRUE(file->Write("data"));
  ASSERT_TRUE(file->Commit(false));
  EXPECT_EQ(file->path(), fs::path("sub") / (error ? "n-3" : "n-4"));
  EXPECT_EQ(Read(root_ / file->path()), "data");
  EXPECT_EQ(Read(root_ / chosen), "taken meanwhile");
  EXPECT_EQ(Read(root_ / "sub" / "n-1"), "kept");
  EXPECT_FALSE(fs::exists(outside_ / "n-2"));
}

TEST_F(BeneathFileTest, TemporaryNamesTakenByOtherFilesArePassedOver) {
  // The next names this process will use, ".ferrowyn-PID-N.part", taken.
  const std::string used = TemporaryName();
  const std::size_t dash = used.rfind('-');
  const int last = std::stoi(used.substr(dash + 1));
  std::vector<fs::path> planted;
  for (int n = last + 1; n <= last + 60; ++n) {
    planted.push_back(root_ / "sub" / (used.substr(0, dash + 1) + std::to_string(n) + ".part"));
    std::ofstream(planted.back()) << "planted";
  }
  std::optional<PendingFile> file = BeginBeneath(root_, "sub/picture", Placing::kReplace);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Write("data"));
  ASSERT_TRUE(file->Commit(false));
  EXPECT_EQ(Read(root_ / "sub" / "picture"), "data");
  for (const fs::path& path : planted) EXPECT_EQ(Read(path), "planted") << path;
}

// The regular files below `folder`, by path relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink() && entry.is_regular_file())
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(BeneathFileTest, APendingFileTakesItsNameOnlyWhenCommitted) {
  struct Case {
    std::string path;
    Placing placing;
    bool begins;
    bool commits;
    std::string after;  // the content under the name afterwards; "-" for none
  };
  const Case cases[] = {
      {"new.txt", Placing::kReplace, true, true, "data"},
      {"old", Placing::kReplace, true, true, "data"},
      {"old", Placing::kNoReplace, true, false, "old"},
      {"made/on/the/way", Placing::kNoReplace, true, true, "data"},
      {"sub", Placing::kReplace, false, false, "-"},
      {"../outside/x", Placing::kReplace, false, false, "-"},
  };
  for (const Case& c : cases) {
    fs::remove(root_ / "old");
    std::ofstream(root_ / "old") << "old";
    std::optional<PendingFile> file = BeginBeneath(root_, c.path, c.placing);
    ASSERT_EQ(file.has_value(), c.begins) << c.path;
    if (file) {
      ASSERT_TRUE(file->Write("da"));
      ASSERT_TRUE(file->Write("ta"));
      EXPECT_NE(Read(root_ / c.path), "data") << c.path << ": placed before the commit";
      EXPECT_EQ(file->Commit(true), c.commits) << c.path;
    }
    if (c.after != "-") {
      EXPECT_EQ(Read(root_ / c.path), c.after) << c.path;
    }
  }
  // A file dropped before its commit leaves nothing behind.
  {
    std::optional<PendingFile> dropped = BeginBeneath(root_, "dropped", Placing::kReplace);
    ASSERT_TRUE(dropped && dropped->Write("x"));
  }
  EXPECT_EQ(FilesBelow(root_), (std::vector<std::string>{"made/on/the/way", "new.txt", "old"}));
}

#ifndef _WIN32  // FIFOs, and links, which need a privilege on Windows
TEST_F(BeneathFileTest, OnlyARegularFileWithOneLinkIsReplacedOrReadAndNothingWaits) {
  ASSERT_TRUE(Links()) << "no symbolic link could be made";
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink(outside_ / "secret", root_ / "to-secret");
  fs::create_hard_link(outside_ / "secret", root_ / "hard");
  for (const char* refused : {"fifo", "to-secret", "hard"}) {
    EXPECT_FALSE(BeginBeneath(root_, refused, Placing::kReplace)) << refused;
    EXPECT_FALSE(ReadBeneath(root_, refused, 100)) << refused;
    EXPECT_FALSE(OpenBeneath(root_, refused, OpenMode::kExisting)) << refused;
  }
  EXPECT_TRUE(fs::is_fifo(root_ / "fifo"));
  EXPECT_EQ(Read(outside_ / "secret"), "secret");
}
#endif

TEST_F(BeneathFileTest, ReadBeneathReadsUpToItsBound) {
  EXPECT_EQ(ReadBeneath(root_, "old", 3), std::optional<std::string>("old"));
  EXPECT_FALSE(ReadBeneath(root_, "old", 2));
  EXPECT_FALSE(ReadBeneath(root_, "missing", 100));
  EXPECT_FALSE(ReadBeneath(root_, "sub", 100));
  EXPECT_FALSE(ReadBeneath(root_, "../outside/secret", 100));
}

// The id of a process that ran and ended.
long long EndedProcess() {
#ifdef _WIN32
  return 999999;  // not a multiple of four: no process has it
#else
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
#endif
}

TEST_F(BeneathFileTest, TheSweepRemovesOnlyTheTemporariesOfEndedProcessesBelowTheRoot) {
  // This process's own, which may still be written.
  std::optional<PendingFile> own = BeginBeneath(root_, "sub/own", Placing::kReplace);
  ASSERT_TRUE(own);
  const std::string ended = std::to_string(EndedProcess());
  const std::string stale[] = {".ferrowyn-" + ended + "-0.part",
                               "sub/.ferrowyn-" + ended + "-12.part"};
  std::vector<std::string> kept = {".ferrowyn-x-1.part", "sub/ferrowyn-1-0.part", "old"};
#ifndef _WIN32
  // Another copy of the service still writing it.
  kept.push_back("sub/.ferrowyn-" + std::to_string(::getppid()) + "-3.part");
#endif
  for (const std::string& name : stale) std::ofstream(root_ / name) << "stale";
  for (const std::string& name : kept) std::ofstream(root_ / name) << "kept";
  std::ofstream(outside_ / (".ferrowyn-" + ended + "-0.part")) << "outside";
#ifndef _WIN32  // making links needs a privilege on Windows
  ASSERT_TRUE(Links()) << "no symbolic link could be made";
  fs::create_directory_symlink(outside_, root_ / "out");
#endif
  EXPECT_EQ(SweepTemporaries(root_), 2u);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(root_ / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(root_ / name)) << name;
  EXPECT_TRUE(fs::exists(outside_ / (".ferrowyn-" + ended + "-0.part")));
  EXPECT_TRUE(own->Commit(false));
  EXPECT_EQ(Read(root_ / "sub/own"), "");
}

#ifndef _WIN32
TEST_F(BeneathFileTest, FilesAreTheUsersAloneWhateverTheUmask) {
  const auto mode = [](const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
  };
  for (const mode_t umask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(umask);
    fs::remove_all(root_ / "made");
    const mode_t saved = ::umask(umask);
    std::optional<PendingFile> whole = BeginBeneath(root_, "made/deep/whole", Placing::kReplace);
    const bool written = whole && whole->Write("w") && whole->Commit(false);
    const bool opened = OpenBeneath(root_, "made/new", OpenMode::kNew).has_value() &&
                        OpenBeneath(root_, "made/existing", OpenMode::kExisting).has_value();
    ::umask(saved);
    ASSERT_TRUE(written && opened);
    EXPECT_EQ(mode(root_ / "made"), 0700u);
    EXPECT_EQ(mode(root_ / "made/deep"), 0700u);
    for (const char* file : {"made/deep/whole", "made/new", "made/existing"})
      EXPECT_EQ(mode(root_ / file), 0600u) << file;
  }
}
#endif

TEST_F(BeneathFileTest, MakeFoldersRefusesALinkOnTheWay) {
  EXPECT_TRUE(MakeFoldersBeneath(root_, ""));
  EXPECT_TRUE(MakeFoldersBeneath(root_, "a/b"));
  EXPECT_TRUE(fs::is_directory(root_ / "a/b"));
#ifndef _WIN32  // making links needs a privilege on Windows
  ASSERT_TRUE(Links()) << "no symbolic link could be made";
  fs::create_directory_symlink(outside_, root_ / "out");
  EXPECT_FALSE(MakeFoldersBeneath(root_, "out/c"));
  EXPECT_FALSE(fs::exists(outside_ / "c"));
  EXPECT_FALSE(RemoveBeneath(root_, "out/secret"));
  EXPECT_TRUE(fs::exists(outside_ / "secret"));
#endif
}

}  // namespace
}  // namespace tools
