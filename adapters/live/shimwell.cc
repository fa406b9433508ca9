// The live-view adapter's life: factory, interface sets, signals, publishing.
#include "adapters/live/shimwell.h"

#include "adapters/common/host_calls.h"
#include "adapters/common/protocol2.h"
#include "runtime/module_registry.h"

namespace Shimwell {

using fastdelegate::MakeDelegate;
using OrvikComponentInterface::HostContext;

// Fills rowHandlers with every row before connecting the start signals. This is the only place the
// vector grows, which keeps the addresses the inbound table later holds valid.
CShimwell::CShimwell(HostContext* host_context) : hostContext(host_context) {
  for (const LiveInboundEventRow& row : LiveInboundEvents())
    rowHandlers.emplace_back(hostContext, &row);
  ConnectStartSignals(hostContext, this);
}

void CShimwell::Create(HostContext* host_context, void* /*unused*/) {
  // The host ends up owning the adapter through the shared pointer this registration creates.
  RegisterAdapter<CShimwell>(host_context);
}

// Each assignment replaces the previously held set, so a repeated signal releases each old set
// once. If a lookup throws, the sets already assigned are kept and the later ones are left as they
// were.
void CShimwell::OnInterfaceInstantiation() {
  using namespace OrvikComponentInterface;
  displayMgrSet = QueryShared<IMultiNodeDisplayMgrSet>(hostContext, kDisplayMgrSetName);
  playerMgrSet = QueryShared<IPlayerMgrSet>(hostContext, kPlayerMgrSetName);
  deviceManagerSet = QueryShared<IDeviceManagerSet>(hostContext, kDeviceManagerSetName);
  adaptorSet = QueryShared<IAdaptorSet>(hostContext, kAdaptorSetName);
  customerInfoSet = QueryShared<ICustomerInfoSet>(hostContext, kCustomerInfoSetName);
  ptzLocateSet = QueryShared<IPTZLocateSet>(hostContext, kPTZLocateSetName);
  timerSet = QueryShared<ITimerSet>(hostContext, kTimerSetName);
}

void CShimwell::OnImplComLoaded() {
  // Connects three signals. The page-facing work waits for WebTypeSignal.
  ConnectSignal(hostContext, "pluginViewCreate",
                MakeDelegate<&CShimwell::OnPluginViewCreate>(this));
  ConnectSignal(hostContext, "WebTypeSignal", MakeDelegate<&CShimwell::OnWebType>(this));
  ConnectSignal(hostContext, "RemoteDevicePreLogoutSignal",
                MakeDelegate<&CShimwell::OnRemoteDevicePreLogout>(this));
}

// The host's view exists: the plug-in speaks Protocol2 and says it is ready.
void CShimwell::OnPluginViewCreate(HWND /*window*/) {
  CallSet(customerInfoSet, &OrvikComponentInterface::ICustomerInfoSet::SetProtocol, "Protocol2");
  // The notification carries a null Json::Value as its parameters.
  Notify(hostContext, "NoticeInitializedSignal", Json::Value());
}

void CShimwell::OnWebType() {
  // On any page other than web3.0 nothing is published or wired.
  if (!IsWeb30Page(customerInfoSet)) return;
  // Methods are published before notifications are wired.
  PublishPageMethods();
  WireNotifications();
}

// Clears the login flag whichever device is logging out.
void CShimwell::OnRemoteDevicePreLogout(unsigned int /*device*/) { loggedIn = false; }

}  // namespace Shimwell

// Registers the factory with the live-view order.
SHIMWELL_REGISTER_IMPL_OBJECT_FACTORY(Shimwell::CShimwell::Create, Foundation::kLiveViewOrder);
