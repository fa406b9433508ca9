/*
 * CProbe is an adapter that the module registry creates at load time; the host then drives it only
 * through signals and published page methods. The constructor listens for two signals. Interface
 * instantiation fills the seven host-set pointers, and implementation loading connects the view
 * and web-type signals. The web-type handler publishes the page methods and wires the remaining
 * signals only when the customer set reports the expected web type. Every outbound page event goes
 * through Fire, which turns a typed argument list into the host's EventVariant records.
 */
#include "tools/shimwell_host/probe/probe_adapter.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include <json/value.h>

#include "adapters/common/page_method_publisher.h"
#include "runtime/any_cast.h"
#include "runtime/com_method.h"
#include "runtime/event_variant.h"
#include "runtime/json_text.h"
#include "runtime/module_registry.h"

namespace Shimwell::Testing {

using Foundation::EventVariant;
using host_interface::CallPair;

namespace {

// One page-event argument.
struct Arg {
  // Every kind shares one double plus a text pointer. An int round-trips exactly through the
  // double, and Bool stores 1.0 or 0.0, which Fire turns back into a bool.
  enum Kind { kInt, kReal, kBool, kText } kind;
  double number;
  const char* text;
  static Arg Int(int v) { return {kInt, static_cast<double>(v), nullptr}; }
  static Arg Real(double v) { return {kReal, v, nullptr}; }
  static Arg Bool(bool v) { return {kBool, v ? 1.0 : 0.0, nullptr}; }
  static Arg Text(const char* v) { return {kText, 0, v}; }
};

// Converts each Arg in order into the next record, then passes the filled prefix and its count. An
// empty list sends null with count 0, as FireAll's "NoArgs" does. Seven records fit, and the
// callers here pass at most five.
void Fire(host_interface::HostContext* context, const char* name, std::initializer_list<Arg> args) {
  EventVariant records[7];
  int count = 0;
  for (const Arg& arg : args) {
    EventVariant& record = records[count++];
    switch (arg.kind) {
      case Arg::kInt:
        record.SetInt(static_cast<int>(arg.number));
        break;
      case Arg::kReal:
        record.SetReal(arg.number);
        break;
      case Arg::kBool:
        record.SetBool(arg.number != 0);
        break;
      case Arg::kText:
        record.SetText(arg.text);
        break;
    }
  }
  CallPair(context->FirePageEvent, name, count > 0 ? records : nullptr, count);
}

// Used as the shared pointer's deleter, so the probe is deleted when the last reference is
// dropped.
void DeleteProbe(CProbe* probe) { delete probe; }

// Wraps a new probe in a shared pointer inside an Any and registers it with the host under the
// class-name string. The void* argument is ignored.
void CreateProbe(host_interface::HostContext* context, void*) {
  Foundation::CSharedPtr<CProbe> probe(new CProbe(context), &DeleteProbe);
  Foundation::Any any(probe);
  CallPair(context->RegisterImplObject, "", "class Shimwell::Testing::CProbe", &any);
}

SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(CreateProbe, Foundation::kLastOrder);

}  // namespace

// Only two signals are connected here; the rest wait for ImplComLoaded and the web-type check.
CProbe::CProbe(host_interface::HostContext* context) : context_(context) {
  Connect("InterfaceInstantiationSignal",
          fastdelegate::MakeDelegate<&CProbe::OnInterfaceInstantiation>(this));
  Connect("ImplComLoaded", fastdelegate::MakeDelegate<&CProbe::OnImplComLoaded>(this));
}

// Boxes the delegate in an Any, so one host call accepts delegates of every signature used below.
template <typename Delegate>
void CProbe::Connect(const char* signal, const Delegate& delegate) {
  Foundation::Any any(delegate);
  CallPair(context_->ConnectSignal, signal, &any);
}

// Asks the host for the object registered under type_name and casts the reply to the shared
// pointer type of the field.
template <typename Set>
void CProbe::Query(const char* type_name, Foundation::CSharedPtr<Set>* field) {
  *field = Foundation::AnyCast<Foundation::CSharedPtr<Set>>(
      CallPair(context_->QueryObject, "", type_name));
}

// Later handlers test each of these pointers before use, so a set the host does not supply only
// disables the methods that need it.
void CProbe::OnInterfaceInstantiation() {
  Query(host_interface::kDisplayMgrSetName, &display_);
  Query(host_interface::kPlayerMgrSetName, &player_);
  Query(host_interface::kDeviceManagerSetName, &device_);
  Query(host_interface::kAdaptorSetName, &adaptor_);
  Query(host_interface::kCustomerInfoSetName, &customer_);
  Query(host_interface::kPTZLocateSetName, &ptz_);
  Query(host_interface::kShapeFactorySetName, &shapes_);
}

void CProbe::OnImplComLoaded() {
  Connect("pluginViewCreate", fastdelegate::MakeDelegate<&CProbe::OnPluginViewCreate>(this));
  Connect("WebTypeSignal", fastdelegate::MakeDelegate<&CProbe::OnWebType>(this));
}

// Unless the customer set reports the type "web3.0", the method returns early: no page methods are
// published and the signals below stay unconnected.
void CProbe::OnWebType() {
  const char* type = customer_ ? CallPair(customer_->GetWebType) : nullptr;
  if (type == nullptr || std::strcmp(type, "web3.0") != 0) return;
  const Shimwell::PageMethodPublisher<CProbe> publish(context_, this);
  // clang-format off
  publish("Echo", &CProbe::Echo, {"text", "number", "flag"});
  publish("Sum", &CProbe::Sum, {"a", "b"});
  publish("Nothing", &CProbe::Nothing, {});
  publish("Twice", &CProbe::TwiceText, {"text", "flag"});
  // "Twice" is published a second time with a different parameter list, so the publisher receives
  // two entries under one name.
  publish("Twice", &CProbe::Twice, {"flag"});
  publish("Ask", &CProbe::Ask, {"method", "channel"});
  publish("FireAll", &CProbe::FireAll, {});
  publish("Watch", &CProbe::Watch, {"player"});
  publish("ShowImage", &CProbe::ShowImage, {"Path"});
  publish("Clip", &CProbe::Clip, {"view"});
  publish("Switches", &CProbe::Switches, {"on"});
  // clang-format on
  if (adaptor_) adaptor_->InboundText = fastdelegate::MakeDelegate<&CProbe::OnInbound>(this);
  Connect("ProbeUnsigned", fastdelegate::MakeDelegate<&CProbe::OnUnsigned>(this));
  Connect("ModeChangedSignal", fastdelegate::MakeDelegate<&CProbe::OnModeChanged>(this));
  Connect("videoPlayWinRegionChangeSignal",
          fastdelegate::MakeDelegate<&CProbe::OnRegionChange>(this));
  Connect("CatchOnePicture", fastdelegate::MakeDelegate<&CProbe::OnCatchOnePicture>(this));
}

void CProbe::OnPluginViewCreate(HWND) {
  if (customer_) CallPair(customer_->SetProtocol, "Protocol2");
}

void CProbe::OnUnsigned(unsigned int value) {
  // Sent as Real rather than Int so that values above INT_MAX, e.g. 4000000000, keep their value.
  Fire(context_, "Unsigned", {Arg::Real(static_cast<double>(value))});
}

void CProbe::OnModeChanged(int mode) { Fire(context_, "Mode", {Arg::Int(mode)}); }

void CProbe::OnRegionChange(int view, const wpRect& rect) {
  Fire(context_, "Region",
       {Arg::Int(view), Arg::Real(rect.left), Arg::Real(rect.top), Arg::Real(rect.right),
        Arg::Real(rect.bottom)});
}

void CProbe::OnCatchOnePicture(int first, const char* name, int third, int fourth) {
  Fire(context_, "Picture", {Arg::Int(first), Arg::Text(name), Arg::Int(third), Arg::Int(fourth)});
}

// Fires the change, then hands a fresh delegate to RewatchPlayerState so that the next change for
// this player also reaches this handler.
bool CProbe::OnPlayerState(int, int player, int state, int) {
  Fire(context_, "StateChanged", {Arg::Int(player), Arg::Int(state)});
  host_interface::PlayerStateDelegate again =
      fastdelegate::MakeDelegate<&CProbe::OnPlayerState>(this);
  if (player_) CallPair(player_->RewatchPlayerState, player, &again);
  return true;
}

void CProbe::OnInbound(const char* text) {
  Json::Value event;
  const bool read = Foundation::ReadJson(text, &event);
  // The name is empty when the text does not parse or is not an object; "Inbound" is then fired
  // with an empty string.
  const std::string name = read && event.isObject() ? event["event"].asString() : "";
  // An event named "Throw" raises runtime_error out of the inbound callback instead of firing.
  if (name == "Throw") throw std::runtime_error("inbound event failed");
  Fire(context_, "Inbound", {Arg::Text(name.c_str())});
}

const char* CProbe::Echo(const char* text, int number, bool flag) {
  // The result is kept in echo_ so the returned pointer remains valid after return, until the next
  // Echo call. For example, ("x", 3, true) yields "x|3|true".
  echo_ = std::string(text) + "|" + std::to_string(number) + "|" + (flag ? "true" : "false");
  return echo_.c_str();
}

// b is widened to long before adding, so Sum(-1, 5) returns 4.
long CProbe::Sum(long a, unsigned int b) { return a + static_cast<long>(b); }

bool CProbe::Nothing() { return true; }

bool CProbe::Twice(int flag) { return flag != 0; }

// Empty text yields false even when flag is true.
bool CProbe::TwiceText(const char* text, bool flag) { return flag && *text != '\0'; }

// Sends one request and casts the reply's integer "result": an empty or
// unreadable reply leaves nothing to cast and throws "bad cast".
int CProbe::Ask(const char* method, int channel) {
  Json::Value request;
  request["method"] = method;
  // The request looks like {"method": method, "params": {"channel": channel}}.
  request["params"]["channel"] = channel;
  const char* reply = CallPair(context_->SendRequest, Foundation::WriteStyled(request).c_str());
  Json::Value parsed;
  Foundation::Any result;
  if (reply != nullptr && Foundation::ReadJson(reply, &parsed) && parsed.isObject() &&
      parsed["result"].isInt()) {
    result = parsed["result"].asInt();
  }
  return Foundation::AnyCast<int>(result);
}

bool CProbe::FireAll() {
  // Covers all four kinds, including text with a slash and quotes and an empty string.
  Fire(context_, "AllKinds",
       {Arg::Int(-7), Arg::Real(2.5), Arg::Bool(true), Arg::Text("a/b \"q\""), Arg::Text("")});
  Fire(context_, "NoArgs", {});
  return true;
}

bool CProbe::Watch(int player) {
  if (!player_) return false;
  host_interface::PlayerStateDelegate delegate =
      fastdelegate::MakeDelegate<&CProbe::OnPlayerState>(this);
  CallPair(player_->WatchPlayerState, player, &delegate);
  return true;
}

bool CProbe::ShowImage(const char* path) {
  if (!display_) return false;
  // DisplayAction is called only when DisplayFlag reports false, before the current view is read.
  if (!CallPair(display_->DisplayFlag)) CallPair(display_->DisplayAction);
  const int view = CallPair(display_->GetCurrentView);
  host_interface::IViewObject* view_object = CallPair(display_->GetViewObject, view);
  if (view_object == nullptr) return false;
  host_interface::IImageShape* shape = view_object->CreateShape("ImageShape");
  if (shape == nullptr) return false;
  const wpRect rect = CallPair(display_->GetViewRect, view);
  // Width and height come from the rect edges, e.g. left 10 and right 110 give width 100.
  shape->SetGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  shape->SetImage(0, 0, 0, 0, path, CallPair(display_->DisplayValue));
  // Flips visibility, so a second call with the same path hides what the first showed.
  shape->SetVisible(!shape->IsVisible());
  return true;
}

int CProbe::Clip(int view) {
  // Returns -1 when a set is missing or shape creation fails, and 0 otherwise.
  if (!shapes_ || !player_) return -1;
  host_interface::IAnalysisShape* shape =
      CallPair(shapes_->CreateAnalysisShape, "RegionClip", view,
               CallPair(player_->GetViewPlayer, view), context_);
  if (shape == nullptr) return -1;
  shape->ConfigureShape("clipShape", "{\"view\": 1}", "");
  // The shape is released right after configuration and is not kept.
  shape->ReleaseShape();
  return 0;
}

bool CProbe::Switches(bool on) {
  // All five sets are required. The return value is the LocateView result, and the event fires
  // whatever that result is.
  if (!player_ || !device_ || !ptz_ || !display_ || !customer_) return false;
  CallPair(player_->DeviceSwitch, CallPair(device_->GetCurrentDevice), on);
  CallPair(player_->SelectorSwitch, 1, on);
  CallPair(ptz_->LocateSwitch, on);
  const bool located = CallPair(ptz_->LocateView, CallPair(display_->GetCurrentView), on);
  Fire(context_, "Switches",
       {Arg::Int(CallPair(player_->FindViewPlayer, 0, "realVideo")),
        Arg::Text(CallPair(customer_->GetKindPath, "LiveSnapshot"))});
  return located;
}

}  // namespace Shimwell::Testing
