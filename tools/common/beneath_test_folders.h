// The folders the tests of files beneath a folder work in: a root with a
// folder `sub` inside it and, side by side with the root, a folder outside it
// holding a file `secret`, so that a test can tell a read or a write that
// left the root.  Each test gets folders of its own, removed afterwards.
#ifndef SHIMWELL_TOOLS_COMMON_BENEATH_TEST_FOLDERS_H_
#define SHIMWELL_TOOLS_COMMON_BENEATH_TEST_FOLDERS_H_

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace tools {
namespace test {

class BeneathTestFolders : public ::testing::Test {
 protected:
  BeneathTestFolders() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    base_ = std::filesystem::temp_directory_path() /
            ("beneath-" + std::to_string(unit.random_seed()) + "-" +
             unit.current_test_info()->test_suite_name() + "-" + unit.current_test_info()->name());
    root_ = base_ / "root";
    outside_ = base_ / "outside";
    std::filesystem::create_directories(root_ / "sub");
    std::filesystem::create_directories(outside_);
    std::ofstream(outside_ / "secret") << "secret";
  }
  ~BeneathTestFolders() override { std::filesystem::remove_all(base_); }

  std::filesystem::path base_, root_, outside_;
};

}  // namespace test
}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_BENEATH_TEST_FOLDERS_H_
