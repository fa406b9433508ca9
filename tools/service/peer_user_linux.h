// The two ways Linux tells who owns a TCP socket, for PeerIsOwnUser and for
// the tests and benchmarks that exercise each one.  Each finds the peer's
// socket by the connection's address pair: its own end is `peer` (the
// service's remote endpoint) and its other end `ours` (the service's local
// one).  A socket no process holds any more (closed, orphaned, in
// TIME_WAIT) has no owner: the kernel reports such sockets as root's, which
// must not pass for a service that runs as root.
#ifndef SHIMWELL_TOOLS_SERVICE_PEER_USER_LINUX_H_
#define SHIMWELL_TOOLS_SERVICE_PEER_USER_LINUX_H_

#include <sys/types.h>

#include <optional>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

namespace ferrowyn::peer_user {

using boost::asio::ip::tcp;

struct NetlinkAnswer {
  bool answered = false;       // false: netlink refused or failed; ask /proc
  std::optional<uid_t> owner;  // when answered: the owner, or none
};

// By the kernel's socket diagnostics (NETLINK_SOCK_DIAG), one exact lookup.
NetlinkAnswer OwnerByNetlink(const tcp::endpoint& ours, const tcp::endpoint& peer);

// By /proc/net/tcp and /proc/net/tcp6.
std::optional<uid_t> OwnerByProcNet(const tcp::endpoint& ours, const tcp::endpoint& peer);

// By the text of one such table (`v6`: the tcp6 one).  IPv4 endpoints are
// also found in the tcp6 table, as v4-mapped addresses.
std::optional<uid_t> OwnerInProcNetTable(std::string_view table, bool v6, const tcp::endpoint& ours,
                                         const tcp::endpoint& peer);

}  // namespace ferrowyn::peer_user

#endif  // SHIMWELL_TOOLS_SERVICE_PEER_USER_LINUX_H_
