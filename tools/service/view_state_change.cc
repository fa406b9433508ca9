/*
 * Keeps, per path, what the page has been sent, in sent_, together with the compact JSON text of
 * compared parts. It gathers pending sets in set_ and removals in removed_. Compare,
 * CompareMembers and Moved all feed Set and Remove. TakeChange or TakeWhole then drains the
 * pending parts into one compact JSON message and clears them, while sent_ stays as the record of
 * the page's state.
 */
#include "tools/service/view_state_change.h"

#include <algorithm>

#include "tools/common/compact_json.h"

namespace ferrowyn {
namespace {

Json::Value PathValue(const ViewStateChange::Path& path) {
  Json::Value keys(Json::arrayValue);
  for (const std::string& key : path) keys.append(key);
  return keys;
}

bool StartsWith(const ViewStateChange::Path& path, const ViewStateChange::Path& prefix) {
  // Strict prefix: the path itself does not count, only paths longer than `prefix` that begin with
  // it.
  return path.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

void ViewStateChange::Compare(const Path& path, const Json::Value& value) {
  // Parts are compared by their compact text, so a value equal in text is not sent again.
  std::string text = tools::CompactJson(value);
  auto sent = sent_.find(path);
  if (sent != sent_.end() && sent->second == text) return;
  Set(path, value);
  // The text is stored after Set, because Set reads sent_ to decide whether the part is new to the
  // page.
  sent_[path] = std::move(text);
}

void ViewStateChange::CompareMembers(const Path& path, const Json::Value& object) {
  const bool is_object = object.isObject();
  std::vector<Path> gone;
  // sent_ orders paths lexicographically, so every path under `path` follows it in one run;
  // upper_bound skips `path` itself. Deeper paths are walked too, but only direct members are
  // checked.
  for (auto sent = sent_.upper_bound(path); sent != sent_.end() && StartsWith(sent->first, path);
       ++sent) {
    // If `object` is not an object, every direct member the page has is dropped.
    if (sent->first.size() == path.size() + 1 &&
        (!is_object || !object.isMember(sent->first.back())))
      gone.push_back(sent->first);
  }
  // Removals wait until the walk is done, because Remove erases from sent_ and would invalidate
  // the iterator.
  for (const Path& member : gone) Remove(member);
  if (!is_object) return;
  for (auto member = object.begin(); member != object.end(); ++member) {
    Path inner = path;
    inner.push_back(member.name());
    Compare(inner, *member);
  }
}

void ViewStateChange::Moved(const Path& path, Json::Value value) {
  if (value.isNull()) return Remove(path);
  Set(path, std::move(value));
  // The kept text is emptied so that the path still counts as sent, while no text from before the
  // move can match a later Compare.
  sent_[path].clear();  // the page has it, with no text to compare
}

void ViewStateChange::Set(const Path& path, Json::Value value) {
  // A part set again before the change went out goes out once, as it is now.
  auto pending = FindPending(path);
  if (pending != set_.end()) {
    // The part keeps its place and its is_new mark; only the value is replaced.
    pending->value = std::move(value);
    return;
  }
  // Setting a part cancels a removal of it pending in the same change.
  removed_.erase(std::remove(removed_.begin(), removed_.end(), path), removed_.end());
  // This runs before the caller records the path in sent_, so is_new is true exactly when the page
  // never had the part.
  set_.push_back({path, std::move(value), sent_.count(path) == 0});
}

void ViewStateChange::Remove(const Path& path) {
  auto pending = FindPending(path);
  // A part the page has not heard of yet needs no removal.
  const bool page_has = pending == set_.end() || !pending->is_new;
  if (pending != set_.end()) set_.erase(pending);
  // Only a path in sent_ can be removed, so removing an unknown path does nothing.
  if (sent_.erase(path) > 0 && page_has) removed_.push_back(path);
}

std::vector<ViewStateChange::Part>::iterator ViewStateChange::FindPending(const Path& path) {
  // A linear search; each path appears at most once in set_ because Set updates a pending part in
  // place.
  return std::find_if(set_.begin(), set_.end(),
                      [&](const Part& part) { return part.path == path; });
}

std::string ViewStateChange::TakeChange() {
  Json::Value change(Json::objectValue);
  change["set"] = Json::Value(Json::arrayValue);
  for (Part& part : set_) {
    Json::Value out(Json::objectValue);
    out["path"] = PathValue(part.path);
    // Values are moved out, which is fine because set_ is cleared right after.
    out["value"] = std::move(part.value);
    change["set"].append(std::move(out));
  }
  change["removed"] = Json::Value(Json::arrayValue);
  for (const Path& path : removed_) change["removed"].append(PathValue(path));
  set_.clear();
  removed_.clear();
  Json::Value message(Json::objectValue);
  message["viewChange"] = std::move(change);
  return tools::CompactJson(message);
}

std::string ViewStateChange::TakeWhole(Json::Value skeleton) {
  for (Part& part : set_) {
    Json::Value* node = &skeleton;
    // operator[] creates missing members along the way, so ["analysis","shapes","7"] builds the
    // nested objects it needs.
    for (const std::string& key : part.path) node = &(*node)[key];
    *node = std::move(part.value);
  }
  set_.clear();
  // Pending removals are dropped: the whole state replaces everything the page had. sent_ still
  // records what it holds.
  removed_.clear();
  Json::Value message(Json::objectValue);
  message["viewState"] = std::move(skeleton);
  return tools::CompactJson(message);
}

}  // namespace ferrowyn
