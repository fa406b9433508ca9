/*
 * Runs one page connection. Handle checks the page's JSON call, then either answers a session
 * method itself (open, create view, select view, change mode, logout) or passes the call to the
 * plug-in through the simulated host. After each well-formed call it delivers the device's pending
 * notices and sends the page any change in view state. The host reports back through the observer
 * methods: page events go straight to the page, while replies, refusals and exceptions are
 * collected in call_ during a CallPlugin call. SyncAnswers copies the device's view state into the
 * host's answers, so what the host reports follows the device.
 */
#include "tools/service/page_session.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "tools/common/compact_json.h"
#include "tools/service/page_json.h"

namespace ferrowyn {

namespace {

// Rounds of device notices delivered after one call; each round may cause
// the next, and a device that kept answering itself must not hang the host.
constexpr int kMaxNoticeRounds = 8;

// The rectangle of every view in the host's coordinates: the frame size the
// page draws views in, so that the image overlay's geometry maps onto it.
constexpr wpRect kViewRect = {0.0f, 0.0f, 704.0f, 576.0f};

// An event argument as a plain JSON value; empty and unknown kinds are null.
Json::Value PlainArgument(const hostsim::EventArgument& argument) {
  using Kind = hostsim::EventArgument::Kind;
  switch (argument.kind) {
    case Kind::kInt:
      return argument.int_value;
    case Kind::kReal:
      // JSON has no NaN or infinity, so a non-finite real becomes null, as does a null text
      // pointer.
      return std::isfinite(argument.real_value) ? Json::Value(argument.real_value) : Json::Value();
    case Kind::kBool:
      return argument.bool_value;
    case Kind::kText:
    case Kind::kText2:
      return argument.text != nullptr ? Json::Value(argument.text) : Json::Value();
    case Kind::kEmpty:
    case Kind::kUnknown:
      break;
  }
  return Json::Value();
}

// The plug-in's call text, {"params": ...}, with the params as the page wrote
// them: the reader knows where they stand in the message, so they need not be
// written again.
std::string CallText(const std::string& text, const Json::Value& message) {
  // With no params member the call text carries an empty object, the same default that Handle
  // gives params.
  if (!message.isMember("params")) return R"({"params": {}})";
  const Json::Value& params = message["params"];
  const std::ptrdiff_t start = params.getOffsetStart();
  const std::ptrdiff_t limit = params.getOffsetLimit();
  // The offsets are where the parser found params in `text`; when they are negative, empty or past
  // the end, the params are written again compactly rather than copied.
  if (start < 0 || limit <= start || static_cast<std::size_t>(limit) > text.size()) {
    Json::Value call(Json::objectValue);
    call["params"] = params;
    return tools::CompactJson(call);
  }
  std::string call = R"({"params": )";
  // The page's exact bytes are copied: with offsets 10 and 25, the 15 bytes text[10, 25) follow
  // "params".
  call.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(limit - start));
  call.push_back('}');
  return call;
}

}  // namespace

PageSession::PageSession(const hostsim::PluginExports& plugin, const ServiceConfig& config,
                         SessionsShare* share, Send send, device::FileWorker::Post post)
    : send_(std::move(send)), device_([&] {
        device::DeviceOptions options;
        options.data_dir = config.data_dir;
        options.download_time = config.download_time;
        options.faulty_replies = config.device_faults;
        options.write_quota = config.page_write_quota;
        options.service_budget = share->budget;
        options.post = std::move(post);
        return options;
      }()) {
  // The host gets `this` as its observer, so the observer methods can already run during the steps
  // below.
  host_ = std::make_unique<hostsim::Host>(plugin, this);
  if (!config.record_dir.empty())
    recorder_ = SessionRecorder::Attach(config.record_dir, host_.get(), share);
  // web_type stays unset until OpenSession sets it from the page's pageType.
  host_->answers().web_type.reset();  // no page type until the page declares one
  // Each request the plug-in sends the host goes to the device, with masked passwords restored
  // first when recording; answers are synced afterwards because the request may have changed the
  // view or the login.
  host_->SetResponder([this](const std::string& request) -> std::optional<std::string> {
    std::string reply = device_.Handle(recorder_ ? recorder_->UnmaskPasswords(request) : request);
    SyncAnswers();
    return reply;
  });
  // Syncing before the first export call lets the plug-in see the device's starting view.
  SyncAnswers();
  host_->CallExport(hostsim::Export::kLoadImplObjects);
  host_->FireSignal("InterfaceInstantiationSignal", Json::Value(Json::arrayValue));
  host_->FireSignal("ImplComLoaded", Json::Value(Json::arrayValue));
}

PageSession::~PageSession() {
  // The host releases what the plug-in handed over; nothing goes to the page.
  send_ = nullptr;
  host_.reset();
}

void PageSession::RunDeviceWork(const std::function<void()>& work) {
  // The work may change the device, so notices and view state follow at once, as they do after a
  // page message.
  work();
  DeliverNoticesAndViewState();
}

void PageSession::SyncAnswers() {
  hostsim::HostAnswers& answers = host_->answers();
  const device::ViewState& view = device_.view();
  answers.current_view = view.current_view;
  answers.view_player_by_view = view.players;
  answers.current_device = device_.device_id();
  // The player of the current view, or 0 when that view has none.
  auto live = view.players.find(view.current_view);
  answers.find_view_player = live != view.players.end() ? live->second : 0;
  answers.view_rect = kViewRect;
}

void PageSession::PageEvent(const char* name, const std::vector<hostsim::EventArgument>& args) {
  // A session being destroyed has no send_, and events are dropped.
  if (!send_) return;
  Json::Value event(Json::objectValue);
  event["event"] = name != nullptr ? Json::Value(name) : Json::Value();
  event["args"] = Json::Value(Json::arrayValue);
  for (const hostsim::EventArgument& argument : args) event["args"].append(PlainArgument(argument));
  send_(tools::CompactJson(event));
}

void PageSession::Operated(const hostsim::HostOperation& operation) {
  // Each operation is drawn against the view that is current when it happens.
  if (send_) drawn_.Apply(operation, device_.view().current_view);
}

void PageSession::MethodRegistered(const char* name, const std::vector<std::string>* params) {
  if (!send_ || name == nullptr) return;
  // Registrations keep their order, repeated names included; Methods counts the repeats of a name
  // to pick each form.
  registered_.emplace_back(name, params != nullptr ? *params : std::vector<std::string>());
}

void PageSession::Replied(const char* reply) {
  // Replies outside a CallPlugin call are dropped; during a call all are kept, but only the first
  // is sent.
  if (call_.active && reply != nullptr) call_.replies.emplace_back(reply);
}

void PageSession::InvokeRefused() {
  // A refusal that comes outside a call is cleared when CallPlugin resets call_ for its next call.
  if (send_) call_.rejected = true;
}

void PageSession::Exception(const std::string& what) {
  // Only the first exception of a call becomes the error message.
  if (call_.active) call_.exceptions.push_back(what);
}

void PageSession::Answer(const Json::Value& id, const Json::Value& result) {
  send_(ResultAnswer(id, result));
}

void PageSession::Fail(const Json::Value& id, ErrorCode code, const std::string& message) {
  send_(ErrorAnswer(id, code, message));
}

// Checks run in this order: value count, parse, object, id and method, params, NUL texts; each
// failure answers an error and returns before notices are delivered.
void PageSession::Handle(const PageMessage& received) {
  const std::string& text = received.text;
  const std::optional<Json::Value>& message = received.value;
  if (received.fault == MessageFault::kTooManyValues) {
    return Fail(Json::Value(), kInvalidRequest,
                "a message holds at most " + std::to_string(kMaxMessageValues) + " values");
  }
  if (!message) return Fail(Json::Value(), kParseError, "parse error");
  if (!message->isObject())
    return Fail(Json::Value(), kInvalidRequest, "a message is a JSON object");
  const Json::Value id = message->get("id", Json::Value());
  const Json::Value& method = (*message)["method"];
  // A string id is echoed in the error even though a call needs an integer id; any other id is
  // answered as null.
  if (!id.isInt() || !method.isString()) {
    return Fail(id.isInt() || id.isString() ? id : Json::Value(), kInvalidRequest,
                "a call has an integer \"id\" and a \"method\" text");
  }
  // Absent params count as an empty object.
  const Json::Value params = message->get("params", Json::Value(Json::objectValue));
  if (!params.isObject()) return Fail(id, kInvalidParams, "\"params\" is an object");
  if (HoldsNulText(params)) return Fail(id, kInvalidParams, "a text holds a NUL character");
  const std::string name = method.asString();
  const SessionMethod* own = FindSessionMethod(name);
  // Before the session opens, plug-in methods and session methods without before_open are refused;
  // in this table only session.open may come first.
  if (!opened_ && (own == nullptr || !own->before_open)) {
    Fail(id, kSessionState, "open the session first");
  } else if (own != nullptr) {
    (this->*own->handle)(id, params);
  } else {
    const std::string call_text = CallText(text, *message);
    // When recording, the plug-in receives the call text with its passwords masked.
    CallPlugin(id, name, recorder_ ? recorder_->MaskPasswords(call_text) : call_text);
  }
  // Runs after every well-formed call, failed ones included, so notices the call caused reach the
  // plug-in.
  DeliverNoticesAndViewState();
}

const PageSession::SessionMethod* PageSession::FindSessionMethod(const std::string& name) {
  static const SessionMethod kMethods[] = {
      {"session.open", true, &PageSession::OpenSession},
      {"session.createView", false, &PageSession::CreateView},
      {"host.selectView", false, &PageSession::SelectView},
      {"host.changeMode", false, &PageSession::ChangeMode},
      {"host.logout", false, &PageSession::Logout},
  };
  for (const SessionMethod& method : kMethods) {
    if (name == method.name) return &method;
  }
  return nullptr;
}

void PageSession::CreateView(const Json::Value& id, const Json::Value&) {
  // pluginViewCreate fires once per session; later calls still answer true.
  if (!view_created_) host_->FireSignal("pluginViewCreate", Json::Value(Json::arrayValue));
  view_created_ = true;
  Answer(id, true);
}

void PageSession::SelectView(const Json::Value& id, const Json::Value& params) {
  const Json::Value& view = params["view"];
  // The view must lie in [0, split): with split 4, views 0 to 3 are accepted and 4 is refused.
  if (!view.isInt() || view.asInt() < 0 || view.asInt() >= device_.view().split) {
    return Fail(id, kInvalidParams, "\"view\" is the index of a view");
  }
  device_.SelectView(view.asInt());
  Answer(id, true);
}

void PageSession::ChangeMode(const Json::Value& id, const Json::Value& params) {
  if (!params["mode"].isInt()) return Fail(id, kInvalidParams, "\"mode\" is an integer");
  device_.ChangeMode(params["mode"].asInt());
  Answer(id, true);
}

void PageSession::Logout(const Json::Value& id, const Json::Value&) {
  // The pre-logout signal fires only when the device was logged in, and before the device logs
  // out; the answer tells the page whether there was a login to end.
  const bool was = device_.logged_in();
  Json::Value args(Json::arrayValue);
  args.append(device_.device_id());
  if (was) host_->FireSignal("RemoteDevicePreLogoutSignal", args);
  device_.Logout();
  Answer(id, was);
}

void PageSession::OpenSession(const Json::Value& id, const Json::Value& params) {
  // A second open is refused, so pageType is set only once.
  if (opened_) return Fail(id, kSessionState, "the session is open already");
  const Json::Value& type = params["pageType"];
  if (!type.isString()) return Fail(id, kInvalidParams, "\"pageType\" is a text, e.g. \"web3.0\"");
  // web_type is set before WebTypeSignal fires, so a plug-in that reads it in response sees the
  // page's type.
  host_->answers().web_type = type.asString();
  host_->FireSignal("WebTypeSignal", Json::Value(Json::arrayValue));
  opened_ = true;
  Json::Value result(Json::objectValue);
  result["methods"] = Methods();
  Answer(id, result);
}

Json::Value PageSession::Methods() const {
  Json::Value methods(Json::arrayValue);
  // seen counts the occurrences of each name so far, so the second registration of a name asks the
  // host for form 1 of it.
  std::map<std::string, std::size_t> seen;
  for (const auto& [name, names] : registered_) {
    Foundation::IComInterface* method = host_->FindMethod(name, seen[name]++);
    // Registrations the host does not resolve are left out of the list.
    if (method == nullptr) continue;
    Json::Value entry(Json::objectValue);
    entry["name"] = name;
    entry["params"] = Json::Value(Json::arrayValue);
    for (const std::string& param : names) entry["params"].append(param);
    const char* text = method->GetParamsTemplate();
    // A template that is null or does not parse is published as null.
    std::optional<Json::Value> parsed = text ? ParseJson(text) : std::nullopt;
    entry["template"] = parsed ? *parsed : Json::Value();
    methods.append(entry);
  }
  return methods;
}

void PageSession::CallPlugin(const Json::Value& id, const std::string& method,
                             const std::string& call_text) {
  const std::vector<Foundation::IComInterface*> forms = host_->MethodsNamed(method);
  if (forms.empty()) return Fail(id, kMethodNotFound, "no method " + method);
  // The host checks the params before a method runs (the method itself
  // reads what it can); a name published in several forms goes to the first
  // whose params fit.
  auto fits = [&call_text](Foundation::IComInterface* form) {
    // A form whose check throws counts as not fitting, and the search goes on to the next form.
    try {
      return form->CheckParams(form->GetParamCount(), call_text.c_str());
    } catch (const std::exception&) {
      return false;
    }
  };
  const auto chosen = std::find_if(forms.begin(), forms.end(), fits);
  if (chosen == forms.end()) return Fail(id, kInvalidParams, "the params do not fit " + method);

  // call_ is reset and marked active just before the call, so only what the plug-in reports during
  // it is collected.
  call_ = CallOutcome();
  call_.active = true;
  // The chosen form is passed as its index among the forms of the name.
  host_->Call(method, static_cast<std::size_t>(chosen - forms.begin()), id.asInt(), call_text);
  // call_ is moved out and reset, so observer calls after this point are not counted toward this
  // call.
  const CallOutcome outcome = std::move(call_);
  call_ = CallOutcome();
  // An exception wins over a refusal, and a refusal over a missing reply; otherwise the first
  // reply is sent to the page as it is.
  if (!outcome.exceptions.empty()) return Fail(id, kPluginException, outcome.exceptions.front());
  if (outcome.rejected) return Fail(id, kInvalidParams, "the plug-in rejected the call");
  if (outcome.replies.empty()) return Fail(id, kInternalError, "the plug-in gave no reply");
  send_(outcome.replies.front());
}

void PageSession::DeliverNoticesAndViewState() {
  // A person's action at the host (a view picked, a logout) changes the
  // device without a request; what the host reports must follow it before
  // the plug-in hears of the change or makes its next call.
  SyncAnswers();
  // Delivering notices can make the device raise more, so they are drained in rounds, stopping
  // after kMaxNoticeRounds rounds even if more remain.
  for (int round = 0; round < kMaxNoticeRounds; ++round) {
    std::vector<device::Notice> notices = device_.TakeNotices();
    if (notices.empty()) break;
    for (const device::Notice& notice : notices) {
      switch (notice.kind) {
        // Inbound notices reach the plug-in as a compact {"event", "params"} text.
        case device::Notice::Kind::kInbound: {
          Json::Value event(Json::objectValue);
          event["event"] = notice.name;
          event["params"] = notice.args;
          host_->Inbound(tools::CompactJson(event));
          break;
        }
        case device::Notice::Kind::kSignal:
          host_->FireSignal(notice.name, notice.args);
          break;
        case device::Notice::Kind::kPlayerState:
          host_->PlayerState(0, notice.args[0].asInt(), notice.args[1].asInt(), 0);
          break;
      }
    }
  }
  // View state goes to the page only once the session is open, and only when the publisher yields
  // a message.
  if (!opened_) return;
  if (std::optional<std::string> state = view_state_.Next(device_, drawn_)) send_(*state);
}

}  // namespace ferrowyn
