// LiveAdapterLink: how a companion adapter (playback, video analysis) holds
// the live-view adapter and its one entry in that adapter's inbound table.
//
// The entry points into the companion.  It stays in every table it joined
// for as long as the companion lives, even after the host has made another
// live-view adapter, so that events through the first one still arrive; and
// it must leave each of them before the companion goes.  So the link keeps
// every live-view adapter it joined alive until then.
#ifndef SHIMWELL_ADAPTERS_LIVE_LIVE_ADAPTER_LINK_H_
#define SHIMWELL_ADAPTERS_LIVE_LIVE_ADAPTER_LINK_H_

#include <vector>

#include "adapters/live/host_calls.h"
#include "adapters/live/shimwell.h"
#include "host/interface_sets.h"
#include "runtime/shared_ptr.h"

namespace Shimwell {

class LiveAdapterLink {
 public:
  LiveAdapterLink(const char* event_name, const InboundEventHandler& handler)
      : event_name_(event_name), handler_(handler) {}
  LiveAdapterLink(const LiveAdapterLink&) = delete;
  LiveAdapterLink& operator=(const LiveAdapterLink&) = delete;
  // The joined live-view adapters are alive until after the entry has left.
  ~LiveAdapterLink() { LeaveAll(); }

  // The live-view adapter the companion works with from now on.
  void Hold(const Foundation::CSharedPtr<CShimwell>& live) { live_ = live; }

  // Adds the entry to the held adapter's table; a name already there keeps
  // its first handler.
  void Join() {
    if (live_.get() == nullptr) return;
    AddInboundEventHandler(event_name_, live_.get(), handler_);
    for (const Foundation::CSharedPtr<CShimwell>& joined : joined_) {
      if (joined.get() == live_.get()) return;
    }
    joined_.push_back(live_);
  }

  CShimwell* get() const { return live_.get(); }

 private:
  // Removes the entry from each joined table where it is still this one's.
  void LeaveAll() {
    for (const Foundation::CSharedPtr<CShimwell>& joined : joined_) {
      RemoveInboundEventHandler(event_name_, joined.get(), handler_);
    }
  }

  const char* event_name_;
  InboundEventHandler handler_;
  Foundation::CSharedPtr<CShimwell> live_;
  std::vector<Foundation::CSharedPtr<CShimwell>> joined_;  // in joining order
};

// A companion adapter's look-ups once the host has made its objects, in the
// order the host sees them: the four interface sets it shares with the live
// view, then the live-view adapter itself.
inline void LookUpCompanionObjects(
    const OrvikComponentInterface::HostContext* host,
    Foundation::CSharedPtr<OrvikComponentInterface::IMultiNodeDisplayMgrSet>* display_mgr_set,
    Foundation::CSharedPtr<OrvikComponentInterface::IPlayerMgrSet>* player_mgr_set,
    Foundation::CSharedPtr<OrvikComponentInterface::IDeviceManagerSet>* device_manager_set,
    Foundation::CSharedPtr<OrvikComponentInterface::ICustomerInfoSet>* customer_info_set,
    LiveAdapterLink* live_adapter) {
  using namespace OrvikComponentInterface;
  *display_mgr_set = QueryShared<IMultiNodeDisplayMgrSet>(host, kDisplayMgrSetName);
  *player_mgr_set = QueryShared<IPlayerMgrSet>(host, kPlayerMgrSetName);
  *device_manager_set = QueryShared<IDeviceManagerSet>(host, kDeviceManagerSetName);
  *customer_info_set = QueryShared<ICustomerInfoSet>(host, kCustomerInfoSetName);
  live_adapter->Hold(QueryShared<CShimwell>(host, "class Shimwell::CShimwell"));
}

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_LIVE_LIVE_ADAPTER_LINK_H_
