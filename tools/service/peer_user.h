// Whether the program at the other end of a connection runs as this
// process's own user.  The service listens on the loopback address, where
// every user of the machine can reach it; the Origin and Host checks stop
// browsers, not programs, so the service serves only its own user's.
#ifndef SHIMWELL_TOOLS_SERVICE_PEER_USER_H_
#define SHIMWELL_TOOLS_SERVICE_PEER_USER_H_

#include <boost/asio/ip/tcp.hpp>

namespace ferrowyn {

// `local` and `remote` are the accepted connection's own ends as the service
// sees them.  False when the other end's owner cannot be found: a closed or
// orphaned peer socket, or tables the system would not show.
[[nodiscard]] bool PeerIsOwnUser(const boost::asio::ip::tcp::endpoint& local,
                                 const boost::asio::ip::tcp::endpoint& remote);

// A v4-mapped IPv6 endpoint as the IPv4 one it stands for (a dual-stack
// listener sees IPv4 clients so); any other as it is.
boost::asio::ip::tcp::endpoint Unmapped(const boost::asio::ip::tcp::endpoint& endpoint);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PEER_USER_H_
