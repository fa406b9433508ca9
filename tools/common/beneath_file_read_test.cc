#include "tools/common/beneath_file_read.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/common/beneath_test_folders.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tools {
namespace {

namespace fs = std::filesystem;

// The folders, with files of their own below the root.
class BeneathFileReadTest : public test::BeneathTestFolders {
 protected:
  BeneathFileReadTest() {
    std::ofstream(root_ / "plain") << "plain";
    std::ofstream(root_ / "sub" / "deep") << "deep";
  }

  std::optional<std::string> Read(const std::string& path, std::size_t limit = 1 << 20) {
    std::optional<BeneathReadFile> file = OpenBeneathForRead(root_, path);
    if (!file) return std::nullopt;
    return file->ReadAll(limit);
  }
};

TEST_F(BeneathFileReadTest, ReadsPlainFilesBelowTheRootOnly) {
  struct Case {
    std::string path;
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"sub/deep", "deep"},
      {(root_ / "sub/deep").string(), "deep"},
      {"sub/../plain", "plain"},
      {"sub", std::nullopt},
      {"", std::nullopt},
      {"missing", std::nullopt},
      {"../outside/secret", std::nullopt},
      {(outside_ / "secret").string(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.path), c.content) << c.path;
}

TEST_F(BeneathFileReadTest, AFileBeyondTheLimitIsNotRead) {
  EXPECT_EQ(Read("plain", 5), "plain");
  EXPECT_EQ(Read("plain", 4), std::nullopt);
}

#ifndef _WIN32  // links, FIFOs and owners as POSIX systems have them
TEST_F(BeneathFileReadTest, LinksHardLinksFifosAndOtherUsersFilesAreRefused) {
  fs::create_symlink(outside_ / "secret", root_ / "to-secret");
  fs::create_symlink(root_ / "plain", root_ / "to-plain");  // a link even when it stays inside
  fs::create_directory_symlink(outside_, root_ / "out");
  fs::create_hard_link(outside_ / "secret", root_ / "hard");
  // Opened without O_NONBLOCK, a FIFO nobody writes would hold the reader.
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  std::ofstream(root_ / "theirs") << "theirs";
  ASSERT_EQ(::chown((root_ / "theirs").c_str(), 12345, 12345), 0)
      << "cannot give a file to another user: this test must run as root";
  for (const char* path : {"to-secret", "to-plain", "out/secret", "hard", "fifo", "theirs"}) {
    EXPECT_EQ(Read(path), std::nullopt) << path;
  }
}

// The name is swapped for a link to a file outside after it was opened:
// what is read is still the file that was opened.
TEST_F(BeneathFileReadTest, ReadsTheFileItOpenedWhateverTheNameBecomes) {
  std::optional<BeneathReadFile> file = OpenBeneathForRead(root_, "plain");
  ASSERT_TRUE(file);
  fs::rename(root_ / "plain", root_ / "moved");
  fs::create_symlink(outside_ / "secret", root_ / "plain");
  EXPECT_EQ(file->ReadAll(1 << 20), "plain");
}
#endif

}  // namespace
}  // namespace tools
