// Notifications to the page: the wiring run when a "web3.0" page is
// announced, the host signals, the player-state callback, and the inbound
// events whose page event is more than members read into arguments.
#include <string>

#include "adapters/common/event_params.h"
#include "adapters/common/host_calls.h"
#include "adapters/common/json_members.h"
#include "adapters/common/page_event.h"
#include "adapters/common/protocol2.h"
#include "adapters/live/shimwell.h"

namespace Shimwell {

using fastdelegate::MakeDelegate;
using OrvikComponentInterface::IPlayerMgrSet;
using OrvikComponentInterface::PlayerStateDelegate;

namespace {

// Page "message" events carry one text argument. The picture, configuration-file and heat-map
// reports all go through this helper.
void FireMessage(const OrvikComponentInterface::HostContext* host, const std::string& text) {
  FirePageEvent(host, "message", {EventArg::Text(text)});
}

// The host's CatchOnePicture signal and the SnapOnePictureResult event both report a picture with
// this same styled text.
std::string CatchPictureMessage(const std::string& name) {
  return StyledMessage("CatchPicture", Members({{"name", name}}));
}

// The one-line report of a finished configuration import or export.
std::string ConfigFileReport(const char* event, const std::string& url, const Json::Value& params) {
  // A true success gives 200 in both code and errorCode; anything else gives 1 in both.
  const int code = ParamBool(params, "success") ? 200 : 1;
  return CompactMessage(
      event, Members({{"code", code}, {"errorCode", code}, {"reqURL", url}, {"statueCode", ""}}));
}

}  // namespace

// Registers the inbound entry point, one handler for each row of the inbound table, and three host
// signals.
void CShimwell::WireNotifications() {
  // Before "InterfaceInstantiationSignal" there is no record to write the
  // entry into; the table and the signals do not need one.
  if (adaptorSet) {
    // The host calls this entry with each inbound event text, and HandleInboundText hands that
    // text to the dispatcher.
    adaptorSet->InboundText = MakeDelegate<&CShimwell::HandleInboundText>(this);
  }
  const std::vector<LiveInboundEventRow>& rows = LiveInboundEvents();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows with their own member handler bind it to this adapter. The others bind the rowHandlers
    // entry at the same index, so rowHandlers needs at least as many entries as the table has
    // rows.
    const InboundEventHandler handler =
        rows[i].handler != nullptr
            ? InboundEventHandler(this, rows[i].handler)
            : InboundEventHandler(&rowHandlers[i], &InboundEventRowHandler::Fire);
    inboundEvents.Add(rows[i].inbound, handler);
  }
  ConnectSignal(hostContext, "CatchOnePicture", MakeDelegate<&CShimwell::OnCatchOnePicture>(this));
  ConnectSignal(hostContext, "videoPlayWinRegionChangeSignal",
                MakeDelegate<&CShimwell::OnViewRegionChange>(this));
  ConnectSignal(hostContext, "ModeChangedSignal", MakeDelegate<&CShimwell::OnModeChanged>(this));
}

void CShimwell::OnCatchOnePicture(int /*unused1*/, const char* name, int /*unused3*/,
                                  int /*unused4*/) {
  // A null picture name becomes an empty one before it is put into the message text.
  FireMessage(hostContext, CatchPictureMessage(name != nullptr ? name : ""));
}

void CShimwell::OnModeChanged(int mode) {
  // The toolbar is shown only in mode 0.
  Notify(hostContext, "ShowToolbar", Members({{"visible", mode == 0}}));
}

bool CShimwell::OnPlayerState(int /*unused1*/, int player, int state, int /*unused4*/) {
  // Maps the host state for the page: state 2 becomes 1 and any other state becomes 0, with the
  // outer arguments fixed at 0.
  FirePageEvent(hostContext, "StateChanged",
                {EventArg::Int(0), EventArg::Int(state == 2 ? 1 : 0), EventArg::Int(0)});
  // The callback is renewed after each report through the rewatch pair. True is returned whatever
  // the host does.
  WatchPlayer(&IPlayerMgrSet::RewatchPlayerState, player);
  return true;
}

// Serves both the first watch from ConnectRealVideo and the rewatch from OnPlayerState. The pair
// member chooses which player-set call receives the player and the callback.
void CShimwell::WatchPlayer(
    OrvikComponentInterface::Pair<void, int, PlayerStateDelegate*> IPlayerMgrSet::*pair,
    int player) {
  PlayerStateDelegate callback = fastdelegate::MakeDelegate<&CShimwell::OnPlayerState>(this);
  CallSet(playerMgrSet, pair, player, &callback);
}

void CShimwell::OnConfigFileExported(const Json::Value& params) {
  // Reports with the URL kept by the last RequestOneCGIInteraction.
  FireMessage(hostContext, ConfigFileReport("configFileExport", exportUrl, params));
}

void CShimwell::OnConfigFileImported(const Json::Value& params) {
  // Reports with the URL kept by the last PostOneHttpRequest.
  FireMessage(hostContext, ConfigFileReport("configFileImport", importUrl, params));
}

void CShimwell::OnSnapOnePictureResult(const Json::Value& params) {
  FireMessage(hostContext, CatchPictureMessage(ParamText(params, "name")));
}

void CShimwell::OnRealTimeVideoException(const Json::Value& params) {
  // An error of 1 fires ErrorCode with 17 and 1; any other value fires it with 0 and -1.
  const bool lost = ParamInt(params, "error") == 1;
  FirePageEvent(hostContext, "ErrorCode",
                {EventArg::Int(lost ? 17 : 0), EventArg::Int(lost ? 1 : -1)});
}

void CShimwell::OnHeatMapStatus(const Json::Value& params) {
  // Only Status is forwarded, as an integer, inside a styled HeatMapStatus message.
  FireMessage(hostContext,
              StyledMessage("HeatMapStatus", Members({{"Status", ParamInt(params, "Status")}})));
}

}  // namespace Shimwell
