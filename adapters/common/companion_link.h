// CompanionLink: how a companion adapter (playback, video analysis) holds
// the adapter that owns the inbound-event table (the live-view adapter) and
// its one entry in that table.
//
// The entry points into the companion.  It stays in every table it joined
// for as long as the companion lives, even after the host has made another
// owner, so that events through the first one still arrive; and it must
// leave each of them before the companion goes.  So the link keeps every
// owner it joined alive until then.
//
// `Owner` is the owning adapter's class; it offers
// `InboundEventTable* inbound_events()`.
#ifndef SHIMWELL_ADAPTERS_COMMON_COMPANION_LINK_H_
#define SHIMWELL_ADAPTERS_COMMON_COMPANION_LINK_H_

#include <vector>

#include "adapters/common/host_calls.h"
#include "adapters/common/inbound_event_handler.h"
#include "adapters/common/inbound_event_table.h"
#include "host/interface_sets.h"
#include "runtime/shared_ptr.h"

namespace Shimwell {

template <class Owner>
class CompanionLink {
 public:
  CompanionLink(const char* event_name, const InboundEventHandler& handler)
      : event_name_(event_name), handler_(handler) {}
  CompanionLink(const CompanionLink&) = delete;
  CompanionLink& operator=(const CompanionLink&) = delete;
  // The joined owners are alive until after the entry has left.
  ~CompanionLink() { LeaveAll(); }

  // The owner the companion works with from now on.
  void Hold(const Foundation::CSharedPtr<Owner>& owner) { owner_ = owner; }

  // Adds the entry to the held owner's table; a name already there keeps
  // its first handler.
  void Join() {
    if (owner_.get() == nullptr) return;
    owner_.get()->inbound_events()->Add(event_name_, handler_);
    for (const Foundation::CSharedPtr<Owner>& joined : joined_) {
      if (joined.get() == owner_.get()) return;
    }
    joined_.push_back(owner_);
  }

  Owner* get() const { return owner_.get(); }

 private:
  // Removes the entry from each joined table where it is still this one's.
  void LeaveAll() {
    for (const Foundation::CSharedPtr<Owner>& joined : joined_) {
      joined.get()->inbound_events()->Remove(event_name_, handler_.owner());
    }
  }

  const char* event_name_;
  InboundEventHandler handler_;
  Foundation::CSharedPtr<Owner> owner_;
  std::vector<Foundation::CSharedPtr<Owner>> joined_;  // in joining order
};

// A companion adapter's look-ups once the host has made its objects, in the
// order the host sees them: the four interface sets it shares with the live
// view, then the owner of the inbound table, registered under
// `owner_type_name`.
template <class Owner>
void LookUpCompanionObjects(
    const OrvikComponentInterface::HostContext* host,
    Foundation::CSharedPtr<OrvikComponentInterface::IMultiNodeDisplayMgrSet>* display_mgr_set,
    Foundation::CSharedPtr<OrvikComponentInterface::IPlayerMgrSet>* player_mgr_set,
    Foundation::CSharedPtr<OrvikComponentInterface::IDeviceManagerSet>* device_manager_set,
    Foundation::CSharedPtr<OrvikComponentInterface::ICustomerInfoSet>* customer_info_set,
    const char* owner_type_name, CompanionLink<Owner>* link) {
  using namespace OrvikComponentInterface;
  *display_mgr_set = QueryShared<IMultiNodeDisplayMgrSet>(host, kDisplayMgrSetName);
  *player_mgr_set = QueryShared<IPlayerMgrSet>(host, kPlayerMgrSetName);
  *device_manager_set = QueryShared<IDeviceManagerSet>(host, kDeviceManagerSetName);
  *customer_info_set = QueryShared<ICustomerInfoSet>(host, kCustomerInfoSetName);
  link->Hold(QueryShared<Owner>(host, owner_type_name));
}

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_COMPANION_LINK_H_
