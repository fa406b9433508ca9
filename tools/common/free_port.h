// A loopback port nothing listens on at the moment, for programs that start
// the service on a port of their own (tests, benchmarks).  Another program
// may take it before the caller does; the callers' retries are theirs.
// Needs Asio (Boost headers, and the socket libraries on Windows).
#ifndef SHIMWELL_TOOLS_COMMON_FREE_PORT_H_
#define SHIMWELL_TOOLS_COMMON_FREE_PORT_H_

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace tools {

// Throws boost::system::system_error when no port can be bound.
inline int FreePort() {
  namespace net = boost::asio;
  net::io_context ioc;
  net::ip::tcp::acceptor acceptor(ioc,
                                  net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_FREE_PORT_H_
