// Login, live video, full screen, window count, talk-back, pictures and recording.
#include <cstdint>
#include <cstring>
#include <string>

#include "adapters/common/host_calls.h"
#include "adapters/common/json_members.h"
#include "adapters/common/protocol2.h"
#include "adapters/live/shimwell.h"

namespace Shimwell {

using OrvikComponentInterface::IDeviceManagerSet;
using OrvikComponentInterface::IMultiNodeDisplayMgrSet;
using OrvikComponentInterface::IPlayerMgrSet;

namespace {

// Page methods take `long` for the page's 32-bit integers; requests carry them as such.
int Int32(long value) { return static_cast<int>(value); }

}  // namespace

// Guarded, so an empty reply or a null host gives false. A non-empty reply whose result is not a
// bool still ends in a bad cast.
bool CShimwell::RequestSucceeds(const char* method, const Json::Value& params) {
  return Exchange<bool>(hostContext, method, params, Read::kGuarded);
}

int CShimwell::CurrentView() {
  return CallSet(displayMgrSet, &IMultiNodeDisplayMgrSet::GetCurrentView);
}

long CShimwell::LoginDeviceEx(const char* ip, long port, const char* username, const char* password,
                              long spec_cap) {
  // A session still marked as logged in is closed first. Passing 0 makes the request carry
  // "params": 0.
  if (loggedIn) Notify(hostContext, "LogoutDevice", 0);
  // spec_cap is sent as specCap and also kept, cut to 16 bits, as the protocol that
  // ConnectRealVideo sends. Setting connectedProtocol to the same value makes the protocol test in
  // ConnectRealVideo's shortcut pass after a login.
  protocol = static_cast<std::int16_t>(spec_cap);
  connectedProtocol = protocol;
  // Unguarded: an empty or non-int reply throws here, before loggedIn or any later notification is
  // touched.
  const int result = Exchange<int>(hostContext, "LoginDevice",
                                   Members({{"ip", ip},
                                            {"svrPort", Int32(port)},
                                            {"userName", username},
                                            {"password", password},
                                            {"specCap", Int32(spec_cap)}}),
                                   Read::kUnguarded);
  loggedIn = result > 0;
  if (loggedIn && !authorityInfo.empty()) {
    Notify(hostContext, "SetAuthorityInfo", Members({{"info", authorityInfo}}));
  }
  // These two notifications go out whether or not the login succeeded.
  Notify(hostContext, "SetDecodeRenderType", Members({{"type", 1}, {"renderType", 4}}));
  Notify(hostContext, "SetVisibilityOfAllButtons", Members({{"visible", false}}));
  // The page sees 0 for success. For example, a host result of 5 returns 0, while a negative code
  // such as -3 passes through unchanged.
  if (result > 0) return 0;
  // A login result of 0 is a failed login; 0 would tell the page it succeeded.
  return result == 0 ? -1 : result;
}

bool CShimwell::ConnectRealVideo(long channel, long stream) {
  // The values are narrowed once, so the cache compares and stores the same 32-bit values that are
  // sent.
  const int channel32 = Int32(channel);
  const int stream32 = Int32(stream);
  // The host still shows the player of the last connection to this channel
  // and stream, made with the same protocol: nothing to do.
  if (cachedPlayerId != 0 &&
      CallSet(playerMgrSet, &IPlayerMgrSet::GetViewPlayer, CurrentView()) == cachedPlayerId &&
      cachedChannel == channel32 && cachedStream == stream32 && protocol == connectedProtocol) {
    return true;
  }
  // Unguarded: a reply that is empty or not an int throws here, leaving every cache field as it
  // was.
  const int player = Exchange<int>(
      hostContext, "ConnectRealVideo",
      Members({{"channel", channel32}, {"stream", stream32}, {"protocol", int{protocol}}}),
      Read::kUnguarded);
  // Only a positive player id gets watched and has its channel and stream recorded.
  if (player > 0) {
    WatchPlayer(&IPlayerMgrSet::WatchPlayerState, player);
    Notify(hostContext, "ActivateAutoFocus", Members({{"viewIndex", 0}, {"enable", true}}));
    cachedChannel = channel32;
    cachedStream = stream32;
  }
  // The id is stored even when the connection fails. A stored 0 turns the shortcut above off until
  // the next connection with a nonzero id.
  cachedPlayerId = player;
  connectedProtocol = protocol;
  return player > 0;
}

bool CShimwell::SetFullScreenMode(int fullscreen) {
  // Any positive value asks for full screen; zero or a negative value sends false.
  return RequestSucceeds("SetFullscreen", Members({{"flag", fullscreen > 0}}));
}

bool CShimwell::OnFullScreenClk() {
  // The click is taken whatever the host answers.
  static_cast<void>(SetFullScreenMode(1));
  return true;
}

bool CShimwell::SetVideoWndNum(int num) {
  return RequestSucceeds("SwicthMultiWndNum", Members({{"num", num}}));
}

bool CShimwell::ControlTalking(int sample_rate, int depth, const char* encode, bool enable) {
  return RequestSucceeds(
      "ControlIntercom",
      Members(
          {{"sampleRate", sample_rate}, {"depth", depth}, {"encode", encode}, {"enable", enable}}));
}

bool CShimwell::ControlTalking(int flag) {
  // flag > 0 opens the voice talk and any other value closes it. Both requests name the device
  // that the device manager reports as current.
  const unsigned int device = CallSet(deviceManagerSet, &IDeviceManagerSet::GetCurrentDevice);
  return RequestSucceeds(flag > 0 ? "OpenVoiceTalk" : "CloseVoiceTalk",
                         Members({{"deviceID", device}}));
}

bool CShimwell::CatchPicture(int format, const char* path) {
  // open is always true here, while SnapOnePicture passes its caller's flag.
  return RequestSucceeds("CrabOnePicture",
                         Members({{"format", format}, {"path", path}, {"open", true}}));
}

bool CShimwell::SnapOnePicture(const char* path, const char* format, bool flag) {
  // Only the exact text "jpg" gives format 1, and anything else, including "jpeg", gives 0. The
  // file extension still uses the text as passed, so "snap" with "png" becomes "snap.png".
  const int jpeg = std::strcmp(format, "jpg") == 0 ? 1 : 0;
  return RequestSucceeds(
      "CrabOnePictureByName",
      Members({{"format", jpeg}, {"path", std::string(path) + "." + format}, {"open", flag}}));
}

// The text is kept in playedTime so the returned pointer stays valid until the next call.
// player_id is not sent, and a failed cast throws before the field changes.
const char* CShimwell::GetPlayedTime(int /*player_id*/) {
  playedTime =
      Exchange<std::string>(hostContext, Protocol2Request("GetPlayTime"), Read::kUnguarded);
  return playedTime.c_str();
}

bool CShimwell::RecordVideo(const char* path, int format, bool enable) {
  return RequestSucceeds("ControlRecordingVideo",
                         Members({{"path", path}, {"format", format}, {"enable", enable}}));
}

}  // namespace Shimwell
