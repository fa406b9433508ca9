#include "tools/service/service_config.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ferrowyn {
namespace {

TEST(ServiceConfigTest, OriginAndHostChecks) {
  ServiceConfig config;
  config.address = "127.0.0.1";
  config.port = 23411;
  config.extra_origins = {"https://example.test"};
  struct Case {
    const char* value;
    bool origin_ok;
    bool host_ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:23411", true, false},
      {"http://LOCALHOST:23411", true, false},
      {"https://example.test", true, false},
      {"http://127.0.0.1:23410", false, false},
      {"http://evil.test", false, false},
      {"null", false, false},
      {"", false, false},
      {"127.0.0.1:23411", false, true},
      {"localhost:23411", false, true},
      {"evil.test:23411", false, false},
      {"127.0.0.1", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OriginAllowed(config, c.value), c.origin_ok) << c.value;
    EXPECT_EQ(HostAllowed(config, c.value), c.host_ok) << c.value;
  }
}

#ifndef _WIN32
// Where the data folder lies, and from which of the user's own folders the
// way to it is checked; in the shared temporary folder only a folder of
// the user's alone.
TEST(ServiceConfigTest, DataFolderAndTheFolderItsWayIsCheckedFrom) {
  const std::string own = "/tmp/ferrowyn-" + std::to_string(::geteuid());
  struct Case {
    const char* data;
    const char* xdg;
    const char* home;
    std::string dir;
    std::string base;
    bool only_mine;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, own, own, true},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/ferrowyn", "/home/u", false},
      {nullptr, "/home/u/xdg", "/home/u", "/home/u/xdg/ferrowyn", "/home/u/xdg", false},
      {"/home/u/d", "/home/u/xdg", "/home/u", "/home/u/d", "/home/u", false},
      {"/srv/d", nullptr, "/home/u", "/srv/d", "/srv/d", false},
      {"/home/user2/d", nullptr, "/home/u", "/home/user2/d", "/home/user2/d", false},
  };
  const auto Set = [](const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  ::setenv("TMPDIR", "/tmp", 1);
  for (const Case& c : cases) {
    Set("FERROWYN_DATA_DIR", c.data);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    const ServiceConfig config = ConfigFromEnvironment("127.0.0.1", 23410, "/m");
    EXPECT_EQ(config.data_dir, c.dir);
    EXPECT_EQ(config.data_base, c.base) << c.dir;
    EXPECT_EQ(config.data_only_mine, c.only_mine) << c.dir;
  }
}
#endif

}  // namespace
}  // namespace ferrowyn
