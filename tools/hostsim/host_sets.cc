#include "tools/hostsim/host_sets.h"

namespace hostsim {

namespace oci = OrvikComponentInterface;

namespace {

template <typename Set>
void NoDelete(Set*) {}

template <typename Set>
Foundation::Any Shared(Set* set) {
  return Foundation::Any(Foundation::CSharedPtr<Set>(set, &NoDelete<Set>));
}

}  // namespace

HostSets::HostSets(Reporter* reporter, const HostAnswers* answers, HostObjects* objects,
                   PairTable* pairs)
    : reporter_(reporter), answers_(answers), objects_(objects) {
  const char* display = "IMultiNodeDisplayMgrSet";
  pairs->Bind<&HostSets::DisplayFlag>(display_.DisplayFlag, this, display, 0);
  pairs->Bind<&HostSets::DisplayAction>(display_.DisplayAction, this, display, 1);
  pairs->Bind<&HostSets::GetViewObject>(display_.GetViewObject, this, display, 12, "GetViewObject");
  pairs->Bind<&HostSets::GetCurrentView>(display_.GetCurrentView, this, display, 23,
                                         "GetCurrentView");
  pairs->Bind<&HostSets::DisplayValue>(display_.DisplayValue, this, display, 24);
  pairs->Bind<&HostSets::GetViewRect>(display_.GetViewRect, this, display, 33, "GetViewRect");
  const char* player = "IPlayerMgrSet";
  pairs->Bind<&HostSets::FindViewPlayer>(player_.FindViewPlayer, this, player, 1, "FindViewPlayer");
  pairs->Bind<&HostSets::GetViewPlayer>(player_.GetViewPlayer, this, player, 4, "GetViewPlayer");
  pairs->Bind<&HostSets::DeviceSwitch>(player_.DeviceSwitch, this, player, 17);
  pairs->Bind<&HostSets::SelectorSwitch>(player_.SelectorSwitch, this, player, 18);
  pairs->Bind<&HostSets::WatchPlayerState>(player_.WatchPlayerState, this, player, 20,
                                           "WatchPlayerState");
  pairs->Bind<&HostSets::RewatchPlayerState>(player_.RewatchPlayerState, this, player, 21,
                                             "RewatchPlayerState");
  pairs->Bind<&HostSets::GetCurrentDevice>(device_.GetCurrentDevice, this, "IDeviceManagerSet", 3,
                                           "GetCurrentDevice");
  const char* customer = "ICustomerInfoSet";
  pairs->Bind<&HostSets::GetWebType>(customer_.GetWebType, this, customer, 3, "GetWebType");
  pairs->Bind<&HostSets::SetProtocol>(customer_.SetProtocol, this, customer, 4, "SetProtocol");
  pairs->Bind<&HostSets::GetKindPath>(customer_.GetKindPath, this, customer, 7, "GetKindPath");
  pairs->Bind<&HostSets::LocateView>(ptz_.LocateView, this, "IPTZLocateSet", 0);
  pairs->Bind<&HostSets::LocateSwitch>(ptz_.LocateSwitch, this, "IPTZLocateSet", 2);
  pairs->Bind<&HostSets::CreateAnalysisShape>(shape_factory_.CreateAnalysisShape, this,
                                              "IVideoAnalysisShapeFactorySet", 0,
                                              "CreateAnalysisShape");

  by_name_[oci::kDisplayMgrSetName] = Shared(&display_);
  by_name_[oci::kPlayerMgrSetName] = Shared(&player_);
  by_name_[oci::kDeviceManagerSetName] = Shared(&device_);
  by_name_[oci::kAdaptorSetName] = Shared(&adaptor_);
  by_name_[oci::kCustomerInfoSetName] = Shared(&customer_);
  by_name_[oci::kPTZLocateSetName] = Shared(&ptz_);
  by_name_[oci::kTimerSetName] = Shared(&timer_);
  by_name_[oci::kShapeFactorySetName] = Shared(&shape_factory_);
}

Foundation::Any HostSets::Find(const std::string& type_name) const {
  auto it = by_name_.find(type_name);
  return it == by_name_.end() ? Foundation::Any() : it->second;
}

const oci::PlayerStateDelegate* HostSets::ArmedFor(int player) const {
  auto it = armed_.find(player);
  return it == armed_.end() ? nullptr : &it->second;
}

bool HostSets::DisplayFlag() {
  reporter_->Operated(operation::DisplayFlag{});
  return answers_->display_flag;
}

void HostSets::DisplayAction() { reporter_->Operated(operation::DisplayAction{}); }

oci::IViewObject* HostSets::GetViewObject(int view) {
  return answers_->view_object ? objects_->View(view) : nullptr;
}

int HostSets::GetCurrentView() { return answers_->current_view; }

int HostSets::DisplayValue() {
  reporter_->Operated(operation::DisplayValue{});
  return answers_->display_value;
}

wpRect HostSets::GetViewRect(int) { return answers_->view_rect; }

int HostSets::FindViewPlayer(int, const char*) { return answers_->find_view_player; }

int HostSets::GetViewPlayer(int view) {
  auto it = answers_->view_player_by_view.find(view);
  return it == answers_->view_player_by_view.end() ? answers_->view_player : it->second;
}

bool HostSets::DeviceSwitch(unsigned int device, bool on) {
  reporter_->Operated(operation::DeviceSwitch{device, on});
  return answers_->player_flag;
}

bool HostSets::SelectorSwitch(int selector, bool on) {
  reporter_->Operated(operation::SelectorSwitch{selector, on});
  return answers_->player_flag;
}

void HostSets::Arm(const HostOperation& operation, int player, oci::PlayerStateDelegate* delegate) {
  reporter_->Operated(operation);
  if (delegate != nullptr) armed_[player] = *delegate;
}

void HostSets::WatchPlayerState(int player, oci::PlayerStateDelegate* delegate) {
  Arm(operation::WatchPlayerState{player}, player, delegate);
}

void HostSets::RewatchPlayerState(int player, oci::PlayerStateDelegate* delegate) {
  Arm(operation::RewatchPlayerState{player}, player, delegate);
}

unsigned int HostSets::GetCurrentDevice() { return answers_->current_device; }

const char* HostSets::GetWebType() {
  return answers_->web_type ? answers_->web_type->c_str() : nullptr;
}

void HostSets::SetProtocol(const char* protocol) {
  reporter_->Operated(operation::SetProtocol{protocol});
}

const char* HostSets::GetKindPath(const char* kind) {
  auto it = answers_->kind_path.find(kind ? kind : "");
  return it == answers_->kind_path.end() ? "" : it->second.c_str();
}

bool HostSets::LocateView(int view, bool on) {
  reporter_->Operated(operation::LocateView{view, on});
  return answers_->ptz_flag;
}

void HostSets::LocateSwitch(bool on) { reporter_->Operated(operation::LocateSwitch{on}); }

oci::IAnalysisShape* HostSets::CreateAnalysisShape(const char* kind, int view, int player,
                                                   oci::HostContext*) {
  reporter_->Operated(operation::CreateAnalysisShape{kind, view, player});
  return answers_->analysis_shape ? objects_->NewAnalysisShape() : nullptr;
}

}  // namespace hostsim
