#include "tools/common/beneath_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tools {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A root with a folder inside and a folder outside it, side by side.
class BeneathFileTest : public ::testing::Test {
 protected:
  BeneathFileTest() {
    base_ = fs::temp_directory_path() /
            ("beneath-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    root_ = base_ / "root";
    outside_ = base_ / "outside";
    fs::create_directories(root_ / "sub");
    fs::create_directories(outside_);
    std::ofstream(outside_ / "secret") << "secret";
    std::ofstream(root_ / "old") << "old";
  }
  ~BeneathFileTest() override { fs::remove_all(base_); }
  bool Links() {
    std::error_code error;
    fs::create_symlink(outside_ / "planted", root_ / "probe", error);
    fs::remove(root_ / "probe");
    return !error;
  }
  fs::path base_, root_, outside_;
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

TEST_F(BeneathFileTest, CreateFirstFreeSkipsTakenNamesAndLinks) {
  std::ofstream(root_ / "sub" / "n-1") << "kept";
  std::error_code error;
  fs::create_symlink(outside_ / "n-2", root_ / "sub" / "n-2", error);  // dangling
  int next = 1;
  fs::path made;
  std::optional<BeneathFile> file = CreateFirstFree(
      root_, "sub", [](int n) { return "n-" + std::to_string(n); }, &next, &made);
  ASSERT_TRUE(file);
  EXPECT_EQ(made, fs::path("sub") / (error ? "n-2" : "n-3"));
  EXPECT_EQ(next, error ? 3 : 4);
  EXPECT_EQ(Read(root_ / "sub" / "n-1"), "kept");
  EXPECT_FALSE(fs::exists(outside_ / "n-2"));
}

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
