// The live-view adapter's inbound Protocol2 events and the page events they fire.
#include "adapters/common/inbound_event_row.h"
#include "adapters/live/shimwell.h"

#include <utility>

namespace Shimwell {

namespace {

// Each helper fills one ArgSpec as {kind, member name, integer}. Only Const sets the integer,
// ConstText puts its fixed text in the name slot, and Const and EmptyText leave the name null.
ArgSpec Int(const char* name) { return {ArgSpec::kInt, name, 0}; }
ArgSpec Real(const char* name) { return {ArgSpec::kReal, name, 0}; }
ArgSpec Bool(const char* name) { return {ArgSpec::kBool, name, 0}; }
ArgSpec Text(const char* name) { return {ArgSpec::kText, name, 0}; }
ArgSpec TextOrEmpty(const char* name) { return {ArgSpec::kTextOrEmpty, name, 0}; }
ArgSpec AfterBackslash(const char* name) { return {ArgSpec::kAfterLastBackslash, name, 0}; }
ArgSpec Styled(const char* name) { return {ArgSpec::kStyled, name, 0}; }
ArgSpec Const(std::int32_t value) { return {ArgSpec::kConstInt, nullptr, value}; }
ArgSpec ConstText(const char* text) { return {ArgSpec::kConstText, text, 0}; }
ArgSpec EmptyText() { return {ArgSpec::kEmptyText, nullptr, 0}; }

// A row that reads members of the inbound params into the arguments of page_event. Its handler
// stays null, so WireNotifications fires it through the generic row handler at the same index.
LiveInboundEventRow Row(const char* inbound, const char* page_event, std::vector<ArgSpec> args) {
  return {inbound, page_event, std::move(args), nullptr};
}

// An inbound event whose page event the adapter's own `handler` makes.
LiveInboundEventRow HandledBy(const char* inbound, void (CShimwell::*handler)(const Json::Value&)) {
  // There is no page event name and there are no arguments, because the member handler builds and
  // fires the page event itself.
  return {inbound, nullptr, {}, handler};
}

// These are the five arguments shared by the three region rows: an index, then the left, top,
// right and bottom edges.
std::vector<ArgSpec> Region() {
  return {Int("index"), Int("left"), Int("top"), Int("right"), Int("bottom")};
}

}  // namespace

// The table is built on the first call and kept from then on. WireNotifications uses each row's
// index as the index of its rowHandlers entry, so the position of a row matters.
const std::vector<LiveInboundEventRow>& LiveInboundEvents() {
  // Several inbound names share one page event: three feed RegionChanged and two feed
  // FileDialogInfo, where the directory row pads the first and last arguments with empty texts.
  // MeasureDistance fills the fixed slots of MousePtzEvent with Const(0), SelectLocolFocusRegion
  // puts a leading 0 ahead of the rectangle, and MotionDetectConfig puts the constant text
  // "MotionDetect" before its info.
  static const std::vector<LiveInboundEventRow> rows = {
      Row("LocalEnlargingCancelled", "RButtonDown", {Int("state")}),
      Row("SelectedFileInfo", "FileDialogInfo",
          {AfterBackslash("FileName"), Text("FileName"), Text("Accepts")}),
      Row("SelectedDirectory", "FileDialogInfo", {EmptyText(), Text("PathName"), EmptyText()}),
      Row("FocusStatus", "FocusZoomStatus",
          {Real("focus"), Real("zoom"), TextOrEmpty("focusStatus")}),
      Row("ManualLocate", "RegionChanged", Region()),
      Row("PTZLocate", "RegionChanged", Region()),
      Row("SelectLocolFocusRegion", "LocalFocus",
          {Const(0), Int("left"), Int("top"), Int("right"), Int("bottom")}),
      HandledBy("ConfigFileExported", &CShimwell::OnConfigFileExported),
      HandledBy("ConfigFileImported", &CShimwell::OnConfigFileImported),
      Row("MeasureDistance", "MousePtzEvent",
          {Int("winID"), Const(0), Int("x"), Int("y"), Const(0), Const(0), Const(0)}),
      Row("SuperRegionDataChangeded", "RegionChanged", Region()),
      Row("ResolutionChange", "ResolutionChange", {Int("width"), Int("height")}),
      Row("JpegVideoJoinInfo", "JpegVideoJoinInfo",
          {Bool("result"), Text("pano"), Text("dist"), Text("pic")}),
      Row("MotionDetectConfig", "OutPutStringInfo", {ConstText("MotionDetect"), Text("info")}),
      HandledBy("SnapOnePictureResult", &CShimwell::OnSnapOnePictureResult),
      HandledBy("RealTimeVideoException", &CShimwell::OnRealTimeVideoException),
      Row("RecordDiskFull", "RecordDiskFull", {}),
      Row("WorkSuitInfoRegister", "WorkSuitInfoRegister",
          {Text("Tag"), Int("Status"), Text("FileName")}),
      Row("WorkSuitRegPicNum", "WorkSuitRegPicNum", {Int("num"), Int("status")}),
      Row("KeepRegionInfo", "KeepRegionInfo",
          {Int("left"), Int("top"), Int("right"), Int("bottom")}),
      Row("FDPictureUrl", "FDPictureUrl", {Text("info")}),
      Row("HumanTrait", "HumanTrait", {Styled("info")}),
      Row("TrafficJunction", "TrafficJunction", {Styled("info")}),
      Row("FRPictureUrl", "FRPictureUrl", {Text("info")}),
      HandledBy("HeatMapStatus", &CShimwell::OnHeatMapStatus),
      Row("FeInstallMode", "FeInstallMode", {Int("installMode")}),
      Row("SplitMode", "SplitMode", {Styled("data")}),
  };
  // Returning a reference to the static lets every caller share the one table without copying it.
  return rows;
}

}  // namespace Shimwell
