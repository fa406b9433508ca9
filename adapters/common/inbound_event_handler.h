// InboundEventHandler: a handler of one inbound Protocol2 event, an adapter
// object and one of its member functions taking the event's "params".
//
// The live-view adapter's table holds these for itself and for its
// companions; nothing of them crosses to the host.  Two handlers are equal
// when they name the same object and member function, so that a companion
// can take out exactly its own entry.
#ifndef SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_
#define SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_

#include <json/value.h>

namespace Shimwell {

class InboundEventHandler {
 public:
  InboundEventHandler() = default;

  template <class C>
  InboundEventHandler(C* object, void (C::*function)(const Json::Value&))
      : object_(reinterpret_cast<Receiver*>(object)),
        function_(reinterpret_cast<Function>(function)) {}

  [[nodiscard]] bool empty() const { return object_ == nullptr; }

  void operator()(const Json::Value& params) const { (object_->*function_)(params); }

  friend bool operator==(const InboundEventHandler& a, const InboundEventHandler& b) {
    return a.object_ == b.object_ && a.function_ == b.function_;
  }
  friend bool operator!=(const InboundEventHandler& a, const InboundEventHandler& b) {
    return !(a == b);
  }

 private:
  // Every receiver is seen through this one class, so that handlers of any
  // adapter have one type.
  class Receiver {};
  using Function = void (Receiver::*)(const Json::Value&);

  Receiver* object_ = nullptr;
  Function function_ = nullptr;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_INBOUND_EVENT_HANDLER_H_
