// The inbound side of the Protocol2 channel: the entry the host feeds with
// event texts, and the announcement that the plug-in is ready.
#include "adapters/common/host_calls.h"
#include "adapters/common/protocol2.h"
#include "adapters/live/shimwell.h"

namespace Shimwell {

void CShimwell::HandleInboundText(const char* text) { inboundEvents.Dispatch(text); }

void CShimwell::OnPluginViewCreate(HWND /*window*/) {
  CallSet(customerInfoSet, &OrvikComponentInterface::ICustomerInfoSet::SetProtocol, "Protocol2");
  Notify(hostContext, "NoticeInitializedSignal", Json::Value());
}

}  // namespace Shimwell
