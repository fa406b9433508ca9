/*
 * Checks every cell of the rights table against a configuration on port 23411 with one extra
 * origin. Each case gives both headers and the three rights expected, and the loop compares all
 * three and names the failing case by its headers.
 */
#include "tools/service/request_origin.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace ferrowyn {
namespace {

// Every cell of the table, with an allowed origin of each kind: the
// service's own and one added by configuration.
TEST(RequestOriginTest, RightsByOriginAndFetchSite) {
  ServiceConfig config;
  config.port = 23411;
  config.extra_origins = {"https://page.test"};
  constexpr std::nullopt_t kAbsent = std::nullopt;
  struct Case {
    std::optional<std::string_view> origin;
    std::optional<std::string_view> fetch_site;
    bool page_reads;
    bool origin_list;
    bool page_socket;
  };
  // "Same-Origin" shows that fetch sites match case-sensitively. "" and "null" are present but not
  // allowed origins, so they fall in the all-false row rather than the absent one.
  const Case cases[] = {
      {kAbsent, kAbsent, true, false, false},
      {kAbsent, "same-origin", true, true, false},
      {kAbsent, "none", true, false, false},
      {kAbsent, "same-site", false, false, false},
      {kAbsent, "cross-site", false, false, false},
      {kAbsent, "Same-Origin", false, false, false},
      {"http://127.0.0.1:23411", kAbsent, true, true, true},
      {"http://localhost:23411", "same-origin", true, true, true},
      {"http://127.0.0.1:23411", "none", true, true, true},
      {"https://page.test", "cross-site", false, true, true},
      {"https://page.test", "same-site", false, true, true},
      {"http://evil.test", kAbsent, false, false, false},
      {"http://evil.test", "same-origin", false, false, false},
      {"http://127.0.0.1:23410", "none", false, false, false},
      {"", kAbsent, false, false, false},
      {"null", "cross-site", false, false, false},
  };
  for (const Case& c : cases) {
    const OriginRights rights = RightsOf(config, c.origin, c.fetch_site);
    // Turns a missing header into "(absent)" so that the trace tells a missing header from an
    // empty one.
    const auto name = [](std::optional<std::string_view> v) { return v ? *v : "(absent)"; };
    SCOPED_TRACE(std::string(name(c.origin)) + " / " + std::string(name(c.fetch_site)));
    EXPECT_EQ(rights.page_reads, c.page_reads);
    EXPECT_EQ(rights.origin_list, c.origin_list);
    EXPECT_EQ(rights.page_socket, c.page_socket);
  }
}

}  // namespace
}  // namespace ferrowyn
