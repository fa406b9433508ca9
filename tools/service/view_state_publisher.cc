/*
 * Next first has Compare load change_ with what moved, then returns the whole state on the first
 * call and only the change after that, or nothing when nothing moved. On the first call every
 * branch of Compare runs whatever the device reports, and a skeleton makes sure both "shapes"
 * objects exist even when they are empty.
 */
#include "tools/service/view_state_publisher.h"

#include <utility>

#include <json/value.h>

namespace ferrowyn {

std::optional<std::string> ViewStatePublisher::Next(device::Device& device, DrawnView& drawn) {
  Compare(device, drawn);
  // whole_sent_ is set here, after Compare has already run with it false, so that first Compare
  // loaded every part.
  if (!whole_sent_) {
    whole_sent_ = true;
    Json::Value skeleton(Json::objectValue);
    // Without the skeleton, a state with no shapes would send no "shapes" object at all.
    skeleton["shapes"] = Json::Value(Json::objectValue);
    skeleton["analysis"]["shapes"] = Json::Value(Json::objectValue);
    return change_.TakeWhole(std::move(skeleton));
  }
  if (change_.empty()) return std::nullopt;
  return change_.TakeChange();
}

void ViewStatePublisher::Compare(device::Device& device, DrawnView& drawn) {
  const device::ViewState& view = device.view();
  // The copy of the last view seen skips re-encoding the view parts when neither the view nor the
  // login state changed.
  if (!whole_sent_ || view != seen_view_ || device.logged_in() != seen_logged_in_) {
    seen_view_ = view;
    seen_logged_in_ = device.logged_in();
    change_.Compare({"split"}, view.split);
    change_.Compare({"currentView"}, view.current_view);
    change_.Compare({"fullscreen"}, view.fullscreen);
    change_.Compare({"loggedIn"}, seen_logged_in_);
    Json::Value players(Json::objectValue);
    for (const auto& [index, player] : view.players) players[std::to_string(index)] = player;
    change_.Compare({"players"}, players);
  }
  // TakeDrawn comes first, so the drawn mark is taken even on the first call.
  if (drawn.TakeDrawn() || !whole_sent_) {
    change_.Compare({"overlay"}, drawn.overlay());
    change_.CompareMembers({"shapes"}, drawn.shapes());
    // The clip region is the "clipShape" member of the drawn shapes, or null when there is none.
    change_.Compare({"clipRegion"}, drawn.shapes().get("clipShape", Json::Value()));
    change_.Compare({"clipView"}, drawn.clip_view());
  }
  // Changes are taken on every call, so those made before the whole state went out do not come
  // back later.
  const device::Device::AnalysisChanges moved = device.TakeAnalysisChanges();
  if (!whole_sent_ || moved.enabled)
    change_.Compare({"analysis", "enabled"}, device.AnalysisEnabled());
  if (!whole_sent_) {
    // On the first call, every shape the device displays is sent, whatever moved.shapes lists.
    const Json::Value shapes = device.AnalysisDisplay()["shapes"];
    for (auto shape = shapes.begin(); shape != shapes.end(); ++shape)
      change_.Moved({"analysis", "shapes", shape.name()}, *shape);
    return;
  }
  // After the whole state, only the shapes the device reported are sent again; a null display
  // removes one.
  for (const int number : moved.shapes) {
    change_.Moved({"analysis", "shapes", std::to_string(number)},
                  device.AnalysisShapeDisplay(number));
  }
}

}  // namespace ferrowyn
