/*
 * Checks the configuration's Origin and Host checks against a table of values, and on POSIX
 * systems which data folder ConfigFromEnvironment picks from the environment.
 */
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
  // Each value goes through both checks: an origin carries a scheme, a Host header is a bare host
  // and port, so no value passes both; LOCALHOST still passes, a wrong or missing port does not.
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
// Where the data folder lies; in the shared temporary folder, a folder
// named after the user.
TEST(ServiceConfigTest, DataFolder) {
  const std::string own = "/tmp/ferrowyn-" + std::to_string(::geteuid());
  struct Case {
    const char* data;
    const char* xdg;
    const char* home;
    std::string dir;
  };
  // The rows trace the precedence: FERROWYN_DATA_DIR over XDG_DATA_HOME over HOME's .local/share,
  // and with none set, the per-user folder under /tmp.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, own},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/ferrowyn"},
      {nullptr, "/home/u/xdg", "/home/u", "/home/u/xdg/ferrowyn"},
      {"/home/u/d", "/home/u/xdg", "/home/u", "/home/u/d"},
      {"/srv/d", nullptr, "/home/u", "/srv/d"},
  };
  const auto Set = [](const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  ::setenv("TMPDIR", "/tmp", 1);
  // All three variables are set or cleared on each case, so nothing an earlier case set leaks into
  // the next.
  for (const Case& c : cases) {
    Set("FERROWYN_DATA_DIR", c.data);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(ConfigFromEnvironment("127.0.0.1", 23410, "/m").data_dir, c.dir);
  }
}
#endif

}  // namespace
}  // namespace ferrowyn
