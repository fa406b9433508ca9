// ViewStateChange: what a page was sent of its view state, part by part,
// and the change that brings it up to date.  A part is named by its path
// from the top of the state (["split"], ["analysis", "shapes", "7"]); the
// page applies a change by setting each part given and removing each part
// listed, so that what it is sent costs what moved, not what is stored.
#ifndef SHIMWELL_TOOLS_SERVICE_VIEW_STATE_CHANGE_H_
#define SHIMWELL_TOOLS_SERVICE_VIEW_STATE_CHANGE_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

namespace ferrowyn {

class ViewStateChange {
 public:
  using Path = std::vector<std::string>;

  // The part at `path` is `value` now; it goes out when its text differs
  // from what the page has.  For small parts: their text is kept to compare.
  void Compare(const Path& path, const Json::Value& value);
  // The same for each member of the object at `path`; members the page has
  // that `object` lacks are removed.
  void CompareMembers(const Path& path, const Json::Value& object);
  // The part at `path` moved (the caller knows): it goes out as it is,
  // without a kept text; null removes it.  For parts of any size.
  void Moved(const Path& path, Json::Value value);

  // Whether anything is to go out.
  bool empty() const { return set_.empty() && removed_.empty(); }
  // The message of the change: {"viewChange": {"set": [{"path", "value"}],
  // "removed": [path]}}; the page has it from now on.
  std::string TakeChange();
  // The message of the whole state, {"viewState": ...}: `skeleton` with
  // every part set; the page has it from now on.
  std::string TakeWhole(Json::Value skeleton);

 private:
  // A part to go out; `is_new` when the page has not had it before.
  struct Part {
    Path path;
    Json::Value value;
    bool is_new;
  };
  void Set(const Path& path, Json::Value value);
  void Remove(const Path& path);
  std::vector<Part>::iterator FindPending(const Path& path);

  // The parts the page has (with those about to go out), with the kept text
  // of those compared.
  std::map<Path, std::string> sent_;
  std::vector<Part> set_;
  std::vector<Path> removed_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_VIEW_STATE_CHANGE_H_
