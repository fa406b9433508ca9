// SessionsShare: what the page sessions of one service share, so that a
// page gains nothing by reconnecting.  Used on the main thread; the budget
// is taken from the devices' file workers too.
#ifndef SHIMWELL_TOOLS_SERVICE_SESSIONS_SHARE_H_
#define SHIMWELL_TOOLS_SERVICE_SESSIONS_SHARE_H_

#include <memory>

#include "tools/device/write_quota.h"

namespace ferrowyn {

struct SessionsShare {
  // What all pages together may still write: into the data folder, and as
  // recordings.  Null: no such bound.
  std::shared_ptr<device::WriteQuota> budget;
  // The number the next recording tries first; 0 until the recording folder
  // has been looked at.
  int next_recording = 0;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_SESSIONS_SHARE_H_
