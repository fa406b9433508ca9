// ViewStatePublisher: the view state a page is sent.  The whole goes out
// once, after the session opens (a page that reconnects opens a new
// session); then only what moved.  The device tells which analysis shapes
// moved, so that a message costs what it changed, however many shapes the
// device keeps.
#ifndef SHIMWELL_TOOLS_SERVICE_VIEW_STATE_PUBLISHER_H_
#define SHIMWELL_TOOLS_SERVICE_VIEW_STATE_PUBLISHER_H_

#include <optional>
#include <string>

#include "tools/device/device.h"
#include "tools/service/drawn_view.h"
#include "tools/service/view_state_change.h"

namespace ferrowyn {

class ViewStatePublisher {
 public:
  // The message that brings the page up to date with `device` and what the
  // plug-in drew: the whole state the first time, then what moved since;
  // nothing when nothing moved.  Takes the device's analysis changes and
  // the drawn view's "drawn" mark.
  std::optional<std::string> Next(device::Device& device, DrawnView& drawn);

 private:
  // Puts what moved since the last look into `change_`.
  void Compare(device::Device& device, DrawnView& drawn);

  ViewStateChange change_;
  bool whole_sent_ = false;
  // The device's view as last compared, so that a message that moved
  // nothing compares nothing.
  device::ViewState seen_view_;
  bool seen_logged_in_ = false;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_VIEW_STATE_PUBLISHER_H_
