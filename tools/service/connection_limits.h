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
// The piece of a data file read and sent at a time: a connection holds one
// piece, whatever the file's size.
constexpr std::size_t kDataPiece = 64 * 1024;
// Bytes queued for a page above which its next message is not read until
// the page has taken some: a page that never reads cannot make the service
// hold its answers without end.
constexpr std::size_t kMaxOutbox = 1 << 20;
// How long a plain HTTP connection may wait for the next bytes of a request
// (the first included): a browser sends at once, and a silent connection
// holds a descriptor.
constexpr auto kHttpIdleTimeout = std::chrono::seconds(5);
// How long a whole request may take to come, however steadily it trickles
// in: a connection that sends a byte now and then holds a slot otherwise.
constexpr auto kHttpRequestTimeout = std::chrono::seconds(10);
// How long a connection that is to close is still read after its last
// answer, so that closing with unread bytes does not reset the connection
// before the client has read the answer.
constexpr auto kHttpLinger = std::chrono::seconds(1);
// How long the listener waits before it accepts again after a failed
// accept: out of descriptors, an accept fails again at once, and retrying
// at once would spin.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(100);
// How long Stop waits for connections to close before it cuts them.
constexpr auto kStopPatience = std::chrono::seconds(1);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_CONNECTION_LIMITS_H_
