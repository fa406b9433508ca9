// Analysis containers and their shapes.  The device keeps what each shape
// was created and configured with, so that the read-back gives it again.
#include <cstdlib>
#include <memory>
#include <utility>

#include <json/reader.h>
#include <json/writer.h>

#include "runtime/json_text.h"
#include "tools/common/compact_json.h"
#include "tools/device/device.h"
#include "tools/device/kept_cost.h"

namespace device {

namespace {

// Gives an empty object when the text does not parse or parses to a non-object such as "[1,2]", so
// callers can always index members of the result.
Json::Value ParseObject(const std::string& text) {
  Json::Value value;
  if (!Foundation::ReadJson(text, &value) || !value.isObject()) {
    return Json::Value(Json::objectValue);
  }
  return value;
}

// A pixel-count rectangle is stored by its corners: a size pair [w, h] from
// the page becomes [[0, 0], [w, h]].
void StoreCorners(Json::Value& data) {
  // Indexing a missing member adds it as null; the else branch removes that null again. Any other
  // value, such as a three-element array, is kept as given.
  Json::Value& rect = data["PixelRectangle"];
  if (rect.isArray() && rect.size() == 2 && rect[0].isInt() && rect[1].isInt()) {
    Json::Value corners(Json::arrayValue);
    Json::Value origin(Json::arrayValue);
    origin.append(0);
    origin.append(0);
    corners.append(origin);
    corners.append(rect);
    rect = corners;
  } else if (rect.isNull()) {
    data.removeMember("PixelRectangle");
  }
}

// Non-numeric text gives 0, and "12abc" gives 12.
int ShapeNumber(const std::string& text) { return std::atoi(text.c_str()); }

// The "flag" of the last call of `method` on a shape, or `otherwise`.
bool LastFlag(const Json::Value& attributes, const char* method, bool otherwise) {
  // On a const value, a missing method or flag reads as null and adds nothing; anything that is
  // not a bool yields `otherwise`.
  const Json::Value& flag = attributes[method]["flag"];
  return flag.isBool() ? flag.asBool() : otherwise;
}

}  // namespace

Device::Container* Device::FindContainer(const Json::Value& params) {
  // A null result means the page named an unknown container; every caller treats that as failure.
  auto container = containers_.find(Text(params, "containerID"));
  return container == containers_.end() ? nullptr : &container->second;
}

Device::Shape* Device::FindShape(const Json::Value& params) {
  Container* container = FindContainer(params);
  if (container == nullptr) return nullptr;
  // The shape is found only within the named container; a right shapeID under the wrong
  // containerID gives null.
  auto shape = container->shapes.find(ShapeNumber(Text(params, "shapeID")));
  return shape == container->shapes.end() ? nullptr : &shape->second;
}

const Device::Shape* Device::FindShape(int number) const {
  // All shape numbers come from one device-wide counter, so the first match is the only one.
  for (const auto& entry : containers_) {
    auto shape = entry.second.shapes.find(number);
    if (shape != entry.second.shapes.end()) return &shape->second;
  }
  return nullptr;
}

bool Device::Keepable(const Json::Value& kept) const {
  // Both checks must pass before anything from the request is stored.
  return RequestKeepable() && WithinKeptCost(kept);
}

std::size_t Device::ShapeCount() const {
  std::size_t count = 0;
  for (const auto& entry : containers_) count += entry.second.shapes.size();
  return count;
}

Json::Value Device::CreateVideoAnalyseContainer(const Json::Value&) {
  // The failure answer is an empty string. Ids come from a counter that only grows, so a deleted
  // container's id is not given again.
  if (containers_.size() >= kMaxContainers) return "";
  const std::string id = std::to_string(next_container_++);
  containers_[id] = Container();
  return id;
}

Json::Value Device::EnableVideoAnalyseContainer(const Json::Value& p) {
  // Stored like any other container attribute; AnalysisEnabled reads back its "flag".
  return SetContainerAttribute(p);
}

Json::Value Device::SetContainerAttribute(const Json::Value& p) {
  Container* container = FindContainer(p);
  if (container == nullptr || !Keepable(p)) return false;
  // The change mark is set even when the stored value is unchanged.
  analysis_changes_.enabled = true;
  // The whole request is kept under the name of the method being handled, so a later call of the
  // same method replaces it.
  container->attributes[current_method_] = p;
  return true;
}

Json::Value Device::CreateMainVideoAnalyseShape(const Json::Value& p) {
  Container* container = FindContainer(p);
  // Failures answer the text "0".
  if (container == nullptr || !RoomForShape()) return "0";
  Shape shape;
  shape.created = p;
  shape.created["data"] = ParseObject(Text(p, "data"));
  StoreCorners(shape.created["data"]);
  // The cost is judged on the kept form, after "data" has been parsed and its rectangle converted.
  if (!Keepable(shape.created)) return "0";
  shape.view = view_.current_view;
  // The number is taken only once every check has passed, so refused requests use up no numbers.
  const int number = next_shape_++;
  analysis_changes_.shapes.insert(number);
  container->shapes[number] = std::move(shape);
  Json::Value event(Json::objectValue);
  event["eventName"] = Text(p, "eventName");
  event["markedName"] = Text(p, "markedName");
  event["shapeID"] = std::to_string(number);
  // The creation is announced with curState 1; deletion sends preState 1 and curState 0.
  event["curState"] = 1;
  Inbound("VideoAnalyzeConfig", event);
  return std::to_string(number);
}

Json::Value Device::AddSubVideoAnalyseShape(const Json::Value& p) {
  Container* container = FindContainer(p);
  if (container == nullptr || !RoomForShape()) return "0";
  const int main = ShapeNumber(Text(p, "mainShapeID"));
  auto found = container->shapes.find(main);
  // A sub-shape may attach only to a shape whose main_shape is 0, so sub-shapes are never nested.
  if (found == container->shapes.end() || found->second.main_shape != 0) return "0";
  Shape shape;
  shape.created = p;
  // Unlike a main shape's data, a sub-shape's rectangle is kept as sent.
  shape.created["data"] = ParseObject(Text(p, "data"));
  if (!Keepable(shape.created)) return "0";
  shape.main_shape = main;
  shape.view = found->second.view;
  const int number = next_shape_++;
  analysis_changes_.shapes.insert(number);
  container->shapes[number] = std::move(shape);
  return std::to_string(number);
}

Json::Value Device::GetVideoAnalyseShapeConfigData(const Json::Value& p) {
  Shape* shape = FindShape(p);
  if (shape == nullptr) return "";
  // The shape's own data, with what its sub-shapes added.
  Json::Value config = shape->created["data"];
  // The container exists, since FindShape found the shape through the same parameters.
  const Container* container = FindContainer(p);
  const int number = ShapeNumber(Text(p, "shapeID"));
  for (const auto& [sub_number, sub] : container->shapes) {
    if (sub.main_shape != number) continue;
    const Json::Value& data = sub.created["data"];
    // Sub-shape members overwrite same-named ones. Main {"a":1} with a sub {"a":2,"b":3} gives
    // {"a":2,"b":3}; between sub-shapes, the later one in map order wins.
    for (const std::string& name : data.getMemberNames()) config[name] = data[name];
  }
  return tools::CompactJson(config);
}

Json::Value Device::DeleteVideoAnalyseShape(const Json::Value& p) {
  Container* container = FindContainer(p);
  const int number = ShapeNumber(Text(p, "shapeID"));
  // Checked first, so that the lookup on the next line cannot insert an empty shape.
  if (container == nullptr || container->shapes.count(number) == 0) return false;
  const Json::Value& created = container->shapes[number].created;
  Json::Value event(Json::objectValue);
  // The names are copied before the loop, because erasing the shape invalidates `created`.
  event["eventName"] = created.get("eventName", "");
  event["markedName"] = created.get("markedName", "");
  // A main shape takes its sub-shapes with it.
  for (auto it = container->shapes.begin(); it != container->shapes.end();) {
    if (it->first != number && it->second.main_shape != number) {
      ++it;
      continue;
    }
    // The main shape and each removed sub-shape are all marked as changed.
    analysis_changes_.shapes.insert(it->first);
    it = container->shapes.erase(it);
  }
  event["shapeID"] = std::to_string(number);
  event["preState"] = 1;
  event["curState"] = 0;
  Inbound("VideoAnalyzeConfig", event);
  return true;
}

Json::Value Device::DeleteAllVideoAnalyseShape(const Json::Value& p) {
  Container* container = FindContainer(p);
  if (container == nullptr) return false;
  // Every shape is marked as changed, but no VideoAnalyzeConfig event is sent.
  for (const auto& entry : container->shapes) analysis_changes_.shapes.insert(entry.first);
  container->shapes.clear();
  return true;
}

Json::Value Device::SetShapeAttribute(const Json::Value& p) {
  Shape* shape = FindShape(p);
  if (shape == nullptr || !Keepable(p)) return false;
  Json::Value& kept = shape->attributes[current_method_];
  // Repeating an identical call does not mark the shape.
  if (kept != p) analysis_changes_.shapes.insert(ShapeNumber(Text(p, "shapeID")));
  kept = p;
  return true;
}

Json::Value Device::AnalysisDisplay() const {
  Json::Value display(Json::objectValue);
  display["enabled"] = AnalysisEnabled();
  display["shapes"] = Json::Value(Json::objectValue);
  for (const auto& entry : containers_) {
    for (const auto& shape : entry.second.shapes) {
      // Shapes from all containers share one object, keyed by number as text.
      display["shapes"][std::to_string(shape.first)] = AnalysisShapeDisplay(shape.first);
    }
  }
  return display;
}

bool Device::AnalysisEnabled() const {
  for (const auto& entry : containers_) {
    // One container whose last enable call had a true flag enables analysis for the whole device.
    if (LastFlag(entry.second.attributes, "EnableVideoAnalyseContainer", false)) return true;
  }
  return false;
}

Json::Value Device::AnalysisShapeDisplay(int number) const {
  const Shape* shape = FindShape(number);
  if (shape == nullptr) return Json::Value();
  Json::Value out(Json::objectValue);
  out["view"] = shape->view;
  out["main"] = shape->main_shape;
  out["shapeType"] = shape->created.get("shapeType", "");
  out["markedName"] = shape->created.get("markedName", "");
  out["data"] = shape->created["data"];
  // A shape never shown or hidden counts as shown; one never selected counts as not selected.
  out["shown"] = LastFlag(shape->attributes, "ShowVideoAnalyseShape", true);
  out["selected"] = LastFlag(shape->attributes, "SelectVideoAnalyseShape", false);
  const Json::Value& colour = shape->attributes["SetVideoAnalyseShapeColor"];
  out["color"] = Json::Value();
  if (colour.isObject()) {
    out["color"] = Json::Value(Json::arrayValue);
    // The colour stays null until the colour method has been called; after that it is [red, green,
    // blue], read with Int.
    for (const char* part : {"red", "green", "blue"}) out["color"].append(Int(colour, part));
  }
  return out;
}

Device::AnalysisChanges Device::TakeAnalysisChanges() {
  // Returns the changes gathered so far and starts an empty set, so each change is handed out
  // once.
  return std::exchange(analysis_changes_, AnalysisChanges());
}

}  // namespace device
