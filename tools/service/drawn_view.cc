#include "tools/service/drawn_view.h"

#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "tools/hostscript/json_line.h"
#include "tools/service/page_json.h"

namespace ferrowyn {
namespace {

namespace op = hostsim::operation;

Json::Value TextValue(const char* text) {
  return text != nullptr ? Json::Value(text) : Json::Value();
}

// A coordinate as the page reads it: the float's shortest decimal.
Json::Value Coordinate(float value) {
  return std::isfinite(value) ? Json::Value(hostscript::ShortestDecimal(value)) : Json::Value();
}

}  // namespace

void DrawnView::Apply(const hostsim::HostOperation& operation, int current_view) {
  drawn_ = true;
  if (const auto* image = std::get_if<op::SetImage>(&operation)) {
    overlay_["image"] = TextValue(image->path);
  } else if (const auto* visible = std::get_if<op::SetVisible>(&operation)) {
    overlay_["visible"] = visible->visible;
  } else if (const auto* geometry = std::get_if<op::SetGeometry>(&operation)) {
    Json::Value rect(Json::arrayValue);
    for (float value : {geometry->x, geometry->y, geometry->width, geometry->height})
      rect.append(Coordinate(value));
    overlay_["rect"] = std::move(rect);
  } else if (std::holds_alternative<op::CreateShape>(operation)) {
    overlay_["view"] = current_view;
  } else if (const auto* analysis = std::get_if<op::CreateAnalysisShape>(&operation)) {
    clip_view_ = analysis->view;
  } else if (std::holds_alternative<op::ReleaseShape>(operation)) {
    // The factory's shapes are the clip region's, one at a time: a released
    // one is no longer drawn.
    shapes_ = Json::Value(Json::objectValue);
    clip_view_ = Json::Value();
  } else if (const auto* shape = std::get_if<op::ConfigureShape>(&operation)) {
    // A shape's text is JSON when the plug-in wrote it well, else kept as text.
    if (shape->key == nullptr) return;
    std::optional<Json::Value> parsed =
        shape->text != nullptr ? ParseJson(shape->text) : std::nullopt;
    shapes_[shape->key] = parsed ? std::move(*parsed) : TextValue(shape->text);
  }
}

bool DrawnView::TakeDrawn() { return std::exchange(drawn_, false); }

}  // namespace ferrowyn
