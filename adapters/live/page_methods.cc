// The live-view page methods, published in the order the page expects them.
#include "adapters/live/shimwell.h"

#include "adapters/common/page_method_publisher.h"

namespace Shimwell {

// Runs only from OnWebType, after the web3.0 check. Each publish call binds a page name and its
// parameter names to a member of this adapter through hostContext.
void CShimwell::PublishPageMethods() {
  using C = CShimwell;
  const PageMethodPublisher<C> publish(hostContext, this);
  // "ControlTalking" has two forms; the page sees both under one name.
  using TalkWithFormat = bool (C::*)(int, int, const char*, bool);
  using TalkByFlag = bool (C::*)(int);
  // clang-format off
  publish("LoginDeviceEx", &C::LoginDeviceEx, {"ip", "port", "username", "password", "specCap"});
  publish("ConnectRealVideo", &C::ConnectRealVideo, {"channel", "stream"});
  publish("SetFullScreenMode", &C::SetFullScreenMode, {"fullscreen"});
  // An empty list publishes a method that takes no parameters.
  publish("OnFullScreenClk", &C::OnFullScreenClk, {});
  publish("SubVideoWndCtrl", &C::SubVideoWndCtrl, {"style", "state"});
  publish("SetVideoWndNum", &C::SetVideoWndNum, {"num"});
  // The four-parameter form, published first under the shared name.
  publish("ControlTalking", TalkWithFormat{&C::ControlTalking}, {"sampleRate", "depth", "encode", "enable"});
  // The one-parameter form under the same name. The two forms differ only in their parameter
  // lists.
  publish("ControlTalking", TalkByFlag{&C::ControlTalking}, {"flag"});
  publish("CatchPicture", &C::CatchPicture, {"format", "path"});
  // Returns text held in the playedTime member rather than a temporary.
  publish("GetPlayedTime", &C::GetPlayedTime, {"playerId"});
  publish("RecordVideo", &C::RecordVideo, {"path", "format", "enable"});
  publish("SetColor", &C::SetColor, {"regionIndex", "brightness", "contrast", "saturation", "hue"});
  publish("PartialEnlarged", &C::PartialEnlarged, {"enable"});
  publish("SetAutoAFEnable", &C::SetAutoAFEnable, {"enable"});
  publish("CheckFuncSupport", &C::CheckFuncSupport, {"funcType"});
  publish("WriteFile", &C::WriteFile, {"path", "buffer", "mode"});
  publish("ShowFileBrowse", &C::ShowFileBrowse, {});
  publish("ShowOpen", &C::ShowOpen, {});
  publish("ShowSave", &C::ShowSave, {});
  publish("SetFilter", &C::SetFilter, {"filter"});
  publish("SetFilename", &C::SetFilename, {"filename"});
  publish("GetConfigPath", &C::GetConfigPath, {"type"});
  publish("SetConfigPath", &C::SetConfigPath, {"type", "path"});
  publish("SetShowMode", &C::SetShowMode, {"mode"});
  publish("SetAntiAliasMode", &C::SetAntiAliasMode, {"mode"});
  // Five parameters, matching the five arguments of PostOneHttpRequest in order.
  publish("PostOneHttpRequest", &C::PostOneHttpRequest, {"url", "fileName", "contentType", "sessionID", "event"});
  publish("RequestOneCGIInteraction", &C::RequestOneCGIInteraction, {"url", "fileName", "event"});
  publish("SetMouseDrawEnable", &C::SetMouseDrawEnable, {"enable"});
  publish("SetTranslateString", &C::SetTranslateString, {"str"});
  publish("SetShowMultiScreenMode", &C::SetShowMultiScreenMode, {"mode"});
  publish("StartJpegVideoJoin", &C::StartJpegVideoJoin, {"channel"});
  publish("SnapOnePicture", &C::SnapOnePicture, {"path", "format", "flag"});
  // Parameter names are kept exactly as written, so "Path" keeps its capital letter here, unlike
  // the other methods.
  publish("ShowImageInWindow", &C::ShowImageInWindow, {"Path", "enable"});
  publish("SetLensInfoEx", &C::SetLensInfoEx, {"info"});
  publish("ActiveCrowdDistriMap", &C::ActiveCrowdDistriMap, {"enable", "winID"});
  publish("ShowRuleState", &C::ShowRuleState, {"enable"});
  publish("SetConfig", &C::SetConfig, {"name", "table"});
  publish("StartRecvFacePic", &C::StartRecvFacePic, {});
  publish("SetFeShowMode", &C::SetFeShowMode, {"mode"});
  // Published under both spellings of the name, which both reach the same method.
  publish("CreateAiHeatMap", &C::CreateAiHeatMap, {"begTime", "endTime", "type", "ptzID"});
  // The second spelling, "CreateAIHeatMap", takes the same parameters in the same order.
  publish("CreateAIHeatMap", &C::CreateAiHeatMap, {"begTime", "endTime", "type", "ptzID"});
  // clang-format on
}

}  // namespace Shimwell
