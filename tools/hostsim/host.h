// Host: a simulated component host for one plug-in and one page connection.
//
// It implements the host context and the interface sets, keeps its own copy
// of every Any the plug-in hands it (signal delegates, registered objects),
// owns the page-method objects, and tells an observer everything the
// plug-in does towards it.  All state lives in this object, so
// a process may run several hosts side by side.
//
// Typical use:
//   auto library = LoadPlugin(path, &error);
//   StreamSink sink(stdout);
//   LinePrinter printer(&sink);
//   Host host(library->exports(), &printer);
//   host.Start();
//   host.Call("LoginDeviceEx", std::nullopt, 1, R"({"params": {...}})");
// The library must outlive the host: destroying the host releases what the
// plug-in handed over, through the plug-in's own code.
#ifndef SHIMWELL_TOOLS_HOSTSIM_HOST_H_
#define SHIMWELL_TOOLS_HOSTSIM_HOST_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/value.h>

#include "host/host_context.h"
#include "runtime/com_interface.h"
#include "tools/hostsim/host_answers.h"
#include "tools/hostsim/host_objects.h"
#include "tools/hostsim/host_observer.h"
#include "tools/hostsim/host_sets.h"
#include "tools/hostsim/host_tap.h"
#include "tools/hostsim/pair_table.h"
#include "tools/hostsim/plugin_loader.h"
#include "tools/hostsim/reporter.h"

namespace hostsim {

enum class Export { kCheckModule, kInitModule, kLoadImplObjects, kClearModule };

// The signals `Start` fires after LoadImplObjects, in order.
extern const char* const kStartSignals[4];

class Host {
 public:
  Host(const PluginExports& exports, HostObserver* observer);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  OrvikComponentInterface::HostContext* context() { return &context_; }

  // --- Setting up.
  // What the host's operations answer from now on (GetWebType included).
  HostAnswers& answers() { return answers_; }
  // The standing reply of a Protocol2 method ("" is the empty reply).
  void SetReply(const std::string& method, const std::string& reply) { replies_[method] = reply; }
  // A reply used once, after those queued before it, ahead of the standing one.
  // `then`, when given, changes the host's answers as the reply is used,
  // before the plug-in reads it.
  using AnswersChange = std::function<void(HostAnswers*)>;
  void QueueReply(const std::string& method, const std::string& reply,
                  AnswersChange then = nullptr) {
    queued_replies_[method].push_back(QueuedReply{reply, std::move(then)});
  }
  // Answers Protocol2 requests ahead of the queued and standing replies: a
  // reply text, or nothing to fall back to them.  Lets an embedding host put
  // a simulated device behind SendRequest.
  using Responder = std::function<std::optional<std::string>(const std::string& request)>;
  void SetResponder(Responder responder) { responder_ = std::move(responder); }
  // Leaves a host pair unbound from now on: a host-context pair or an
  // interface-set operation by its name, or any pair as "Record.N".  False
  // when no pair has that name.
  [[nodiscard]] bool Unbind(std::string_view name) { return pairs_.Unbind(name); }
  // Reports nothing more, failures included: how a recording cut short
  // ends, since its live session went on past what the script holds.
  void Silence() { reporter_.Silence(); }
  // QueryObject returns an empty value for this type name from now on.
  void Withhold(const std::string& type_name) { withheld_.push_back(type_name); }
  // Tells `tap` (null: none) each step into the plug-in as the script line
  // that takes it, and `second_observer` (null: none) everything the
  // observer is told.  Both must outlive the host, whose destructor releases
  // the plug-in's objects as a step.
  void SetTap(HostTap* tap, HostObserver* second_observer) {
    tap_ = tap;
    reporter_.SetSecondObserver(second_observer);
  }

  // --- Driving the plug-in.  An exception that leaves the plug-in is
  // reported as an exception; what the host cannot do, as an error.
  void CallExport(Export which);
  // LoadImplObjects, then the signals of kStartSignals.  Quiet leaves out
  // every report of it but exceptions and errors.
  void Start(bool quiet = false);
  // Calls every delegate connected under `name`, in connection order, with
  // `args` (a JSON array, see CallSignalDelegate).
  void FireSignal(const std::string& name, const Json::Value& args);
  // The page-method operations.  `nth` picks a registration of the name
  // (0-based); without it the last one.  A missing count is the method's
  // own parameter count.
  void Call(const std::string& name, std::optional<std::size_t> nth, int id,
            const std::string& text);
  void CheckParams(const std::string& name, std::optional<std::size_t> nth,
                   std::optional<int> count, const std::string& text);
  void Template(const std::string& name, std::optional<std::size_t> nth);
  void ParamNames(const std::string& name, std::optional<std::size_t> nth,
                  std::optional<int> count);
  // Hands an inbound Protocol2 text to the entry in IAdaptorSet pair 0.
  void Inbound(const std::string& text);
  // Calls the player-state delegate most recently armed for `player`.
  void PlayerState(int first, int player, int state, int last);
  // Drops every registered object and page method, as a host does at
  // shutdown, with the signal connections, player-state delegates and the
  // inbound entry that point into them.
  void Release();

  // The method object of a page method, or null (for embedding hosts): the
  // nth of that name in registration order, or the last one without nth.
  Foundation::IComInterface* FindMethod(const std::string& name,
                                        std::optional<std::size_t> nth) const;
  // Every method object registered under `name`, in registration order.
  std::vector<Foundation::IComInterface*> MethodsNamed(const std::string& name) const;

 private:
  // Host-context pairs.
  void ConnectSignal(const char* name, Foundation::Any* delegate);
  void RegisterImplObject(const char* empty, const char* type_name, Foundation::Any* object);
  Foundation::Any QueryObject(const char* empty, const char* type_name);
  void RegisterPageMethod(const char* name, int zero, Foundation::IComInterface* method);
  const char* SendRequest(const char* request);
  void FirePageEvent(const char* name, Foundation::EventVariant* records, int count);

  // The reply channel of page calls.
  void OnReply(const char* reply);

  // Runs `call` into the plug-in, reporting an exception that leaves it.
  template <typename F>
  void Guarded(F&& call);
  // Reports a new inbound entry written into IAdaptorSet.
  void NoticeInboundEntry();
  // The method for a script line, or null after reporting an error.
  Foundation::IComInterface* MethodFor(const std::string& name, std::optional<std::size_t> nth);

  // Tells the tap of an outermost step for as long as it lives.
  class Step;

  using OwnedMethod = std::unique_ptr<Foundation::IComInterface, Foundation::SlotZeroDeleter>;

  PluginExports exports_;
  Reporter reporter_;
  HostAnswers answers_;
  PairTable pairs_;
  HostObjects objects_;
  HostSets sets_;
  OrvikComponentInterface::HostContext context_ = {};
  Foundation::ReplyDelegate reply_;
  OrvikComponentInterface::Pair<void, const char*> seen_inbound_entry_;

  Responder responder_;
  std::map<std::string, std::string> replies_;
  struct QueuedReply {
    std::string text;
    AnswersChange then;
  };
  std::map<std::string, std::deque<QueuedReply>> queued_replies_;
  std::string last_reply_;  // what SendRequest returned last; valid until the next call
  std::vector<std::string> withheld_;
  HostTap* tap_ = nullptr;
  int step_depth_ = 0;

  std::vector<std::pair<std::string, Foundation::Any>> signals_;  // in connection order
  std::vector<std::pair<std::string, Foundation::Any>> objects_registered_;
  std::vector<std::pair<std::string, OwnedMethod>> methods_;  // in registration order
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_HOST_H_
