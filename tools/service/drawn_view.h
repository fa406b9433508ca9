// DrawnView: what the plug-in drew on the views through the host's objects
// (the image overlay, the configured shapes, the view of the clip region),
// kept as the page's view state shows it.  Part of a page session, on the
// main thread.
#ifndef SHIMWELL_TOOLS_SERVICE_DRAWN_VIEW_H_
#define SHIMWELL_TOOLS_SERVICE_DRAWN_VIEW_H_

#include <json/value.h>

#include "tools/hostsim/host_operation.h"

namespace ferrowyn {

class DrawnView {
 public:
  // Takes one host operation; `current_view` is the view selected when it
  // came.  Every operation counts as drawing, even one that changes nothing
  // kept here.
  void Apply(const hostsim::HostOperation& operation, int current_view);

  // Whether anything was drawn since the last call.
  [[nodiscard]] bool TakeDrawn();

  const Json::Value& overlay() const { return overlay_; }
  const Json::Value& shapes() const { return shapes_; }
  const Json::Value& clip_view() const { return clip_view_; }

 private:
  Json::Value overlay_ = Json::Value(Json::objectValue);
  Json::Value shapes_ = Json::Value(Json::objectValue);
  Json::Value clip_view_;  // the view the clip region was drawn on
  bool drawn_ = false;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_DRAWN_VIEW_H_
