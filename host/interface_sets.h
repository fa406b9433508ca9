// The interface sets: host records of numbered (object, function) pairs,
// looked up by type name through HostContext::QueryObject as an Any holding a
// CSharedPtr to the set.  Only the pairs some adapter calls are named and
// numbered; runs of unused pairs between them keep the numbering.
#ifndef SHIMWELL_HOST_INTERFACE_SETS_H_
#define SHIMWELL_HOST_INTERFACE_SETS_H_

#include <cstddef>

#include "host/host_context.h"
#include "host/host_objects.h"
#include "host/win_types.h"

// The host's rectangle record, as signals and GetViewRect carry it.
struct wpRect {
  float left;
  float top;
  float right;
  float bottom;
};

namespace OrvikComponentInterface {

// Receives player state: (ignored, player id, state, ignored) -> true.
using PlayerStateDelegate = fastdelegate::FastDelegate4<int, int, int, int, bool>;

struct IMultiNodeDisplayMgrSet {
  enum PairNumbers : std::size_t {
    kDisplayFlag = 0,
    kDisplayAction = 1,
    kGetViewObject = 12,
    kGetCurrentView = 23,
    kDisplayValue = 24,
    kGetViewRect = 33,
    kPairCount = 34,
  };

  Pair<bool> DisplayFlag;
  Pair<void> DisplayAction;
  UnusedPairs<kDisplayAction + 1, kGetViewObject> unused_before_get_view_object;
  Pair<IViewObject*, int> GetViewObject;
  UnusedPairs<kGetViewObject + 1, kGetCurrentView> unused_before_get_current_view;
  Pair<int> GetCurrentView;
  Pair<int> DisplayValue;
  UnusedPairs<kDisplayValue + 1, kGetViewRect> unused_before_get_view_rect;
  Pair<wpRect, int> GetViewRect;
};
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, DisplayFlag);
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, DisplayAction);
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, GetViewObject);
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, GetCurrentView);
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, DisplayValue);
ORVIK_PAIR_AT(IMultiNodeDisplayMgrSet, GetViewRect);
ORVIK_PAIR_COUNT(IMultiNodeDisplayMgrSet);

struct IPlayerMgrSet {
  enum PairNumbers : std::size_t {
    kFindViewPlayer = 1,
    kGetViewPlayer = 4,
    kDeviceSwitch = 17,
    kSelectorSwitch = 18,
    kWatchPlayerState = 20,
    kRewatchPlayerState = 21,
    kPairCount = 22,
  };

  UnusedPairs<0, kFindViewPlayer> unused_before_find_view_player;
  Pair<int, int, const char*> FindViewPlayer;  // view, player kind -> player id
  UnusedPairs<kFindViewPlayer + 1, kGetViewPlayer> unused_before_get_view_player;
  Pair<int, int> GetViewPlayer;  // view -> player id
  UnusedPairs<kGetViewPlayer + 1, kDeviceSwitch> unused_before_device_switch;
  Pair<bool, unsigned int, bool> DeviceSwitch;  // device id, on
  Pair<bool, int, bool> SelectorSwitch;         // selector 0 or 1, on
  UnusedPairs<kSelectorSwitch + 1, kWatchPlayerState> unused_before_watch_player_state;
  Pair<void, int, PlayerStateDelegate*> WatchPlayerState;
  Pair<void, int, PlayerStateDelegate*> RewatchPlayerState;
};
ORVIK_PAIR_AT(IPlayerMgrSet, FindViewPlayer);
ORVIK_PAIR_AT(IPlayerMgrSet, GetViewPlayer);
ORVIK_PAIR_AT(IPlayerMgrSet, DeviceSwitch);
ORVIK_PAIR_AT(IPlayerMgrSet, SelectorSwitch);
ORVIK_PAIR_AT(IPlayerMgrSet, WatchPlayerState);
ORVIK_PAIR_AT(IPlayerMgrSet, RewatchPlayerState);
ORVIK_PAIR_COUNT(IPlayerMgrSet);

struct IDeviceManagerSet {
  enum PairNumbers : std::size_t {
    kGetCurrentDevice = 3,
    kPairCount = 4,
  };

  UnusedPairs<0, kGetCurrentDevice> unused_before_get_current_device;
  Pair<unsigned int> GetCurrentDevice;
};
ORVIK_PAIR_AT(IDeviceManagerSet, GetCurrentDevice);
ORVIK_PAIR_COUNT(IDeviceManagerSet);

struct IAdaptorSet {
  enum PairNumbers : std::size_t {
    kInboundText = 0,
    kPairCount = 1,
  };

  // Filled by the plug-in: the host calls it with each inbound Protocol2 event.
  Pair<void, const char*> InboundText;
};
ORVIK_PAIR_AT(IAdaptorSet, InboundText);
ORVIK_PAIR_COUNT(IAdaptorSet);

struct ICustomerInfoSet {
  enum PairNumbers : std::size_t {
    kGetWebType = 3,
    kSetProtocol = 4,
    kGetKindPath = 7,
    kPairCount = 8,
  };

  UnusedPairs<0, kGetWebType> unused_before_get_web_type;
  Pair<const char*> GetWebType;
  Pair<void, const char*> SetProtocol;
  UnusedPairs<kSetProtocol + 1, kGetKindPath> unused_before_get_kind_path;
  Pair<const char*, const char*> GetKindPath;  // kind -> path owned by the host
};
ORVIK_PAIR_AT(ICustomerInfoSet, GetWebType);
ORVIK_PAIR_AT(ICustomerInfoSet, SetProtocol);
ORVIK_PAIR_AT(ICustomerInfoSet, GetKindPath);
ORVIK_PAIR_COUNT(ICustomerInfoSet);

struct IPTZLocateSet {
  enum PairNumbers : std::size_t {
    kLocateView = 0,
    kLocateSwitch = 2,
    kPairCount = 3,
  };

  Pair<bool, int, bool> LocateView;  // view, on
  UnusedPairs<kLocateView + 1, kLocateSwitch> unused_before_locate_switch;
  Pair<void, bool> LocateSwitch;  // on
};
ORVIK_PAIR_AT(IPTZLocateSet, LocateView);
ORVIK_PAIR_AT(IPTZLocateSet, LocateSwitch);
ORVIK_PAIR_COUNT(IPTZLocateSet);

// Held by the live-view adapter; no operation of it is called.
struct ITimerSet {
  enum PairNumbers : std::size_t { kPairCount = 1 };

  UnusedPairs<0, kPairCount> unused;
};
ORVIK_PAIR_COUNT(ITimerSet);

struct IVideoAnalysisShapeFactorySet {
  enum PairNumbers : std::size_t {
    kCreateAnalysisShape = 0,
    kPairCount = 1,
  };

  // Shape kind, view index, player id, host context -> new shape or null.
  Pair<IAnalysisShape*, const char*, int, int, HostContext*> CreateAnalysisShape;
};
ORVIK_PAIR_AT(IVideoAnalysisShapeFactorySet, CreateAnalysisShape);
ORVIK_PAIR_COUNT(IVideoAnalysisShapeFactorySet);

// Run-time type names under which the host knows the sets.
constexpr const char kDisplayMgrSetName[] =
    "struct OrvikComponentInterface::IMultiNodeDisplayMgrSet";
constexpr const char kPlayerMgrSetName[] = "struct OrvikComponentInterface::IPlayerMgrSet";
constexpr const char kDeviceManagerSetName[] = "struct OrvikComponentInterface::IDeviceManagerSet";
constexpr const char kAdaptorSetName[] = "struct OrvikComponentInterface::IAdaptorSet";
constexpr const char kCustomerInfoSetName[] = "struct OrvikComponentInterface::ICustomerInfoSet";
constexpr const char kPTZLocateSetName[] = "struct OrvikComponentInterface::IPTZLocateSet";
constexpr const char kTimerSetName[] = "struct OrvikComponentInterface::ITimerSet";
constexpr const char kShapeFactorySetName[] =
    "struct OrvikComponentInterface::IVideoAnalysisShapeFactorySet";

}  // namespace OrvikComponentInterface

#endif  // SHIMWELL_HOST_INTERFACE_SETS_H_
