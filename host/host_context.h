// HostContext: the component host's table of callbacks, numbered pairs.
#ifndef SHIMWELL_HOST_HOST_CONTEXT_H_
#define SHIMWELL_HOST_HOST_CONTEXT_H_

#include <cstddef>

#include "host/pair.h"
#include "runtime/any.h"
#include "runtime/com_interface.h"
#include "runtime/event_variant.h"

namespace OrvikComponentInterface {

// As every record of pairs (see host/pair.h), numbered once in its enum and
// laid out from those numbers.
struct HostContext {
  enum PairNumbers : std::size_t {
    kConnectSignal = 2,
    kRegisterImplObject = 4,
    kQueryObject = 5,
    kRegisterPageMethod = 7,
    kSendRequest = 12,
    kFirePageEvent = 13,
    kPairCount = 14,
  };

  UnusedPairs<0, kConnectSignal> unused_before_connect_signal;
  // Signal name, an Any holding a delegate; the host keeps its own copy.
  Pair<void, const char*, Foundation::Any*> ConnectSignal;
  UnusedPairs<kConnectSignal + 1, kRegisterImplObject> unused_before_register_impl_object;
  // "", type name, an Any holding a CSharedPtr to the object.
  Pair<void, const char*, const char*, Foundation::Any*> RegisterImplObject;
  // "", type name -> the set or object of that name, empty if none.
  Pair<Foundation::Any, const char*, const char*> QueryObject;
  UnusedPairs<kQueryObject + 1, kRegisterPageMethod> unused_before_register_page_method;
  // Method name, 0, the method object; the host owns it from then on.
  Pair<void, const char*, int, Foundation::IComInterface*> RegisterPageMethod;
  UnusedPairs<kRegisterPageMethod + 1, kSendRequest> unused_before_send_request;
  // Protocol2 request text -> reply text owned by the host.
  Pair<const char*, const char*> SendRequest;
  // Event name, argument records (null when count is 0), count.
  Pair<void, const char*, Foundation::EventVariant*, int> FirePageEvent;
};

ORVIK_PAIR_AT(HostContext, ConnectSignal);
ORVIK_PAIR_AT(HostContext, RegisterImplObject);
ORVIK_PAIR_AT(HostContext, QueryObject);
ORVIK_PAIR_AT(HostContext, RegisterPageMethod);
ORVIK_PAIR_AT(HostContext, SendRequest);
ORVIK_PAIR_AT(HostContext, FirePageEvent);
ORVIK_PAIR_COUNT(HostContext);

}  // namespace OrvikComponentInterface

#endif  // SHIMWELL_HOST_HOST_CONTEXT_H_
