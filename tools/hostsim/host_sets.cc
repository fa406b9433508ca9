/*
 * HostSets binds each interface-set pair to one of its own members through the PairTable when it
 * is constructed, then publishes the member sets by run-time type name. Query members read the
 * HostAnswers they point at on every call, so a change to the answers shows at once. Acting
 * members report an operation first and then return an answer. WatchPlayerState and
 * RewatchPlayerState store a copy of the delegate per player, and ArmedFor hands that copy back.
 */
#include "tools/hostsim/host_sets.h"

namespace hostsim {

namespace host_interface = OrvikComponentInterface;

namespace {

// Used as the CSharedPtr deleter: the sets are members of HostSets, so the counted pointer must
// never free them.
template <typename Set>
void NoDelete(Set*) {}

template <typename Set>
Foundation::Any Shared(Set* set) {
  // Every Any handed out for a set shares this non-owning pointer, so no holder may use it after
  // HostSets is gone.
  return Foundation::Any(Foundation::CSharedPtr<Set>(set, &NoDelete<Set>));
}

}  // namespace

// Binding fills the pairs of the member sets in place. Find later hands out these same members, so
// the plug-in sees the bound pairs.
HostSets::HostSets(Reporter* reporter, const HostAnswers* answers, HostObjects* objects,
                   PairTable* pairs)
    : reporter_(reporter), answers_(answers), objects_(objects) {
  using Display = host_interface::IMultiNodeDisplayMgrSet;
  const char* display = "IMultiNodeDisplayMgrSet";
  // A bind without a method name is known only by set name and slot number, as
  // Unbind("IPlayerMgrSet.17") in the tests shows. Binds that carry a name also answer to it, as
  // with "GetViewPlayer".
  pairs->Bind<&HostSets::DisplayFlag>(display_, &Display::DisplayFlag, this, display);
  pairs->Bind<&HostSets::DisplayAction>(display_, &Display::DisplayAction, this, display);
  pairs->Bind<&HostSets::GetViewObject>(display_, &Display::GetViewObject, this, display,
                                        "GetViewObject");
  pairs->Bind<&HostSets::GetCurrentView>(display_, &Display::GetCurrentView, this, display,
                                         "GetCurrentView");
  pairs->Bind<&HostSets::DisplayValue>(display_, &Display::DisplayValue, this, display);
  pairs->Bind<&HostSets::GetViewRect>(display_, &Display::GetViewRect, this, display,
                                      "GetViewRect");
  using Player = host_interface::IPlayerMgrSet;
  const char* player = "IPlayerMgrSet";
  pairs->Bind<&HostSets::FindViewPlayer>(player_, &Player::FindViewPlayer, this, player,
                                         "FindViewPlayer");
  pairs->Bind<&HostSets::GetViewPlayer>(player_, &Player::GetViewPlayer, this, player,
                                        "GetViewPlayer");
  pairs->Bind<&HostSets::DeviceSwitch>(player_, &Player::DeviceSwitch, this, player);
  pairs->Bind<&HostSets::SelectorSwitch>(player_, &Player::SelectorSwitch, this, player);
  pairs->Bind<&HostSets::WatchPlayerState>(player_, &Player::WatchPlayerState, this, player,
                                           "WatchPlayerState");
  pairs->Bind<&HostSets::RewatchPlayerState>(player_, &Player::RewatchPlayerState, this, player,
                                             "RewatchPlayerState");
  pairs->Bind<&HostSets::GetCurrentDevice>(device_,
                                           &host_interface::IDeviceManagerSet::GetCurrentDevice,
                                           this, "IDeviceManagerSet", "GetCurrentDevice");
  using Customer = host_interface::ICustomerInfoSet;
  const char* customer = "ICustomerInfoSet";
  pairs->Bind<&HostSets::GetWebType>(customer_, &Customer::GetWebType, this, customer,
                                     "GetWebType");
  pairs->Bind<&HostSets::SetProtocol>(customer_, &Customer::SetProtocol, this, customer,
                                      "SetProtocol");
  pairs->Bind<&HostSets::GetKindPath>(customer_, &Customer::GetKindPath, this, customer,
                                      "GetKindPath");
  using Ptz = host_interface::IPTZLocateSet;
  pairs->Bind<&HostSets::LocateView>(ptz_, &Ptz::LocateView, this, "IPTZLocateSet");
  pairs->Bind<&HostSets::LocateSwitch>(ptz_, &Ptz::LocateSwitch, this, "IPTZLocateSet");
  pairs->Bind<&HostSets::CreateAnalysisShape>(
      shape_factory_, &host_interface::IVideoAnalysisShapeFactorySet::CreateAnalysisShape, this,
      "IVideoAnalysisShapeFactorySet", "CreateAnalysisShape");

  // adaptor_ and timer_ have no pairs bound here. The plug-in writes adaptor_'s InboundText
  // itself.
  by_name_[host_interface::kDisplayMgrSetName] = Shared(&display_);
  by_name_[host_interface::kPlayerMgrSetName] = Shared(&player_);
  by_name_[host_interface::kDeviceManagerSetName] = Shared(&device_);
  by_name_[host_interface::kAdaptorSetName] = Shared(&adaptor_);
  by_name_[host_interface::kCustomerInfoSetName] = Shared(&customer_);
  by_name_[host_interface::kPTZLocateSetName] = Shared(&ptz_);
  by_name_[host_interface::kTimerSetName] = Shared(&timer_);
  by_name_[host_interface::kShapeFactorySetName] = Shared(&shape_factory_);
}

// An unknown name yields an empty Any, which the plug-in receives from QueryObject.
Foundation::Any HostSets::Find(const std::string& type_name) const {
  auto it = by_name_.find(type_name);
  return it == by_name_.end() ? Foundation::Any() : it->second;
}

// The pointer points into armed_. A later Arm for the same player overwrites what it points at,
// and DisarmAll leaves it dangling.
const host_interface::PlayerStateDelegate* HostSets::ArmedFor(int player) const {
  auto it = armed_.find(player);
  return it == armed_.end() ? nullptr : &it->second;
}

bool HostSets::DisplayFlag() {
  reporter_->Operated(operation::DisplayFlag{});
  return answers_->display_flag;
}

void HostSets::DisplayAction() { reporter_->Operated(operation::DisplayAction{}); }

// With view_object off the plug-in gets null. Otherwise repeated calls for one view return the
// same ViewObject.
host_interface::IViewObject* HostSets::GetViewObject(int view) {
  return answers_->view_object ? objects_->View(view) : nullptr;
}

int HostSets::GetCurrentView() { return answers_->current_view; }

int HostSets::DisplayValue() {
  reporter_->Operated(operation::DisplayValue{});
  return answers_->display_value;
}

// The view number is ignored, so every view has the one answered rectangle.
wpRect HostSets::GetViewRect(int) { return answers_->view_rect; }

// Both arguments are ignored.
int HostSets::FindViewPlayer(int, const char*) { return answers_->find_view_player; }

// A per-view override wins, and any other view gets view_player. With {{1, 9}} and view_player 3,
// view 1 gives 9 and view 0 gives 3.
int HostSets::GetViewPlayer(int view) {
  auto it = answers_->view_player_by_view.find(view);
  return it == answers_->view_player_by_view.end() ? answers_->view_player : it->second;
}

// DeviceSwitch and SelectorSwitch both answer player_flag.
bool HostSets::DeviceSwitch(unsigned int device, bool on) {
  reporter_->Operated(operation::DeviceSwitch{device, on});
  return answers_->player_flag;
}

bool HostSets::SelectorSwitch(int selector, bool on) {
  reporter_->Operated(operation::SelectorSwitch{selector, on});
  return answers_->player_flag;
}

// The operation is reported even when the delegate is null, and a null delegate leaves any earlier
// one armed. The delegate is copied, so the plug-in's own object may die once the call returns.
void HostSets::Arm(const HostOperation& operation, int player,
                   host_interface::PlayerStateDelegate* delegate) {
  reporter_->Operated(operation);
  if (delegate != nullptr) armed_[player] = *delegate;
}

void HostSets::WatchPlayerState(int player, host_interface::PlayerStateDelegate* delegate) {
  Arm(operation::WatchPlayerState{player}, player, delegate);
}

void HostSets::RewatchPlayerState(int player, host_interface::PlayerStateDelegate* delegate) {
  Arm(operation::RewatchPlayerState{player}, player, delegate);
}

unsigned int HostSets::GetCurrentDevice() { return answers_->current_device; }

// An unset web_type reaches the plug-in as null, not as empty text. The pointer points into the
// answers and is valid only until web_type changes.
const char* HostSets::GetWebType() {
  return answers_->web_type ? answers_->web_type->c_str() : nullptr;
}

void HostSets::SetProtocol(const char* protocol) {
  reporter_->Operated(operation::SetProtocol{protocol});
}

const char* HostSets::GetKindPath(const char* kind) {
  // A null kind is looked up as empty text. An unknown kind yields "" rather than null.
  auto it = answers_->kind_path.find(kind ? kind : "");
  return it == answers_->kind_path.end() ? "" : it->second.c_str();
}

bool HostSets::LocateView(int view, bool on) {
  reporter_->Operated(operation::LocateView{view, on});
  return answers_->ptz_flag;
}

void HostSets::LocateSwitch(bool on) { reporter_->Operated(operation::LocateSwitch{on}); }

host_interface::IAnalysisShape* HostSets::CreateAnalysisShape(const char* kind, int view,
                                                              int player,
                                                              host_interface::HostContext*) {
  reporter_->Operated(operation::CreateAnalysisShape{kind, view, player});
  // The request is reported even when no shape is made. The context argument is not used.
  return answers_->analysis_shape ? objects_->NewAnalysisShape() : nullptr;
}

}  // namespace hostsim
