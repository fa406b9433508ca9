// HttpConnections: the plain HTTP connections open at a time, on the
// network thread.  Beyond the limit a new connection takes the place of the
// slowest one still reading its request (one that sent nothing yet first),
// so that a flood of idle or trickling connections can neither hold the
// service's descriptors nor keep a real page out.  When every connection is
// busy answering, one more is let in to a kept slot, for an upgrade from an
// allowed page only.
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

  enum class Room {
    kFree,      // a place of its own
    kKeptSlot,  // the kept slot: for an upgrade from an allowed page only
    kNone,      // every place is busy
  };
  // Makes room for one more connection, dropping the slowest one still
  // reading a request when the limit is reached.
  Room MakeRoom();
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
