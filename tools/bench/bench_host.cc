/*
 * Binds each HostContext hook to a private member, then lets the plug-in load its objects through
 * those hooks into signals_, sets_, methods_ and by_name_. The constructor then fires the start
 * signals. After that, Call reaches published methods and Inbound reaches the plug-in's bound
 * InboundText. SetReply chooses what Send hands back, and the counters only grow.
 */
#include "tools/bench/bench_host.h"

#include <cstring>
#include <stdexcept>

#include <json/value.h>

#include "tools/hostsim/host.h"
#include "tools/hostsim/signal_delegates.h"

namespace bench {

using namespace OrvikComponentInterface;
using Foundation::Any;

namespace {

template <class Set>
Foundation::CSharedPtr<Set> NewSet() {
  return Foundation::CSharedPtr<Set>(new Set(), [](Set* set) { delete set; });
}

}  // namespace

BenchHost::BenchHost(const hostsim::PluginExports& exports)
    : customer_(NewSet<ICustomerInfoSet>()), adaptor_(NewSet<IAdaptorSet>()) {
  customer_->GetWebType = fastdelegate::MakeDelegate<&BenchHost::WebType>(this);
  // Every other set is there with nothing bound: its operations answer 0.
  sets_[kCustomerInfoSetName] = customer_;
  sets_[kAdaptorSetName] = adaptor_;
  sets_[kDisplayMgrSetName] = NewSet<IMultiNodeDisplayMgrSet>();
  sets_[kPlayerMgrSetName] = NewSet<IPlayerMgrSet>();
  sets_[kDeviceManagerSetName] = NewSet<IDeviceManagerSet>();
  sets_[kPTZLocateSetName] = NewSet<IPTZLocateSet>();
  sets_[kTimerSetName] = NewSet<ITimerSet>();
  sets_[kShapeFactorySetName] = NewSet<IVideoAnalysisShapeFactorySet>();
  context_.ConnectSignal = fastdelegate::MakeDelegate<&BenchHost::Connect>(this);
  context_.RegisterImplObject = fastdelegate::MakeDelegate<&BenchHost::Register>(this);
  context_.QueryObject = fastdelegate::MakeDelegate<&BenchHost::Query>(this);
  context_.RegisterPageMethod = fastdelegate::MakeDelegate<&BenchHost::Publish>(this);
  context_.SendRequest = fastdelegate::MakeDelegate<&BenchHost::Send>(this);
  context_.FirePageEvent = fastdelegate::MakeDelegate<&BenchHost::Fire>(this);

  // Every hook and set is in place before InitModule and LoadImplObjects run, so the plug-in can
  // call back into them while loading.
  exports.InitModule(nullptr);
  if (!exports.LoadImplObjects(&context_, nullptr))
    throw std::runtime_error("LoadImplObjects failed");
  for (const char* signal : hostsim::kStartSignals) {
    // Delegates connected while a signal runs wait for its next firing.
    const std::size_t connected = signals_.size();
    for (std::size_t i = 0; i < connected; ++i) {
      if (signals_[i].first != signal) continue;
      std::string error;
      // Each start-signal delegate gets an empty argument array. The first one that fails aborts
      // construction with the signal's name and its error.
      if (!hostsim::CallSignalDelegate(signals_[i].second, Json::Value(Json::arrayValue), &error)) {
        throw std::runtime_error(signal + (": " + error));
      }
    }
  }
  // By now the plug-in must have bound the adaptor set's InboundText, or Inbound would have
  // nothing to call.
  if (adaptor_->InboundText.empty()) throw std::runtime_error("no inbound entry");
}

// The methods and objects go while the plug-in is still loaded.
BenchHost::~BenchHost() {
  methods_.clear();
  signals_.clear();
  sets_.clear();
}

Foundation::IComInterface* BenchHost::Method(const std::string& name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

bool BenchHost::Call(Foundation::IComInterface* method, const char* call_text) {
  // Every call uses id 1 and routes the plug-in's reply text to OnReply.
  return method->Invoke(1, call_text, fastdelegate::MakeDelegate<&BenchHost::OnReply>(this));
}

void BenchHost::Connect(const char* signal, Any* delegate) {
  signals_.emplace_back(signal, *delegate);
}

// A registered object is found under its type name, like the sets.
void BenchHost::Register(const char*, const char* type_name, Any* object) {
  // emplace never replaces an entry, so an object registered under one of the set names leaves the
  // host's set in place.
  sets_.emplace(type_name, *object);
}

Any BenchHost::Query(const char*, const char* type_name) {
  const auto found = sets_.find(type_name);
  return found == sets_.end() ? Any() : found->second;
}

void BenchHost::Publish(const char* name, int, Foundation::IComInterface* method) {
  methods_.emplace_back(method);
  // For a repeated name, emplace keeps the first method, while methods_ still takes ownership of
  // every published method.
  by_name_.emplace(name, method);
}

const char* BenchHost::Send(const char*) {
  ++requests_;
  // The pointer stays valid only until the next SetReply replaces reply_.
  return reply_.c_str();
}

void BenchHost::Fire(const char*, Foundation::EventVariant*, int count) {
  // Each firing adds count plus one; an event with two arguments adds 3.
  events_ += static_cast<std::size_t>(count) + 1;
}

void BenchHost::OnReply(const char* text) { reply_bytes_ += std::strlen(text); }

}  // namespace bench
