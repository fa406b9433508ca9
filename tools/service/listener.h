// Listener: accepts TCP connections and starts an HTTP session for each, on
// the network thread (the acceptor belongs to it once Listen has returned).
#ifndef SHIMWELL_TOOLS_SERVICE_LISTENER_H_
#define SHIMWELL_TOOLS_SERVICE_LISTENER_H_

#include <string>

#include "tools/service/beast.h"
#include "tools/service/service_config.h"

namespace ferrowyn {

class SharedState;

class Listener {
 public:
  Listener(net::io_context* ioc, SharedState* state) : ioc_(ioc), state_(state), acceptor_(*ioc) {}

  // Binds the configured address and port and starts accepting, or returns
  // false with the reason in `error`.  Before the network thread runs.
  bool Listen(const ServiceConfig& config, std::string* error);
  // Stops accepting.  Network thread.
  void Close();

 private:
  void AcceptNext();

  net::io_context* ioc_;
  SharedState* state_;
  tcp::acceptor acceptor_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_LISTENER_H_
