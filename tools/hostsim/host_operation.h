// The operations of the interface sets and host objects that act, as typed
// values: what a host observer is told the plug-in did to the view.  Pure
// queries (GetCurrentView, GetViewRect, IsVisible, ...) are not operations.
#ifndef SHIMWELL_TOOLS_HOSTSIM_HOST_OPERATION_H_
#define SHIMWELL_TOOLS_HOSTSIM_HOST_OPERATION_H_

#include <string>
#include <tuple>
#include <variant>

namespace hostsim {
namespace operation {

// Each operation has its printed name and its arguments in call order.
struct DisplayFlag {
  static constexpr const char* kName = "IMultiNodeDisplayMgrSet.0";
  auto Args() const { return std::tie(); }
};
struct DisplayAction {
  static constexpr const char* kName = "IMultiNodeDisplayMgrSet.1";
  auto Args() const { return std::tie(); }
};
struct DisplayValue {
  static constexpr const char* kName = "IMultiNodeDisplayMgrSet.24";
  auto Args() const { return std::tie(); }
};
struct DeviceSwitch {
  static constexpr const char* kName = "IPlayerMgrSet.17";
  unsigned int device;
  bool on;
  auto Args() const { return std::tie(device, on); }
};
struct SelectorSwitch {
  static constexpr const char* kName = "IPlayerMgrSet.18";
  int selector;
  bool on;
  auto Args() const { return std::tie(selector, on); }
};
struct WatchPlayerState {
  static constexpr const char* kName = "WatchPlayerState";
  int player;
  auto Args() const { return std::tie(player); }
};
struct RewatchPlayerState {
  static constexpr const char* kName = "RewatchPlayerState";
  int player;
  auto Args() const { return std::tie(player); }
};
struct SetProtocol {
  static constexpr const char* kName = "SetProtocol";
  const char* protocol;
  auto Args() const { return std::tie(protocol); }
};
struct LocateView {
  static constexpr const char* kName = "IPTZLocateSet.0";
  int view;
  bool on;
  auto Args() const { return std::tie(view, on); }
};
struct LocateSwitch {
  static constexpr const char* kName = "IPTZLocateSet.2";
  bool on;
  auto Args() const { return std::tie(on); }
};
struct CreateAnalysisShape {
  static constexpr const char* kName = "CreateAnalysisShape";
  const char* kind;
  int view;
  int player;
  auto Args() const { return std::tie(kind, view, player); }
};
struct CreateShape {
  static constexpr const char* kName = "CreateShape";
  const char* kind;
  auto Args() const { return std::tie(kind); }
};
struct SetGeometry {
  static constexpr const char* kName = "SetGeometry";
  float x;
  float y;
  float width;
  float height;
  auto Args() const { return std::tie(x, y, width, height); }
};
struct SetVisible {
  static constexpr const char* kName = "SetVisible";
  bool visible;
  auto Args() const { return std::tie(visible); }
};
struct SetImage {
  static constexpr const char* kName = "SetImage";
  int a;
  int b;
  int c;
  int d;
  const char* path;
  int display_value;
  auto Args() const { return std::tie(a, b, c, d, path, display_value); }
};
struct ConfigureShape {
  static constexpr const char* kName = "ConfigureShape";
  const char* key;
  const char* text;
  const char* extra;
  auto Args() const { return std::tie(key, text, extra); }
};
struct ReleaseShape {
  static constexpr const char* kName = "ReleaseShape";
  auto Args() const { return std::tie(); }
};
// A virtual slot the contract leaves unnamed, called on a host object
// ("ImageShape", "AnalysisShape", "ViewObject"): a call through a wrong slot.
struct UnnamedSlot {
  const char* object;
  int slot;
  auto Args() const { return std::tie(); }
};

}  // namespace operation

using HostOperation =
    std::variant<operation::DisplayFlag, operation::DisplayAction, operation::DisplayValue,
                 operation::DeviceSwitch, operation::SelectorSwitch, operation::WatchPlayerState,
                 operation::RewatchPlayerState, operation::SetProtocol, operation::LocateView,
                 operation::LocateSwitch, operation::CreateAnalysisShape, operation::CreateShape,
                 operation::SetGeometry, operation::SetVisible, operation::SetImage,
                 operation::ConfigureShape, operation::ReleaseShape, operation::UnnamedSlot>;

// The operation's printed name: "SetImage", or "ImageShape.3" for a slot
// without a name.
template <typename Operation>
std::string OperationName(const Operation&) {
  return Operation::kName;
}
inline std::string OperationName(const operation::UnnamedSlot& call) {
  return std::string(call.object) + "." + std::to_string(call.slot);
}

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_HOST_OPERATION_H_
