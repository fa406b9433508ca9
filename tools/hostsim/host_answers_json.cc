/*
 * Builds a JSON object holding only the HostAnswers fields that differ between two snapshots, each
 * under its script key and valued from the later snapshot. Most fields share one generic
 * comparison. The view player, the kind paths and the view rectangle each get their own comparison
 * or JSON shape.
 */
#include "tools/hostsim/host_answers_json.h"

#include <string>

namespace hostsim {
namespace {

// Compares all four sides exactly, with no tolerance for the floats.
bool SameRect(const wpRect& a, const wpRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// With no per-view overrides this is the single view_player number. Otherwise it is an object
// keyed by the view number as text, and the default view_player is left out: {{1, 9}} gives {"1":
// 9}.
Json::Value ViewPlayerValue(const HostAnswers& answers) {
  if (answers.view_player_by_view.empty()) return answers.view_player;
  Json::Value players(Json::objectValue);
  for (const auto& [view, player] : answers.view_player_by_view) {
    players[std::to_string(view)] = player;
  }
  return players;
}

// Gives four numbers in left, top, right, bottom order, widened to double so the JSON holds them
// as reals.
Json::Value RectValue(const wpRect& rect) {
  Json::Value sides(Json::arrayValue);
  for (float side : {rect.left, rect.top, rect.right, rect.bottom}) {
    sides.append(static_cast<double>(side));
  }
  return sides;
}

Json::Value KindPathValue(const HostAnswers& answers) {
  Json::Value paths(Json::objectValue);
  for (const auto& [kind, path] : answers.kind_path) paths[kind] = path;
  return paths;
}

}  // namespace

Json::Value ChangedHostKeys(const HostAnswers& before, const HostAnswers& after) {
  Json::Value keys(Json::objectValue);
  // Taking a pointer to member lets one lambda serve fields of any type, as long as that type
  // compares with != and converts to Json::Value.
  auto plain = [&](const char* key, auto HostAnswers::*field) {
    if (before.*field != after.*field) keys[key] = after.*field;
  };
  plain("currentView", &HostAnswers::current_view);
  // A change in either part resends the whole value, because ViewPlayerValue picks its shape from
  // both parts.
  if (before.view_player != after.view_player ||
      before.view_player_by_view != after.view_player_by_view) {
    keys["viewPlayer"] = ViewPlayerValue(after);
  }
  plain("findViewPlayer", &HostAnswers::find_view_player);
  plain("currentDevice", &HostAnswers::current_device);
  if (before.kind_path != after.kind_path) keys["kindPath"] = KindPathValue(after);
  if (!SameRect(before.view_rect, after.view_rect)) keys["viewRect"] = RectValue(after.view_rect);
  plain("displayFlag", &HostAnswers::display_flag);
  plain("displayValue", &HostAnswers::display_value);
  plain("playerFlag", &HostAnswers::player_flag);
  plain("ptzFlag", &HostAnswers::ptz_flag);
  plain("viewObject", &HostAnswers::view_object);
  plain("shapeVisible", &HostAnswers::shape_visible);
  plain("analysisShape", &HostAnswers::analysis_shape);
  return keys;
}

}  // namespace hostsim
