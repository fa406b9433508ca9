// Listener: accepts TCP connections and starts an HTTP session for each, on
// the network thread (the acceptor belongs to it once Listen has returned).
#ifndef SHIMWELL_TOOLS_SERVICE_LISTENER_H_
#define SHIMWELL_TOOLS_SERVICE_LISTENER_H_

#include <cstddef>
#include <string>

#include <boost/asio/steady_timer.hpp>

#include "tools/service/beast.h"
#include "tools/service/http_connections.h"
#include "tools/service/service_config.h"

namespace ferrowyn {

class SharedState;

class Listener {
 public:
  Listener(net::io_context* ioc, SharedState* state, std::size_t max_http_connections)
      : ioc_(ioc),
        state_(state),
        acceptor_(*ioc),
        retry_timer_(*ioc),
        http_connections_(max_http_connections) {}

  // Binds the configured address and port and starts accepting, or returns
  // false with the reason in `error`.  Before the network thread runs.
  [[nodiscard]] bool Listen(const ServiceConfig& config, std::string* error);
  // Stops accepting and drops the plain HTTP connections.  Network thread.
  void Close();

 private:
  void AcceptNext();
  void OnAccepted(tcp::socket socket);
  // Accepts again after kAcceptBackOff.
  void AcceptLater();

  net::io_context* ioc_;
  SharedState* state_;
  tcp::acceptor acceptor_;
  net::steady_timer retry_timer_;
  HttpConnections http_connections_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_LISTENER_H_
