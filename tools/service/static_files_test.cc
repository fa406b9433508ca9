/*
 * Builds a temporary tree with a web folder and a file beside it, then checks that ReadStaticFile
 * serves only files inside the folder, with their types, and refuses a file one byte over the
 * limit.
 */
#include "tools/service/static_files.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/service/connection_limits.h"

namespace ferrowyn {
namespace {

namespace fs = std::filesystem;

class StaticFilesTest : public ::testing::Test {
 protected:
  StaticFilesTest() {
    fs::create_directories(root_ / "web" / "js");
    Write(root_ / "web" / "index.html", "<p>");
    Write(root_ / "web" / "js" / "main.js", "1;");
    // Sits beside the web folder rather than in it, so the climbing cases below could reach a real
    // file only by leaving the folder.
    Write(root_ / "secret.txt", "no");
  }
  // Removes the whole tree, so each test starts from a fresh folder.
  ~StaticFilesTest() override { fs::remove_all(root_); }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  const fs::path root_ =
      fs::temp_directory_path() /
      ("static_files_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  const fs::path web_ = root_ / "web";
};

TEST_F(StaticFilesTest, ServesFilesOfTheFolderOnly) {
  const struct {
    const char* path;
    const char* body;  // null: not served
    const char* type;
  } cases[] = {
      {"/", "<p>", "text/html; charset=utf-8"},
      {"/index.html", "<p>", "text/html; charset=utf-8"},
      {"/js/main.js", "1;", "text/javascript"},
      {"/js", nullptr, nullptr},  // a folder
      {"/missing.css", nullptr, nullptr},
      {"/../secret.txt", nullptr, nullptr},  // climbs out
      {"/..\\secret.txt", nullptr, nullptr},
      {"index.html", nullptr, nullptr},  // not a request path
      {"", nullptr, nullptr},            // "GET ?x" leaves no path at all
  };
  for (const auto& c : cases) {
    const auto file = ReadStaticFile(web_, c.path);
    // ASSERT stops the test on a wrong presence, so the body is never read from an empty optional.
    ASSERT_EQ(file.has_value(), c.body != nullptr) << c.path;
    if (!file) continue;
    EXPECT_EQ(file->body, c.body) << c.path;
    EXPECT_STREQ(file->content_type, c.type) << c.path;
  }
}

TEST_F(StaticFilesTest, RefusesAFileOverTheLimit) {
  // One byte past the limit: the size check in ReadStaticFile must refuse it.
  fs::resize_file(web_ / "index.html", kMaxStaticFile + 1);
  EXPECT_FALSE(ReadStaticFile(web_, "/"));
}

}  // namespace
}  // namespace ferrowyn
