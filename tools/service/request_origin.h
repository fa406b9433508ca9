// What a request may have by where it says it comes from: its Origin header
// and the browser's Sec-Fetch-Site header, read together in one table.
//
//                      Sec-Fetch-Site
//   Origin             absent    same-origin   none      same-site, cross-site, other
//   absent             R         R L           R         -
//   an allowed one     R L S     R L S         R L S     L S
//   any other          -         -             -         -
//
//   R  page reads: the status and the data folder's files, for the
//      service's own pages; a request that names no page (a typed address,
//      a command-line client) reads them too.
//   L  told which origins are let in: only a page that is let in.
//   S  opens a page's WebSocket (and takes the kept slot): browsers always
//      send the Origin of a WebSocket, so the Origin alone decides.
//
// The data folder's listing takes both R and L: a page of the service's
// own that names itself, no client that names no page.
#ifndef SHIMWELL_TOOLS_SERVICE_REQUEST_ORIGIN_H_
#define SHIMWELL_TOOLS_SERVICE_REQUEST_ORIGIN_H_

#include <optional>
#include <string_view>

#include "tools/service/service_config.h"

namespace ferrowyn {

struct OriginRights {
  bool page_reads = false;
  bool origin_list = false;
  bool page_socket = false;
};

// The rights of a request with these headers; nullopt: the header is absent.
[[nodiscard]] OriginRights RightsOf(const ServiceConfig& config,
                                    std::optional<std::string_view> origin,
                                    std::optional<std::string_view> fetch_site);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_REQUEST_ORIGIN_H_
