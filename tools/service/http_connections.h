// HttpConnections: the plain HTTP connections open at a time, oldest first,
// on the network thread.  Beyond the limit a new connection takes the place
// of the oldest one that sits waiting for a request, so that a flood of idle
// connections cannot hold the service's descriptors nor keep a real page
// out.
#ifndef SHIMWELL_TOOLS_SERVICE_HTTP_CONNECTIONS_H_
#define SHIMWELL_TOOLS_SERVICE_HTTP_CONNECTIONS_H_

#include <cstddef>
#include <list>
#include <memory>

namespace ferrowyn {

class HttpSession;

class HttpConnections {
 public:
  explicit HttpConnections(std::size_t limit) : limit_(limit) {}

  // Makes room for one more connection, dropping the oldest idle one when
  // the limit is reached; false when every connection is busy.
  bool MakeRoom();
  // Counts `session` until it ends or is dropped.
  void Add(const std::shared_ptr<HttpSession>& session) { open_.push_back(session); }
  // Drops every connection, for the stop.
  void DropAll();

 private:
  std::size_t limit_;
  // A session ends when its last handler has run; an ended one is pruned.
  std::list<std::weak_ptr<HttpSession>> open_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_HTTP_CONNECTIONS_H_
