/*
 * Answers the page's requests and the host's own actions for the simulated device. Handle parses a
 * request and looks its method up in a static table. It records the method name and request size,
 * because KeepSetting and RequestKeepable read them, then calls the member handler and wraps its
 * value as {"result": ...}. Handlers and host actions queue notices (signals, player-state
 * reports) that TakeNotices hands over in order. Params are read only through Text, Int, Bool and
 * UInt, so a member of the wrong type gives a neutral value instead of failing.
 */
#include "tools/device/device.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

#include <json/reader.h>
#include <json/writer.h>

#include "runtime/json_text.h"
#include "tools/common/compact_json.h"

namespace device {

namespace {

// The state a player reports once it plays.
constexpr int kPlaying = 2;
// The size of the simulated video area that views are cut from.
constexpr int kAreaWidth = 1920;
constexpr int kAreaHeight = 1080;

// [left, top, right, bottom] of `view` when the area is split into `split`
// views on a square grid.
Json::Value ViewRect(int split, int view) {
  // The grid has as many rows as columns: ceil(sqrt(split)), at least 1. Split 5 gives 3 columns,
  // so each view is 640 by 360, and view 4 is [640, 360, 1280, 720].
  const int columns =
      std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(split)))));
  const int width = kAreaWidth / columns;
  const int height = kAreaHeight / columns;
  const int left = (view % columns) * width;
  const int top = (view / columns) * height;
  Json::Value rect(Json::arrayValue);
  for (int value : {left, top, left + width, top + height}) rect.append(value);
  return rect;
}

}  // namespace

// quota_ and worker_ are built from options_, not from the moved-from argument; this works because
// options_ is declared before them.
Device::Device(DeviceOptions options)
    : options_(std::move(options)),
      quota_(std::make_shared<WriteQuota>(options_.write_quota, WriteQuota::kUnlimited,
                                          options_.service_budget)),
      worker_(options_.post) {}

// The recording is stopped first. Each download that reached 100 percent is handed over to be
// written, and every other one is abandoned with its temporary file.
Device::~Device() {
  StopRecording();
  for (auto& [id, download] : downloads_) {
    if (Elapsed(download) == 100) {
      WriteDownload(id, download);
    } else {
      Abandon(download);
    }
  }
  // The worker finishes what it was given as it goes.
}

// Built once and shared by all devices. Several names map to one handler, which tells them apart
// only through current_method_; for example, KeepSetting stores each under its own name.
const std::map<std::string, Device::Handler>& Device::Handlers() {
  // Methods that only change a setting answer true and keep their params.
  static const std::map<std::string, Handler> handlers = {
      {"LoginDevice", &Device::LoginDevice},
      {"LogoutDevice", &Device::LogoutDevice},
      {"ConnectRealVideo", &Device::ConnectRealVideo},
      {"GetPlayTime", &Device::GetPlayTime},
      {"SetFullscreen", &Device::SetFullscreen},
      {"SwicthMultiWndNum", &Device::SwicthMultiWndNum},
      {"OpenVoiceTalk", &Device::VoiceTalk},
      {"CloseVoiceTalk", &Device::VoiceTalk},
      {"ControlIntercom", &Device::VoiceTalk},
      {"SetShowMultiScreenMode", &Device::DisplayMode},
      {"SetFeShowMode", &Device::DisplayMode},
      {"CreateAIHeatMap", &Device::CreateAIHeatMap},
      {"SetVolume", &Device::SetVolume},
      {"NoticeInitializedSignal", &Device::Setting},
      {"SetDecodeRenderType", &Device::Setting},
      {"SetVisibilityOfAllButtons", &Device::Setting},
      {"SetAuthorityInfo", &Device::Setting},
      {"ShowToolbar", &Device::Setting},
      {"ActivateAutoFocus", &Device::Setting},
      {"ActiveLocalEnlarge", &Device::Setting},
      {"EnableManualLocate", &Device::Setting},
      {"ActiveLocalFocus", &Device::Setting},
      {"ActiveMeasureDistance", &Device::Setting},
      {"ActiveKeepRegion", &Device::Setting},
      {"CatchPictureFromDev", &Device::Setting},
      {"SetMouseDrawEnable", &Device::Setting},
      {"SetTranslationTable", &Device::Setting},
      {"AdjustImageParams", &Device::Setting},
      {"SetAFEnable", &Device::Setting},
      {"SetAllVideoDisplayRadio", &Device::Setting},
      {"SetAntiAliasEnable", &Device::Setting},
      {"StartVideoJoin", &Device::Setting},
      {"SetLensInfo", &Device::Setting},
      {"EnableCrowdDistriMap", &Device::Setting},
      {"SetRuleStateEnable", &Device::Setting},
      {"StartRecvFacePic", &Device::Setting},
      {"PlayPreFrame", &Device::Setting},
      {"CrabOnePicture", &Device::CrabOnePicture},
      {"CrabOnePictureByName", &Device::CrabOnePicture},
      {"CrabTriplePicture", &Device::CrabTriplePicture},
      {"ControlRecordingVideo", &Device::ControlRecordingVideo},
      {"WriteFile", &Device::WriteFile},
      {"SelectDirectory", &Device::SelectDirectory},
      {"SelectOpenFile", &Device::SelectOpenFile},
      {"SelectSaveFile", &Device::SelectSaveFile},
      {"GetStoragePath", &Device::GetStoragePath},
      {"SetStoragePath", &Device::SetStoragePath},
      {"ImportConfigFile", &Device::ImportConfigFile},
      {"ExportConfigFile", &Device::ExportConfigFile},
      {"DownloadByTime", &Device::DownloadByTime},
      {"DownloadByFile", &Device::DownloadByFile},
      {"DownloadByFileEx", &Device::DownloadByFileEx},
      {"GetDownoadProgress", &Device::GetDownoadProgress},
      {"StopDownloadEx", &Device::StopDownloadEx},
      {"StopAllDownload", &Device::StopAllDownload},
      {"CreateVideoAnalyseContainer", &Device::CreateVideoAnalyseContainer},
      {"EnableVideoAnalyseContainer", &Device::EnableVideoAnalyseContainer},
      {"CreateMainVideoAnalyseShape", &Device::CreateMainVideoAnalyseShape},
      {"AddSubVideoAnalyseShape", &Device::AddSubVideoAnalyseShape},
      {"GetVideoAnalyseShapeConfigData", &Device::GetVideoAnalyseShapeConfigData},
      {"DeleteVideoAnalyseShape", &Device::DeleteVideoAnalyseShape},
      {"DeleteAllVideoAnalyseShape", &Device::DeleteAllVideoAnalyseShape},
      {"SelectVideoAnalyseShape", &Device::SetShapeAttribute},
      {"EnableVideoAnalyseShape", &Device::SetShapeAttribute},
      {"RedrawVideoAnalyseShape", &Device::SetShapeAttribute},
      {"SetVideoAnalyseShapeShowName", &Device::SetShapeAttribute},
      {"ShowVideoAnalyseShape", &Device::SetShapeAttribute},
      {"SetVideoAnalyseShapeDirection", &Device::SetShapeAttribute},
      {"SetVideoAnalyseShapeColor", &Device::SetShapeAttribute},
      {"SetVideoAnalyseContainerTip", &Device::SetContainerAttribute},
      {"SetHaveAdjustBox", &Device::SetContainerAttribute},
  };
  return handlers;
}

// Returns the empty text, and calls no handler, when the request is not JSON, not an object, has
// no string "method", or names no method in the table.
std::string Device::Handle(const std::string& request) {
  Json::Value value;
  if (!Foundation::ReadJson(request, &value)) return "";
  if (!value.isObject() || !value["method"].isString()) return "";
  const auto handler = Handlers().find(value["method"].asString());
  if (handler == Handlers().end()) return "";
  // A page can send any value of any type: members are read only when
  // they have the type a handler expects (see the accessors it uses).
  Json::Value params = value.get("params", Json::Value());
  // Both must be set before the handler runs: KeepSetting keys settings_ by current_method_, and
  // Keepable checks request_bytes_ against kMaxKeptRequestBytes.
  current_method_ = handler->first;
  request_bytes_ = request.size();
  Json::Value reply(Json::objectValue);
  reply["result"] = (this->*handler->second)(params);
  // The handler has already run, so the device's state changes even when the reply is faulty. With
  // four faults and a cycle of five, turns 0 to 3 send a fault and turn 4 the true reply; the
  // sixth request (replies_sent_ 5) gets turn 0, the empty text.
  if (options_.faulty_replies) {
    static const char* const kFaults[] = {"", "{\"result\": ", "[1, 2]", "\"text\""};
    const std::size_t turn = replies_sent_++ % (std::size(kFaults) + 1);
    if (turn < std::size(kFaults)) return kFaults[turn];
  }
  return tools::CompactJson(reply);
}

std::vector<Notice> Device::TakeNotices() {
  // A moved-from vector is only valid, not surely empty, so it is cleared before new notices are
  // queued.
  std::vector<Notice> taken = std::move(notices_);
  notices_.clear();
  return taken;
}

void Device::Inbound(const std::string& name, Json::Value params) {
  notices_.push_back({Notice::Kind::kInbound, name, std::move(params)});
}

void Device::Signal(const std::string& name, Json::Value args) {
  notices_.push_back({Notice::Kind::kSignal, name, std::move(args)});
}

// --- What a person does at the host.

void Device::SelectView(int view) {
  // A view outside the current split is ignored and sends no signal.
  if (view < 0 || view >= view_.split) return;
  view_.current_view = view;
  Json::Value args(Json::arrayValue);
  args.append(view);
  args.append(ViewRect(view_.split, view));
  Signal("videoPlayWinRegionChangeSignal", args);
}

void Device::ChangeMode(int mode) {
  mode_ = mode;
  Json::Value args(Json::arrayValue);
  args.append(mode);
  Signal("ModeChangedSignal", args);
}

void Device::Logout() {
  // Only the login and its players are dropped; the split, current view, settings and downloads
  // stay.
  login_handle_ = 0;
  view_.players.clear();
  player_started_.clear();
  player_channels_.clear();
  StopRecording();
}

// --- Live and view.

Json::Value Device::LoginDevice(const Json::Value& p) {
  const std::string ip = Text(p, "ip");
  // The checks run in a fixed order: reachability (a non-empty ip and a positive port), then user,
  // then password. So a wrong user on a bad port reports kUnreachable.
  if (ip.empty() || Int(p, "svrPort") <= 0) return kUnreachable;
  if (Text(p, "userName") != kUser) return kUnknownUser;
  if (Text(p, "password") != kPassword) return kWrongPassword;
  // Handles count up from 1, so a successful login is always positive, which is what logged_in()
  // tests.
  login_handle_ = next_login_++;
  return login_handle_;
}

Json::Value Device::LogoutDevice(const Json::Value&) {
  const bool was = logged_in();
  Logout();
  return was;
}

Json::Value Device::ConnectRealVideo(const Json::Value& p) {
  // A negative or non-integer channel is refused only if negative; a missing one reads as 0 and is
  // accepted.
  if (!logged_in() || Int(p, "channel") < 0) return -1;
  const int player = next_player_++;
  const int view = view_.current_view;
  // The current view's previous player, if any, is forgotten. Player ids keep counting and are
  // never reused.
  if (auto old = view_.players.find(view); old != view_.players.end()) StopPlayer(old->second);
  view_.players[view] = player;
  player_started_[player] = options_.clock();
  player_channels_[player] = Int(p, "channel");
  Json::Value report(Json::arrayValue);
  report.append(player);
  report.append(kPlaying);
  // The report is queued with an empty name; its kind and args [player, state] carry the meaning.
  notices_.push_back({Notice::Kind::kPlayerState, "", report});
  return player;
}

void Device::StopPlayer(int player) {
  player_started_.erase(player);
  player_channels_.erase(player);
}

Json::Value Device::GetPlayTime(const Json::Value&) {
  long long seconds = 0;
  // With no player in the current view, the time reads 00:00:00.
  if (auto player = view_.players.find(view_.current_view); player != view_.players.end()) {
    seconds = std::chrono::duration_cast<std::chrono::seconds>(options_.clock() -
                                                               player_started_[player->second])
                  .count();
  }
  char text[32];
  // 3725 seconds gives "01:02:05". Hours are not wrapped, so 100 hours or more print three digits.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

Json::Value Device::SetFullscreen(const Json::Value& p) {
  view_.fullscreen = Bool(p, "flag");
  // Re-selecting the same view re-sends the region signal for the new fullscreen state.
  SelectView(view_.current_view);
  return true;
}

Json::Value Device::SwicthMultiWndNum(const Json::Value& p) {
  const int num = Int(p, "num");
  // Splits from 1 to 64 are accepted; a missing or non-integer num reads as 0 and is refused.
  if (num < 1 || num > 64) return false;
  view_.split = num;
  // Players of views that no longer exist stop.
  for (auto it = view_.players.begin(); it != view_.players.end();) {
    if (it->first >= num) {
      StopPlayer(it->second);
      it = view_.players.erase(it);
    } else {
      ++it;
    }
  }
  // When the current view no longer exists it falls back to 0. Either way SelectView signals the
  // region under the new grid.
  SelectView(view_.current_view < num ? view_.current_view : 0);
  return true;
}

bool Device::KeepSetting(const Json::Value& p) {
  if (!Keepable(p)) return false;
  // When settings_ is full, a method already kept may still overwrite its entry, but a new method
  // is refused and changes nothing.
  if (settings_.size() >= kMaxSettings && settings_.count(current_method_) == 0) return false;
  settings_[current_method_] = p;
  return true;
}

Json::Value Device::VoiceTalk(const Json::Value& p) {
  if (!logged_in()) return false;
  return KeepSetting(p);
}

Json::Value Device::DisplayMode(const Json::Value& p) {
  if (!KeepSetting(p)) return false;
  // Choosing the mode the picture is in already changes nothing to report.
  const int mode = Text(p, "mode") == "Original" ? 0 : 1;
  if (mode != mode_) ChangeMode(mode);
  return true;
}

Json::Value Device::CreateAIHeatMap(const Json::Value& p) {
  // 0 is the failure value; ids handed out start at 1.
  if (!logged_in() || Text(p, "beginTime").empty() || Text(p, "endTime").empty()) return 0;
  if (!KeepSetting(p)) return 0;
  return next_heat_map_++;
}

Json::Value Device::SetVolume(const Json::Value& p) {
  const int volume = Int(p, "volume");
  // The range is 0 to 100 inclusive; a missing volume reads as 0 and is accepted.
  if (volume < 0 || volume > 100) return false;
  return KeepSetting(p);
}

Json::Value Device::Setting(const Json::Value& p) { return KeepSetting(p); }

// --- Reading params whatever the page sent.

std::string Device::Text(const Json::Value& params, const char* key) {
  // Params that are not an object, such as the null that Handle passes when "params" is missing,
  // give the neutral value.
  if (!params.isObject()) return "";
  const Json::Value& value = params[key];
  return value.isString() ? value.asString() : "";
}

int Device::Int(const Json::Value& params, const char* key) {
  if (!params.isObject()) return 0;
  const Json::Value& value = params[key];
  // In jsoncpp, isInt is true only for numbers that fit an int exactly, so a fraction or a number
  // too large reads as 0.
  return value.isInt() ? value.asInt() : 0;
}

bool Device::Bool(const Json::Value& params, const char* key) {
  if (!params.isObject()) return false;
  const Json::Value& value = params[key];
  // Besides true and false, an integer counts: any non-zero int reads as true.
  return value.isBool() ? value.asBool() : (value.isInt() && value.asInt() != 0);
}

unsigned int Device::UInt(const Json::Value& params, const char* key) {
  if (!params.isObject()) return 0;
  const Json::Value& value = params[key];
  // Negative numbers and numbers beyond unsigned int fail isUInt and read as 0.
  return value.isUInt() ? value.asUInt() : 0;
}

}  // namespace device
