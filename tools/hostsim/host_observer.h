// HostObserver: what the plug-in does towards a simulated host, told as it
// happens, with typed arguments.  shimwell-host prints it (LinePrinter); an
// embedding host reads what it needs.  Every call has an empty default, so an
// observer overrides only what it reads.  Texts are the plug-in's (null when
// it passed null) and live only for the call.
#ifndef SHIMWELL_TOOLS_HOSTSIM_HOST_OBSERVER_H_
#define SHIMWELL_TOOLS_HOSTSIM_HOST_OBSERVER_H_

#include <string>
#include <vector>

#include "tools/hostsim/event_argument.h"
#include "tools/hostsim/host_operation.h"

namespace hostsim {

class HostObserver {
 public:
  virtual ~HostObserver() = default;

  // The plug-in's calls of the host context.
  virtual void SignalConnected(const char* /*name*/) {}
  virtual void ObjectRegistered(const char* /*type_name*/) {}
  virtual void ObjectQueried(const char* /*type_name*/) {}
  // `params` is null when the method did not give its parameter names.
  virtual void MethodRegistered(const char* /*name*/, const std::vector<std::string>* /*params*/) {}
  virtual void RequestSent(const char* /*request*/) {}
  virtual void PageEvent(const char* /*name*/, const std::vector<EventArgument>& /*args*/) {}
  // An interface set's or host object's operation that acts.
  virtual void Operated(const HostOperation& /*operation*/) {}
  // The plug-in wrote a new inbound entry into IAdaptorSet.
  virtual void InboundEntryInstalled() {}

  // What a page method answered the host: a reply through the reply channel,
  // Invoke refusing a call, and the host's own questions.
  virtual void Replied(const char* /*reply*/) {}
  virtual void InvokeRefused() {}
  virtual void ParamsChecked(bool /*fit*/) {}
  virtual void TemplateRead(const char* /*text*/) {}
  // `names` is null when GetParamNames refused.
  virtual void ParamNamesRead(const std::vector<std::string>* /*names*/) {}

  // An exception that left the plug-in, and what the host could not do.
  virtual void Exception(const std::string& /*what*/) {}
  virtual void Error(const std::string& /*message*/) {}
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_HOST_OBSERVER_H_
