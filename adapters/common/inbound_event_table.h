// InboundEventTable: the handlers of inbound Protocol2 events by event name.
//
// The live-view adapter owns the one table that every adapter's events go
// through; its companions add their own entries (companion_link.h).  The
// host hands in each event as a JSON text, and the table calls the handler
// of the event's name with its "params".
#ifndef SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_TABLE_H_
#define SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_TABLE_H_

#include <functional>
#include <map>
#include <string>

#include "adapters/common/inbound_event_handler.h"

namespace Shimwell {

class InboundEventTable {
 public:
  // Adds `handler` under `name`.  The first registration of a name wins;
  // later ones leave the table unchanged.  A null name adds nothing.
  void Add(const char* name, const InboundEventHandler& handler);

  // Removes the entry under `name` if `owner` owns it (see
  // InboundEventHandler::owner); another adapter's entry stays.  An adapter
  // that goes before the table's owner calls this, so that no event reaches
  // it once it is destroyed.
  void Remove(const char* name, const void* owner);

  // Parses `text` and calls the handler of its "event" with its "params".  A
  // null or malformed text, an event nobody handles, and a handler that
  // throws all end quietly: nothing thrown here may reach the host, which
  // calls this from its own event loop.
  void Dispatch(const char* text) const;

 private:
  // Ordered by name; found by any string-like key without building a string.
  std::map<std::string, InboundEventHandler, std::less<>> handlers_;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_TABLE_H_
