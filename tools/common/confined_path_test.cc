/*
 * Tests ConfinePath, PathForPage and LastPathPart against a fresh folder in the temporary folder.
 * Page paths that stay inside resolve below the root, while those that climb out, are absolute
 * elsewhere, hold a control character or pass through a link that leads out are refused. A shown
 * path must go back through ConfinePath to the same file.
 */
#include "tools/common/confined_path.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace tools {
namespace {

namespace fs = std::filesystem;

class ConfinePathTest : public ::testing::Test {
 protected:
  ConfinePathTest() {
    root_ = fs::temp_directory_path() /
            ("confine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "sub");
    // Canonical, so that it compares equal to the paths ConfinePath resolves even when the
    // temporary folder is itself reached through a link.
    root_ = fs::canonical(root_);
  }
  ~ConfinePathTest() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(ConfinePathTest, KeepsPathsInsideAndRefusesEscapes) {
  struct Case {
    std::string page_path;
    const char* inside;  // relative to the root, or null for refused
  };
  const Case cases[] = {
      {"", ""},
      {"a.jpg", "a.jpg"},
      {"sub/a.jpg", "sub/a.jpg"},
      {"sub\\a.jpg", "sub/a.jpg"},
      {"sub/../a.jpg", "a.jpg"},
      {"new/dir/a.jpg", "new/dir/a.jpg"},
      {"..", nullptr},
      {"../a.jpg", nullptr},
      {"sub/../../a.jpg", nullptr},
      {"..\\..\\a.jpg", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\pic\\a.jpg", nullptr},
      {std::string("a\0b", 3), nullptr},
      // Cut at the NUL, this one would climb out.
      {std::string("n\0.txt/../../../x", 17), nullptr},
      {"a\nb.txt", nullptr},
      {"a\tb.txt", nullptr},
      {"a\x7f.txt", nullptr},
      {"my pic \xC3\xA9.bmp", "my pic \xC3\xA9.bmp"},
      {(fs::temp_directory_path() / "x").string(), nullptr},
  };
  for (const Case& c : cases) {
    const auto path = ConfinePath(root_, c.page_path);
    if (c.inside == nullptr) {
      EXPECT_FALSE(path) << c.page_path << " gave " << path.value_or("").string();
    } else {
      ASSERT_TRUE(path) << c.page_path;
      // An empty `inside` stands for the root itself, which the empty page path names.
      EXPECT_EQ(*path, *c.inside ? (root_ / c.inside).lexically_normal() : root_) << c.page_path;
    }
  }
  // An absolute path inside the root is its own.
  EXPECT_EQ(ConfinePath(root_, (root_ / "sub" / "b").string()), root_ / "sub" / "b");
}

#ifndef _WIN32  // making links needs a privilege on Windows
TEST_F(ConfinePathTest, RefusesALinkThatLeadsOut) {
  std::error_code error;
  // The link points at the temporary folder that holds the root, so "out/a.jpg" passes the lexical
  // check and is refused only once links are resolved.
  fs::create_directory_symlink(fs::temp_directory_path(), root_ / "out", error);
  ASSERT_FALSE(error) << "no symbolic link could be made: " << error.message();
  EXPECT_FALSE(ConfinePath(root_, "out/a.jpg"));
}
#endif

TEST_F(ConfinePathTest, ShowsPathsToThePageFromTheRoot) {
  struct Case {
    fs::path path;
    const char* shown;
  };
  const Case cases[] = {
      {root_, "."},
      {root_ / "a.jpg", "a.jpg"},
      {root_ / "sub" / "a.jpg", "sub/a.jpg"},
      {root_ / "sub" / ".." / "a.jpg", "a.jpg"},
      {root_ / "new" / "dir", "new/dir"},
      // Never the host's folders, even for a path outside the root.
      {root_.parent_path() / "outside.jpg", "outside.jpg"},
  };
  for (const Case& c : cases) {
    const std::string shown = PathForPage(root_, c.path);
    EXPECT_EQ(shown, c.shown) << c.path;
    // Only paths lexically below the root are sent back; the outside one is shown by its last part
    // alone, which names a different file inside the root.
    if (c.path.lexically_normal().string().rfind(root_.string(), 0) == 0) {
      EXPECT_EQ(ConfinePath(root_, shown), fs::weakly_canonical(c.path)) << "back from " << shown;
    }
  }
}

TEST(LastPathPartTest, TakesTheTextAfterEitherSeparator) {
  EXPECT_EQ(LastPathPart("a/b\\c.txt"), "c.txt");
  EXPECT_EQ(LastPathPart("c.txt"), "c.txt");
  // A trailing separator leaves nothing after it.
  EXPECT_EQ(LastPathPart("dir/"), "");
}

}  // namespace
}  // namespace tools
