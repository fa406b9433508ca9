// HostTap: hears how a Host is driven, as the script lines that would drive
// a replay the same way.  The session recorder of the reference service is
// one: it writes the script of a live session, and through the second
// observer it gives Host::SetTap, what shimwell-host prints for it.
#ifndef SHIMWELL_TOOLS_HOSTSIM_HOST_TAP_H_
#define SHIMWELL_TOOLS_HOSTSIM_HOST_TAP_H_

#include <string>

#include <json/value.h>

namespace hostsim {

class HostTap {
 public:
  virtual ~HostTap() = default;

  // A step into the plug-in begins: `line` is the script line that takes
  // the same step.  Steps a step takes itself ({"start": true} fires
  // signals) are not told.
  virtual void StepBegins(const Json::Value& /*line*/) {}
  virtual void StepEnds() {}
  // SendRequest answered a request whose "method" is `method` with `reply`.
  virtual void RequestAnswered(const std::string& /*method*/, const std::string& /*reply*/) {}
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_HOST_TAP_H_
