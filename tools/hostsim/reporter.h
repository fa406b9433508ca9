// Reporter: the one way the host's parts tell the observer what the plug-in
// did, so that the order of the reports and the quiet start hold for all.
#ifndef SHIMWELL_TOOLS_HOSTSIM_REPORTER_H_
#define SHIMWELL_TOOLS_HOSTSIM_REPORTER_H_

#include <functional>
#include <string>
#include <utility>

#include "tools/hostsim/host_observer.h"

namespace hostsim {

class Reporter {
 public:
  explicit Reporter(HostObserver* observer) : observer_(observer) {}

  // A second observer, told everything after the first; null for none.
  void SetSecondObserver(HostObserver* observer) { second_observer_ = observer; }

  // Runs before every report, so that a change the plug-in made without
  // calling the host is reported in its place in the sequence.
  void SetBeforeReport(std::function<void()> hook) { before_report_ = std::move(hook); }

  // While quiet, only exceptions and errors are reported, so that leaving
  // the routine reports out never hides a failure.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Nothing at all is reported from now on, failures included.
  void Silence() { silent_ = true; }

  // Tells the observer, e.g. Tell(&HostObserver::Replied, reply).
  template <typename... Params, typename... Args>
  void Tell(void (HostObserver::*report)(Params...), Args&&... args) {
    if (quiet_) return;
    Deliver(report, std::forward<Args>(args)...);
  }
  void Operated(const HostOperation& operation) { Tell(&HostObserver::Operated, operation); }
  void Exception(const std::string& what) { Deliver(&HostObserver::Exception, what); }
  void Error(const std::string& message) { Deliver(&HostObserver::Error, message); }

 private:
  template <typename... Params, typename... Args>
  void Deliver(void (HostObserver::*report)(Params...), Args&&... args) {
    if (silent_) return;
    if (before_report_ && !in_hook_) {
      in_hook_ = true;
      before_report_();
      in_hook_ = false;
    }
    (observer_->*report)(args...);
    if (second_observer_ != nullptr) (second_observer_->*report)(args...);
  }

  HostObserver* observer_;
  HostObserver* second_observer_ = nullptr;
  std::function<void()> before_report_;
  bool in_hook_ = false;
  bool quiet_ = false;
  bool silent_ = false;
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_REPORTER_H_
