// FakeHost: the host context that adapter unit tests hand to adapters.
//
// It answers look-ups from a map the test fills, keeps a copy of each signal
// delegate it is asked to connect (a test fires them with Signal), owns the
// page methods registered, and records each page event fired with its
// arguments as the host saw them during the call.
#ifndef SHIMWELL_TESTING_FAKE_HOST_H_
#define SHIMWELL_TESTING_FAKE_HOST_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/host_context.h"
#include "host/interface_sets.h"
#include "runtime/any_cast.h"
#include "runtime/com_interface.h"
#include "runtime/event_variant.h"
#include "runtime/shared_ptr.h"

namespace Shimwell {

// What the host saw of one page event, copied during the call.
struct FiredEvent {
  std::string name;
  bool null_array = false;           // the records came as a null pointer
  std::vector<std::uint32_t> kinds;  // each record's kind
  std::vector<std::string> values;   // each record's value as text; "<null>" for no text
};

class FakeHost {
 public:
  FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;
  // Frees the page methods registered.
  ~FakeHost();

  // Makes `set` report the page type "web3.0".
  void AnswerWeb30(OrvikComponentInterface::ICustomerInfoSet* set);

  // Calls every delegate connected under `name`, in the order connected.
  template <class Delegate>
  void Signal(const char* name) {
    for (auto [it, end] = signals.equal_range(name); it != end; ++it) {
      Foundation::AnyCast<Delegate>(it->second)();
    }
  }

  OrvikComponentInterface::HostContext context;
  // What QueryObject finds, by type name; a name not here gives an empty Any.
  std::map<std::string, Foundation::Any> objects;
  std::multimap<std::string, Foundation::Any> signals;
  std::vector<std::string> connected;   // signal names, in connecting order
  std::vector<std::string> registered;  // page method names, in order
  std::vector<std::string> fired;       // page event names, in firing order
  std::vector<FiredEvent> events;       // the same events with their arguments

 private:
  void Connect(const char* signal, Foundation::Any* delegate);
  Foundation::Any Query(const char* unused, const char* type_name);
  void Register(const char* name, int unused, Foundation::IComInterface* method);
  void Fire(const char* name, Foundation::EventVariant* records, int count);
  const char* WebType();

  std::vector<Foundation::IComInterface*> methods_;
};

// A shared pointer that deletes `object` when the last copy goes.
template <class T>
Foundation::CSharedPtr<T> Owned(T* object) {
  return Foundation::CSharedPtr<T>(object, [](T* p) { delete p; });
}

}  // namespace Shimwell

#endif  // SHIMWELL_TESTING_FAKE_HOST_H_
