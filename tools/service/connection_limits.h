// The limits on what one connection may make the service hold or wait for.
// The configurable ones (connections, message size, timeouts) are in
// ServiceConfig.
#ifndef SHIMWELL_TOOLS_SERVICE_CONNECTION_LIMITS_H_
#define SHIMWELL_TOOLS_SERVICE_CONNECTION_LIMITS_H_

#include <chrono>
#include <cstddef>

namespace ferrowyn {

// An HTTP request's header and body.
constexpr std::size_t kMaxRequestHeader = 8 * 1024;
constexpr std::size_t kMaxRequestBody = 64 * 1024;
// A static file; a larger one is not served.
constexpr std::size_t kMaxStaticFile = 16 << 20;
// Bytes queued for a page above which its next message is not read until
// the page has taken some: a page that never reads cannot make the service
// hold its answers without end.
constexpr std::size_t kMaxOutbox = 1 << 20;
// How long Stop waits for connections to close before it cuts them.
constexpr auto kStopPatience = std::chrono::seconds(1);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_CONNECTION_LIMITS_H_
