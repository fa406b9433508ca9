// The container and the shape commands: each sends one request in the
// container, a few follow it with a request that clears the container's tip,
// and three answer with a constant.
#include <cstdint>

#include "adapters/analysis/video_analyse.h"
#include "adapters/common/json_members.h"
#include "adapters/common/protocol2.h"
#include "runtime/format_decimal.h"

namespace Shimwell {

// The id is narrowed to 32 bits before formatting, the same width ReadDecimal gives shape numbers
// when they come back from creation.
Json::Value CVideoAnalyse::ShapeNumber(long shape_id) {
  return Foundation::FormatDecimal(static_cast<std::int32_t>(shape_id));
}

// `members` is taken by value, and any "containerID" it already holds is overwritten. A null
// `members` becomes an object through jsoncpp's operator[], so Json::Value() yields
// {"containerID": ...} alone.
Json::Value CVideoAnalyse::InContainer(Json::Value members) const {
  members["containerID"] = containerId;
  return members;
}

// Every command but creation and the tip clearing in ClearTipIf goes through here. Until
// EnableVideoAnalyseModule has created the container, containerId is empty and is sent that way.
bool CVideoAnalyse::ContainerRequestSucceeds(const char* method, const Json::Value& members) {
  return Exchange<bool>(hostContext, method, InContainer(members), Read::kGuarded);
}

// "shapeID" is set after `members` is built, so it replaces any "shapeID" the caller put in.
bool CVideoAnalyse::ShapeRequestSucceeds(const char* method, long shape_id, Json::Value members) {
  members["shapeID"] = ShapeNumber(shape_id);
  return ContainerRequestSucceeds(method, members);
}

// The clearing is only notified and its outcome is not read. The value passed on is always that of
// the request before it.
bool CVideoAnalyse::ClearTipIf(bool result) {
  if (result)
    Notify(hostContext, "SetVideoAnalyseContainerTip", InContainer(Members({{"tip", ""}})));
  return result;
}

bool CVideoAnalyse::EnableVideoAnalyseModule(bool flag) {
  // Created once: a failed creation throws before containerId is set, so the
  // next call tries again.
  if (containerId.empty()) {
    // Sent with no members, so this request carries no containerID.
    containerId = Exchange<std::string>(hostContext, "CreateVideoAnalyseContainer", Json::Value(),
                                        Read::kUnguarded);
  }
  // The flag is sent whether it enables or disables. containerId is never cleared here, so a later
  // enable reuses the same container.
  return ContainerRequestSucceeds("EnableVideoAnalyseContainer", Members({{"flag", flag}}));
}

bool CVideoAnalyse::DeleteVideoAnalyseShape(long shape_id) {
  // The tip is cleared only when the delete succeeded. A failed delete leaves it as it was.
  return ClearTipIf(ShapeRequestSucceeds("DeleteVideoAnalyseShape", shape_id, Json::Value()));
}

bool CVideoAnalyse::SelectVideoAnalyseShape(long shape_id, bool flag) {
  // With flag true the result is returned untouched. With flag false and a successful request, the
  // tip is also cleared.
  const bool result =
      ShapeRequestSucceeds("SelectVideoAnalyseShape", shape_id, Members({{"flag", flag}}));
  // Only a shape that is no longer selected takes its tip along.
  return flag ? result : ClearTipIf(result);
}

bool CVideoAnalyse::DeleteAllVideoAnalyseShape() {
  // Like DeleteVideoAnalyseShape, but for the whole container and with no shapeID.
  return ClearTipIf(ContainerRequestSucceeds("DeleteAllVideoAnalyseShape", Json::Value()));
}

bool CVideoAnalyse::EnableVideoAnalyseShape(long shape_id, bool flag) {
  return ShapeRequestSucceeds("EnableVideoAnalyseShape", shape_id, Members({{"flag", flag}}));
}

bool CVideoAnalyse::RedrawVideoAnalyseShape(long shape_id) {
  return ShapeRequestSucceeds("RedrawVideoAnalyseShape", shape_id, Json::Value());
}

bool CVideoAnalyse::SetVideoAnalyseShapeShowName(long shape_id, const char* name) {
  return ShapeRequestSucceeds("SetVideoAnalyseShapeShowName", shape_id, Members({{"name", name}}));
}

bool CVideoAnalyse::SetVideoAnalyseShapeMaxPtNum(long /*shape_id*/, int /*max_pt_num*/,
                                                 int /*min_pt_num*/) {
  return true;
}

bool CVideoAnalyse::ShowVideoAnalyseShape(long shape_id, bool flag) {
  return ShapeRequestSucceeds("ShowVideoAnalyseShape", shape_id, Members({{"flag", flag}}));
}

// No selection is tracked by this adapter, so this is -1 whatever SelectVideoAnalyseShape last
// selected.
long CVideoAnalyse::GetSelectedVideoAnalyseShapeID() { return -1; }

bool CVideoAnalyse::SelectCurVideoAnalyseShape(long /*shape_id*/, bool /*flag*/) { return false; }

bool CVideoAnalyse::SetVideoAnalyseShapeDirection(long shape_id, int direction) {
  // The direction number is sent as given, with no range check.
  return ShapeRequestSucceeds("SetVideoAnalyseShapeDirection", shape_id,
                              Members({{"direction", direction}}));
}

// win_id is not sent. This is the same method ClearTipIf uses, but here the reply is read and
// returned.
bool CVideoAnalyse::SetVideoAnalyseContainerTip(long /*win_id*/, const char* tip) {
  return ContainerRequestSucceeds("SetVideoAnalyseContainerTip", Members({{"tip", tip}}));
}

// shape_id is not sent: the request names only the container, so the flag applies to the container
// as a whole.
bool CVideoAnalyse::SetAdjustBoxbShow(long /*shape_id*/, bool flag) {
  return ContainerRequestSucceeds("SetHaveAdjustBox", Members({{"flag", flag}}));
}

bool CVideoAnalyse::SetVideoAnalyseShapeColor(long shape_id, int red, int green, int blue,
                                              bool sel) {
  // The components and `sel` are sent as given, with no range check.
  return ShapeRequestSucceeds(
      "SetVideoAnalyseShapeColor", shape_id,
      Members({{"red", red}, {"green", green}, {"blue", blue}, {"sel", sel}}));
}

}  // namespace Shimwell
