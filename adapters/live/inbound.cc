// The inbound side of the Protocol2 channel: the entry the host feeds with
// event texts.
#include "adapters/live/shimwell.h"

namespace Shimwell {

void CShimwell::HandleInboundText(const char* text) { inboundEvents.Dispatch(text); }

}  // namespace Shimwell
