/*
 * Implements FakeHost by binding four of the context's callbacks to private members, which record
 * signal, method and event names into the public vectors tests read, keep delegate copies and
 * registered methods, and answer queries from the objects map.
 */
#include "testing/fake_host.h"

#include <string>
#include <utility>

namespace Shimwell {

using fastdelegate::MakeDelegate;
using Foundation::Any;
using Foundation::EventVariant;

// The delegates bind `this`, so the host must outlive any call made through the context.
FakeHost::FakeHost() {
  context.ConnectSignal = MakeDelegate<&FakeHost::Connect>(this);
  context.QueryObject = MakeDelegate<&FakeHost::Query>(this);
  context.RegisterPageMethod = MakeDelegate<&FakeHost::Register>(this);
  context.FirePageEvent = MakeDelegate<&FakeHost::Fire>(this);
}

FakeHost::~FakeHost() {
  // Freed through slot 0, the deleting slot, as the host frees them.
  for (Foundation::IComInterface* method : methods_) Foundation::DeleteThroughSlot0(method);
}

void FakeHost::AnswerWeb30(OrvikComponentInterface::ICustomerInfoSet* set) {
  set->GetWebType = MakeDelegate<&FakeHost::WebType>(this);
}

void FakeHost::Connect(const char* signal, Any* delegate) {
  connected.push_back(signal);
  signals.emplace(signal, *delegate);
}

Any FakeHost::Query(const char* /*unused*/, const char* type_name) {
  const auto found = objects.find(type_name);
  return found == objects.end() ? Any() : found->second;
}

void FakeHost::Register(const char* name, int /*unused*/, Foundation::IComInterface* method) {
  registered.push_back(name);
  methods_.push_back(method);
}

void FakeHost::Fire(const char* name, EventVariant* records, int count) {
  // null_array is set even for a zero count, so a test can tell a null array from an empty one.
  FiredEvent event{name, records == nullptr, {}, {}};
  for (int i = 0; i < count; ++i) {
    const EventVariant& r = records[i];
    event.kinds.push_back(r.kind());
    switch (r.kind()) {
      case EventVariant::kInt:
        event.values.push_back(std::to_string(r.AsInt()));
        break;
      case EventVariant::kReal:
        event.values.push_back(std::to_string(r.AsReal()));
        break;
      case EventVariant::kBool:
        event.values.push_back(r.AsBool() ? "true" : "false");
        break;
      default:
        // Any other kind is read as text; a null text becomes "<null>", so it differs from an
        // empty string.
        event.values.push_back(r.AsText() == nullptr ? "<null>" : r.AsText());
        break;
    }
  }
  fired.push_back(name);
  events.push_back(std::move(event));
}

const char* FakeHost::WebType() { return "web3.0"; }

}  // namespace Shimwell
