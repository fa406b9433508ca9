/*
 * Turns a request's Origin and Sec-Fetch-Site headers into its rights by picking a row from the
 * origin and a column from the fetch site, then reading that cell of a constant table. The order
 * of both enums must match the table's rows and columns, since their values index it directly.
 */
#include "tools/service/request_origin.h"

#include <string>

namespace ferrowyn {
namespace {

enum OriginRow { kNoOrigin, kAllowedOrigin, kOtherOrigin, kOriginRows };
enum SiteColumn { kNoSite, kSameOrigin, kNoneSite, kOtherSite, kSiteColumns };

constexpr OriginRights kNothing = {false, false, false};
constexpr OriginRights kReads = {true, false, false};
constexpr OriginRights kOwnPage = {true, true, false};
constexpr OriginRights kAllowedPage = {true, true, true};
constexpr OriginRights kElsewhere = {false, true, true};

// The table of the header comment, row for row.
constexpr OriginRights kRights[kOriginRows][kSiteColumns] = {
    {kReads, kOwnPage, kReads, kNothing},
    {kAllowedPage, kAllowedPage, kAllowedPage, kElsewhere},
    {kNothing, kNothing, kNothing, kNothing},
};

// The match is exact and case-sensitive: "same-site", "cross-site", "Same-Origin" and any unknown
// value all land in the last column.
SiteColumn ColumnOf(std::optional<std::string_view> fetch_site) {
  if (!fetch_site) return kNoSite;
  if (*fetch_site == "same-origin") return kSameOrigin;
  if (*fetch_site == "none") return kNoneSite;
  return kOtherSite;
}

}  // namespace

OriginRights RightsOf(const ServiceConfig& config, std::optional<std::string_view> origin,
                      std::optional<std::string_view> fetch_site) {
  // Only a missing header gives the first row; an empty or "null" Origin is present, is not
  // allowed, and so gets nothing.
  const OriginRow row = !origin                                       ? kNoOrigin
                        : OriginAllowed(config, std::string(*origin)) ? kAllowedOrigin
                                                                      : kOtherOrigin;
  return kRights[row][ColumnOf(fetch_site)];
}

}  // namespace ferrowyn
