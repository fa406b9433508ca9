// InboundEventHandler: a handler of one inbound Protocol2 event, an adapter
// object's member function taking the event's "params", and the object as
// the entry's owner.
//
// The live-view adapter's table holds these for itself and for its
// companions; nothing of them crosses to the host.  The owner is the key by
// which a companion takes out exactly its own entry.
#ifndef SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_
#define SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_

#include <functional>

#include <json/value.h>

namespace Shimwell {

class InboundEventHandler {
 public:
  InboundEventHandler() = default;

  template <class C>
  InboundEventHandler(C* object, void (C::*function)(const Json::Value&))
      : call_([object, function](const Json::Value& params) { (object->*function)(params); }),
        owner_(object) {}

  [[nodiscard]] bool empty() const { return !call_; }
  // The object whose member is called.
  [[nodiscard]] const void* owner() const { return owner_; }

  void operator()(const Json::Value& params) const { call_(params); }

 private:
  std::function<void(const Json::Value&)> call_;
  const void* owner_ = nullptr;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_
