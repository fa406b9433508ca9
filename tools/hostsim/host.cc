/*
 * Simulates the component host for one plug-in. The constructor binds the host-context pairs to
 * private members, and through them the plug-in connects signals, registers objects and page
 * methods, sends requests and fires events, each of which is reported through reporter_. The
 * public operations drive the plug-in, each wrapped in a Step, which tells an optional tap the
 * script line being run, and in Guarded, which reports an escaping exception and then looks for a
 * newly installed inbound entry. Release drops everything the plug-in registered, in a fixed
 * order.
 */
#include "tools/hostsim/host.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include <json/reader.h>

#include "host/host_exception.h"
#include "runtime/json_text.h"
#include "tools/hostsim/signal_delegates.h"

namespace hostsim {

namespace host_interface = OrvikComponentInterface;

// Start fires these in exactly this order after LoadImplObjects.
const char* const kStartSignals[4] = {"InterfaceInstantiationSignal", "ImplComLoaded",
                                      "WebTypeSignal", "pluginViewCreate"};

namespace {

// A buffer of count zero-filled name slots larger than this is not made.
constexpr int kMaxNameSlots = 1000;

// The names GetParamNames copies into `count` zeroed slots, or nothing when
// it returns false or the count is beyond kMaxNameSlots.  A slot without a
// NUL gives its whole width.
std::optional<std::vector<std::string>> ReadParamNames(Foundation::IComInterface* method,
                                                       int count) {
  // A count over the limit is refused before any allocation, so a huge count from the plug-in
  // allocates nothing.
  if (count > kMaxNameSlots) return std::nullopt;
  // A negative count makes an empty buffer but still reaches GetParamNames unchanged; with -1 no
  // slots are read back.
  const int slots = std::max(count, 0);
  std::vector<char> buffer(static_cast<std::size_t>(slots) * Foundation::kParamNameSlot, '\0');
  if (!method->GetParamNames(buffer.data(), count)) return std::nullopt;
  std::vector<std::string> names;
  for (int i = 0; i < slots; ++i) {
    const char* slot = buffer.data() + static_cast<std::ptrdiff_t>(i) * Foundation::kParamNameSlot;
    // The search is bounded to one slot, so a name filling its slot ends at the slot edge instead
    // of running into the next one.
    const void* end = std::memchr(slot, '\0', Foundation::kParamNameSlot);
    names.emplace_back(slot,
                       end ? static_cast<const char*>(end) : slot + Foundation::kParamNameSlot);
  }
  return names;
}

// The "method" of a Protocol2 request, or "" when it has none.
std::string RequestMethod(const char* request) {
  Json::Value value;
  // Malformed JSON, a non-object, or a missing or non-text "method" all give "", which then
  // selects the replies stored under "".
  if (!Foundation::ReadJson(request, &value)) return "";
  if (!value.isObject() || !value["method"].isString()) return "";
  return value["method"].asString();
}

}  // namespace

class Host::Step {
 public:
  // `line` makes the script line; it runs only when a tap listens.
  template <typename MakeLine>
  Step(Host* host, MakeLine&& line) : host_(host) {
    // Only the outermost step reports. Nested steps, such as Start calling CallExport and
    // FireSignal, only raise the depth, and `line` is built only when a tap is set.
    if (host_->step_depth_++ == 0 && host_->tap_ != nullptr) host_->tap_->StepBegins(line());
  }
  ~Step() {
    // Pairs with the constructor's increment, so the tap hears StepEnds exactly once, as the
    // outermost step ends.
    if (--host_->step_depth_ == 0 && host_->tap_ != nullptr) host_->tap_->StepEnds();
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  Host* host_;
};

namespace {

// A script line {command: value}.
Json::Value LineOf(const char* command, Json::Value value) {
  Json::Value line(Json::objectValue);
  line[command] = std::move(value);
  return line;
}

// A script line of a page-method operation: its name, "nth" when given.
Json::Value MethodLine(const char* command, const std::string& name,
                       std::optional<std::size_t> nth) {
  Json::Value line = LineOf(command, name);
  // Stored as an unsigned 64-bit value so a size_t index keeps its value in the JSON line.
  if (nth) line["nth"] = static_cast<Json::UInt64>(*nth);
  return line;
}

}  // namespace

Host::Host(const PluginExports& exports, HostObserver* observer)
    : exports_(exports),
      reporter_(observer),
      objects_(&reporter_, &answers_),
      sets_(&reporter_, &answers_, &objects_, &pairs_),
      reply_(fastdelegate::MakeDelegate<&Host::OnReply>(this)) {
  using Context = host_interface::HostContext;
  const char* record = "HostContext";
  // Each pair is bound under the record "HostContext" and its own name, such as "ConnectSignal",
  // which is the name Unbind later accepts.
  pairs_.Bind<&Host::ConnectSignal>(context_, &Context::ConnectSignal, this, record,
                                    "ConnectSignal");
  pairs_.Bind<&Host::RegisterImplObject>(context_, &Context::RegisterImplObject, this, record,
                                         "RegisterImplObject");
  pairs_.Bind<&Host::QueryObject>(context_, &Context::QueryObject, this, record, "QueryObject");
  pairs_.Bind<&Host::RegisterPageMethod>(context_, &Context::RegisterPageMethod, this, record,
                                         "RegisterPageMethod");
  pairs_.Bind<&Host::SendRequest>(context_, &Context::SendRequest, this, record, "SendRequest");
  pairs_.Bind<&Host::FirePageEvent>(context_, &Context::FirePageEvent, this, record,
                                    "FirePageEvent");
  // Before every report, the host checks whether the plug-in has installed an inbound entry, so
  // that installation is reported ahead of whatever comes next.
  reporter_.SetBeforeReport([this] { NoticeInboundEntry(); });
}

Host::~Host() {
  // Nothing more is reported once the host goes away.
  reporter_.SetBeforeReport(nullptr);
  // Release runs as a step while the tap is still set, so the tap sees the release line; the tap
  // and second observer are cleared only afterwards.
  Release();
  tap_ = nullptr;
  reporter_.SetSecondObserver(nullptr);
}

template <typename F>
void Host::Guarded(F&& call) {
  // A text returned by CatchHostException is reported as an exception, and the host continues with
  // the next step.
  if (const std::optional<std::string> what = OrvikComponentInterface::CatchHostException(call)) {
    reporter_.Exception(*what);
  }
  // Checked after every call into the plug-in, because the plug-in can write the inbound entry
  // without anything else being reported.
  NoticeInboundEntry();
}

void Host::NoticeInboundEntry() {
  const auto& entry = sets_.adaptor().InboundText;
  // The whole pair is compared with the last seen copy, so reinstalling the same entry reports
  // nothing, and clearing it only updates the copy.
  if (entry == seen_inbound_entry_) return;
  seen_inbound_entry_ = entry;
  if (!entry.empty()) reporter_.Tell(&HostObserver::InboundEntryInstalled);
}

// --- Host-context pairs.

void Host::ConnectSignal(const char* name, Foundation::Any* delegate) {
  reporter_.Tell(&HostObserver::SignalConnected, name);
  // The Any is copied into signals_, so the host keeps the delegate after the plug-in's own Any is
  // destroyed; a null name or delegate is reported but not kept.
  if (name != nullptr && delegate != nullptr) signals_.emplace_back(name, *delegate);
}

void Host::RegisterImplObject(const char*, const char* type_name, Foundation::Any* object) {
  reporter_.Tell(&HostObserver::ObjectRegistered, type_name);
  if (type_name != nullptr && object != nullptr)
    objects_registered_.emplace_back(type_name, *object);
}

Foundation::Any Host::QueryObject(const char*, const char* type_name) {
  reporter_.Tell(&HostObserver::ObjectQueried, type_name);
  const std::string name = type_name ? type_name : "";
  // Withheld names are checked first, so Withhold hides a name even from an interface set or a
  // registered object.
  if (std::find(withheld_.begin(), withheld_.end(), name) != withheld_.end()) return {};
  // Interface sets take precedence over objects the plug-in registered under the same name.
  Foundation::Any set = sets_.Find(name);
  if (!set.empty()) return set;
  // The latest registration under the name answers.
  for (auto it = objects_registered_.rbegin(); it != objects_registered_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return {};
}

void Host::RegisterPageMethod(const char* name, int, Foundation::IComInterface* method) {
  // Ownership is taken first, so a method registered with a null name is still destroyed when
  // `owned` goes out of scope.
  OwnedMethod owned(method);
  std::optional<std::vector<std::string>> names;
  // For a null method `names` stays empty, and the observer then receives null.
  if (method != nullptr) names = ReadParamNames(method, method->GetParamCount());
  reporter_.Tell(&HostObserver::MethodRegistered, name, names ? &*names : nullptr);
  if (name != nullptr && method != nullptr) methods_.emplace_back(name, std::move(owned));
}

const char* Host::SendRequest(const char* request) {
  reporter_.Tell(&HostObserver::RequestSent, request);
  // Cleared first, so a null request returns "" and the returned pointer stays valid until the
  // next request.
  last_reply_.clear();
  if (request == nullptr) return last_reply_.c_str();
  std::optional<std::string> answer;
  if (responder_) answer = responder_(request);
  // Read only when needed: a responder answers the service's every request.
  const std::string method = answer && tap_ == nullptr ? std::string() : RequestMethod(request);
  if (answer) {
    last_reply_ = std::move(*answer);
  } else if (auto queued = queued_replies_.find(method);
             queued != queued_replies_.end() && !queued->second.empty()) {
    QueuedReply next = std::move(queued->second.front());
    queued->second.pop_front();
    last_reply_ = std::move(next.text);
    // `then` runs before the plug-in receives the pointer, so any answers it reads while handling
    // this reply already include the change.
    if (next.then) next.then(&answers_);
  } else if (auto standing = replies_.find(method); standing != replies_.end()) {
    last_reply_ = standing->second;
  }
  if (tap_ != nullptr) tap_->RequestAnswered(method, last_reply_);
  return last_reply_.c_str();
}

void Host::FirePageEvent(const char* name, Foundation::EventVariant* records, int count) {
  // Arguments are decoded and reported even when they disagree with the count; the error is
  // reported after them.
  reporter_.Tell(&HostObserver::PageEvent, name, ReadEventArguments(records, count));
  if (records == nullptr && count > 0) {
    reporter_.Error("FirePageEvent: " + std::to_string(count) + " arguments given without records");
  }
}

void Host::OnReply(const char* reply) { reporter_.Tell(&HostObserver::Replied, reply); }

// --- Driving the plug-in.

void Host::CallExport(Export which) {
  static const char* const kNames[] = {"CheckModule", "InitModule", "LoadImplObjects",
                                       "ClearModule"};
  // kNames is indexed by the enum value, so it must list the exports in the same order as Export.
  Step step(this, [&] { return LineOf("export", kNames[static_cast<std::size_t>(which)]); });
  Guarded([&] {
    switch (which) {
      case Export::kCheckModule:
        exports_.CheckModule();
        break;
      case Export::kInitModule:
        exports_.InitModule(nullptr);
        break;
      case Export::kLoadImplObjects:
        // Only LoadImplObjects receives the host context; the other exports get null.
        exports_.LoadImplObjects(&context_, nullptr);
        break;
      case Export::kClearModule:
        exports_.ClearModule(nullptr);
        break;
    }
  });
}

void Host::Start(bool quiet) {
  Step step(this, [&] {
    Json::Value line = LineOf("start", true);
    if (quiet) line["quiet"] = true;
    return line;
  });
  // Quiet covers only this start; reporting is switched back to normal at the end whatever `quiet`
  // was.
  reporter_.SetQuiet(quiet);
  CallExport(Export::kLoadImplObjects);
  // Each start signal fires with an empty argument array.
  for (const char* signal : kStartSignals) FireSignal(signal, Json::Value(Json::arrayValue));
  reporter_.SetQuiet(false);
}

void Host::FireSignal(const std::string& name, const Json::Value& args) {
  Step step(this, [&] {
    Json::Value line = LineOf("signal", name);
    if (!args.empty()) line["args"] = args;
    return line;
  });
  // Delegates connected while the signal runs wait for its next firing.
  const std::size_t connected = signals_.size();
  // Both bounds are checked because a delegate can also shrink signals_ while the loop runs;
  // Release, for one, empties it.
  for (std::size_t i = 0; i < connected && i < signals_.size(); ++i) {
    if (signals_[i].first != name) continue;
    // A copy, so that connections made during the call cannot move it.
    const Foundation::Any delegate = signals_[i].second;
    std::string error;
    bool called = true;
    // A delegate that cannot take `args` sets `called` to false and fills `error`; if it throws,
    // `called` stays true and Guarded reports the exception.
    Guarded([&] { called = CallSignalDelegate(delegate, args, &error); });
    if (!called) reporter_.Error("signal " + name + ": " + error);
  }
}

std::vector<Foundation::IComInterface*> Host::MethodsNamed(const std::string& name) const {
  std::vector<Foundation::IComInterface*> found;
  for (const auto& [method_name, method] : methods_) {
    if (method_name == name) found.push_back(method.get());
  }
  return found;
}

Foundation::IComInterface* Host::FindMethod(const std::string& name,
                                            std::optional<std::size_t> nth) const {
  const std::vector<Foundation::IComInterface*> found = MethodsNamed(name);
  if (found.empty()) return nullptr;
  // Without nth the most recent registration answers; with nth 2 and only two registrations, the
  // result is null.
  if (!nth) return found.back();
  return *nth < found.size() ? found[*nth] : nullptr;
}

Foundation::IComInterface* Host::MethodFor(const std::string& name,
                                           std::optional<std::size_t> nth) {
  Foundation::IComInterface* method = FindMethod(name, nth);
  if (method == nullptr) {
    // The error tells a missing name apart from an index out of range, for example "no
    // registration 3 of page method Login".
    reporter_.Error(nth ? "no registration " + std::to_string(*nth) + " of page method " + name
                        : "no page method " + name);
  }
  return method;
}

void Host::Call(const std::string& name, std::optional<std::size_t> nth, int id,
                const std::string& text) {
  Step step(this, [&] {
    Json::Value line = MethodLine("call", name, nth);
    line["id"] = id;
    line["text"] = text;
    return line;
  });
  Foundation::IComInterface* method = MethodFor(name, nth);
  if (method == nullptr) return;
  Guarded([&] {
    // A false from Invoke is reported as a refusal; replies arrive on their own path, through
    // reply_ into OnReply.
    if (!method->Invoke(id, text.c_str(), reply_)) reporter_.Tell(&HostObserver::InvokeRefused);
  });
}

void Host::CheckParams(const std::string& name, std::optional<std::size_t> nth,
                       std::optional<int> count, const std::string& text) {
  Step step(this, [&] {
    Json::Value line = MethodLine("checkParams", name, nth);
    if (count) line["count"] = *count;
    line["text"] = text;
    return line;
  });
  Foundation::IComInterface* method = MethodFor(name, nth);
  if (method == nullptr) return;
  Guarded([&] {
    // Without a script count, the method's own parameter count is asked at call time.
    const bool fit = method->CheckParams(count.value_or(method->GetParamCount()), text.c_str());
    reporter_.Tell(&HostObserver::ParamsChecked, fit);
  });
}

void Host::Template(const std::string& name, std::optional<std::size_t> nth) {
  Step step(this, [&] { return MethodLine("template", name, nth); });
  Foundation::IComInterface* method = MethodFor(name, nth);
  if (method == nullptr) return;
  Guarded([&] { reporter_.Tell(&HostObserver::TemplateRead, method->GetParamsTemplate()); });
}

void Host::ParamNames(const std::string& name, std::optional<std::size_t> nth,
                      std::optional<int> count) {
  Step step(this, [&] {
    Json::Value line = MethodLine("paramNames", name, nth);
    if (count) line["count"] = *count;
    return line;
  });
  Foundation::IComInterface* method = MethodFor(name, nth);
  if (method == nullptr) return;
  Guarded([&] {
    std::optional<std::vector<std::string>> names =
        ReadParamNames(method, count.value_or(method->GetParamCount()));
    reporter_.Tell(&HostObserver::ParamNamesRead, names ? &*names : nullptr);
  });
}

void Host::Inbound(const std::string& text) {
  Step step(this, [&] { return LineOf("inbound", text); });
  // A copy, so the plug-in can replace the installed entry while this call runs.
  const auto entry = sets_.adaptor().InboundText;
  if (entry.empty()) {
    reporter_.Error("no inbound entry is installed");
    return;
  }
  Guarded([&] { entry(text.c_str()); });
}

void Host::PlayerState(int first, int player, int state, int last) {
  Step step(this, [&] {
    Json::Value values(Json::arrayValue);
    for (int value : {first, player, state, last}) values.append(value);
    return LineOf("playerState", values);
  });
  // Both a player with nothing armed and an empty delegate are reported as errors.
  const host_interface::PlayerStateDelegate* armed = sets_.ArmedFor(player);
  if (armed == nullptr || armed->empty()) {
    reporter_.Error("no player-state delegate is armed for player " + std::to_string(player));
    return;
  }
  // Copied so that the call can re-arm or disarm the set without affecting the delegate being run.
  const host_interface::PlayerStateDelegate delegate = *armed;
  Guarded([&] { delegate(first, player, state, last); });
}

void Host::Release() {
  Step step(this, [&] { return LineOf("release", true); });
  // Methods first (they point at their objects), then the objects, the last
  // registered first.  Moved out first, so that what a destructor does to
  // the host lands in empty lists.
  auto methods = std::move(methods_);
  methods_.clear();
  auto signals = std::move(signals_);
  signals_.clear();
  auto objects = std::move(objects_registered_);
  objects_registered_.clear();
  // The armed delegates and the inbound entry point into the plug-in's objects, so they are
  // cleared before any object is destroyed.
  sets_.DisarmAll();
  sets_.adaptor().InboundText.clear();
  // Keeping the seen copy equal to the cleared entry means a later reinstall of the same entry is
  // reported again.
  seen_inbound_entry_.clear();
  Guarded([&] {
    // Methods go first, then signal delegates, then objects, popped from the back so the last
    // registered is destroyed first; a throwing destructor is reported through Guarded.
    methods.clear();
    signals.clear();
    while (!objects.empty()) objects.pop_back();
  });
}

}  // namespace hostsim
