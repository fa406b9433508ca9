// Shimwell::CShimwell: the live-view adapter.
//
// It stands between a page that speaks the legacy page API (named methods
// with named parameters, named events) and the host's components, which speak
// Protocol2.  It publishes the live-view page methods, owns the inbound-event
// table that every adapter's Protocol2 events go through, and turns events
// and host signals into page events.  The host owns it through the shared
// pointer its factory registers under kTypeName.
#ifndef SHIMWELL_ADAPTERS_LIVE_SHIMWELL_H_
#define SHIMWELL_ADAPTERS_LIVE_SHIMWELL_H_

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "adapters/common/inbound_event_row.h"
#include "adapters/common/inbound_event_table.h"
#include "host/interface_sets.h"
#include "runtime/shared_ptr.h"

namespace Shimwell {

class CShimwell;

using LiveInboundEventRow = InboundEventRow<CShimwell>;

// The live-view adapter's inbound events, in the order they enter the table.
const std::vector<LiveInboundEventRow>& LiveInboundEvents();

class CShimwell {
 public:
  explicit CShimwell(OrvikComponentInterface::HostContext* host_context);
  CShimwell(const CShimwell&) = delete;
  CShimwell& operator=(const CShimwell&) = delete;
  // Releases the members in reverse order of declaration.  Signals, methods,
  // the inbound entry and imageShape stay with the host.
  ~CShimwell() = default;

  // The type name the host knows the adapter by: it is registered, and
  // looked up by other adapters, under this name.
  static constexpr char kTypeName[] = "class Shimwell::CShimwell";

  // Builds an adapter and registers it with the host (the module factory).
  static void Create(OrvikComponentInterface::HostContext* host_context, void* unused);

  // Host signals.
  void OnInterfaceInstantiation();
  void OnImplComLoaded();
  void OnWebType();
  void OnRemoteDevicePreLogout(unsigned int device);
  void OnPluginViewCreate(HWND window);
  void OnCatchOnePicture(int unused1, const char* name, int unused3, int unused4);
  void OnViewRegionChange(int view, const wpRect& unused);
  void OnModeChanged(int mode);
  [[nodiscard]] bool OnPlayerState(int unused1, int player, int state, int unused4);

  // The entry the host calls with the text of each inbound Protocol2 event.
  void HandleInboundText(const char* text);

  // The inbound-event table that every adapter's Protocol2 events go
  // through; companion adapters add their entries here.
  InboundEventTable* inbound_events() { return &inboundEvents; }

  // Live video, players, talk-back, pictures, recording, image overlay.
  long LoginDeviceEx(const char* ip, long port, const char* username, const char* password,
                     long spec_cap);
  [[nodiscard]] bool ConnectRealVideo(long channel, long stream);
  [[nodiscard]] bool SetFullScreenMode(int fullscreen);
  [[nodiscard]] bool OnFullScreenClk();
  [[nodiscard]] bool SubVideoWndCtrl(long style, long state);
  [[nodiscard]] bool SetVideoWndNum(int num);
  [[nodiscard]] bool ControlTalking(int sample_rate, int depth, const char* encode, bool enable);
  [[nodiscard]] bool ControlTalking(int flag);
  [[nodiscard]] bool CatchPicture(int format, const char* path);
  const char* GetPlayedTime(int player_id);
  [[nodiscard]] bool RecordVideo(const char* path, int format, bool enable);
  [[nodiscard]] bool SnapOnePicture(const char* path, const char* format, bool flag);
  [[nodiscard]] bool ShowImageInWindow(const char* path, bool enable);

  // Files, dialogs, configuration and HTTP (live_files.cc).
  [[nodiscard]] bool WriteFile(const char* path, const char* buffer, const char* mode);
  [[nodiscard]] bool ShowFileBrowse();
  [[nodiscard]] bool ShowOpen();
  [[nodiscard]] bool ShowSave();
  [[nodiscard]] bool SetFilter(const char* filter_text);
  [[nodiscard]] bool SetFilename(const char* filename);
  const char* GetConfigPath(long type);
  [[nodiscard]] bool SetConfigPath(long type, const char* path);
  [[nodiscard]] bool PostOneHttpRequest(const char* url, const char* file_name,
                                        const char* content_type, const char* session_id,
                                        const char* event);
  [[nodiscard]] bool RequestOneCGIInteraction(const char* url, const char* file_name,
                                              const char* event);
  [[nodiscard]] bool SetMouseDrawEnable(long enable);
  [[nodiscard]] bool SetTranslateString(const char* str);
  [[nodiscard]] bool SetConfig(const char* name, const char* table);

  // Image, display modes and analysis displays (live_display.cc).
  [[nodiscard]] bool SetColor(int region_index, int brightness, int contrast, int saturation,
                              int hue);
  [[nodiscard]] bool PartialEnlarged(bool enable);
  [[nodiscard]] bool SetAutoAFEnable(bool enable);
  [[nodiscard]] bool CheckFuncSupport(int func_type);
  [[nodiscard]] bool SetShowMode(int mode);
  [[nodiscard]] bool SetAntiAliasMode(int mode);
  [[nodiscard]] bool SetShowMultiScreenMode(int mode);
  [[nodiscard]] bool StartJpegVideoJoin(int channel);
  [[nodiscard]] bool SetLensInfoEx(const char* info);
  [[nodiscard]] bool ActiveCrowdDistriMap(bool enable, int win_id);
  [[nodiscard]] bool ShowRuleState(bool enable);
  [[nodiscard]] bool StartRecvFacePic();
  [[nodiscard]] bool SetFeShowMode(int mode);
  int CreateAiHeatMap(const char* beg_time, const char* end_time, int type, int ptz_id);

  // Inbound events whose page event is more than members read into arguments.
  void OnConfigFileExported(const Json::Value& params);
  void OnConfigFileImported(const Json::Value& params);
  void OnSnapOnePictureResult(const Json::Value& params);
  void OnRealTimeVideoException(const Json::Value& params);
  void OnHeatMapStatus(const Json::Value& params);

 private:
  void PublishPageMethods();
  void WireNotifications();
  // Arms (or re-arms) the player-state callback for `player` through `pair`.
  void WatchPlayer(
      OrvikComponentInterface::Pair<void, int, OrvikComponentInterface::PlayerStateDelegate*>
          OrvikComponentInterface::IPlayerMgrSet::*pair,
      int player);
  int CurrentView();
  std::string SnapshotPath();
  [[nodiscard]] bool RunHostStyle(long style, bool on);
  void PlaceImageShape(const wpRect& rect);
  // Sends the request of a page method; true when its reply says so.
  [[nodiscard]] bool RequestSucceeds(const char* method, const Json::Value& params);

  std::int16_t protocol = 0;
  std::int16_t connectedProtocol = -1;
  std::int32_t cachedStream = -1;
  std::int32_t cachedChannel = -1;
  OrvikComponentInterface::HostContext* hostContext;
  Foundation::CSharedPtr<OrvikComponentInterface::IMultiNodeDisplayMgrSet> displayMgrSet;
  Foundation::CSharedPtr<OrvikComponentInterface::IPlayerMgrSet> playerMgrSet;
  Foundation::CSharedPtr<OrvikComponentInterface::IDeviceManagerSet> deviceManagerSet;
  Foundation::CSharedPtr<OrvikComponentInterface::IAdaptorSet> adaptorSet;
  Foundation::CSharedPtr<OrvikComponentInterface::ICustomerInfoSet> customerInfoSet;
  Foundation::CSharedPtr<OrvikComponentInterface::IPTZLocateSet> ptzLocateSet;
  Foundation::CSharedPtr<OrvikComponentInterface::ITimerSet> timerSet;
  InboundEventTable inboundEvents;
  std::string filter;
  std::string defaultName;
  std::string storagePath;
  std::string exportUrl;
  std::string importUrl;
  OrvikComponentInterface::IImageShape* imageShape = nullptr;
  std::int32_t cachedPlayerId = 0;
  bool loggedIn = false;
  std::string authorityInfo;
  // The text GetPlayedTime returns; it must outlive the call that reads it.
  std::string playedTime;
  // The rows of LiveInboundEvents() bound to this adapter's host, one each,
  // filled in the constructor.  The inbound table holds the address of each
  // element, so this vector must never grow (or otherwise reallocate) after
  // the table has taken them.
  std::vector<InboundEventRowHandler> rowHandlers;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_LIVE_SHIMWELL_H_
