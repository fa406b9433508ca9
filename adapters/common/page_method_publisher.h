// PageMethodPublisher: hands an adapter's member functions to the host as
// page methods, each under its page name with the names of its parameters.
//
//   const PageMethodPublisher<CPlayback> publish(hostContext, this);
//   publish("StopDownload", &CPlayback::StopDownload, {"requestID"});
#ifndef SHIMWELL_ADAPTERS_COMMON_PAGE_METHOD_PUBLISHER_H_
#define SHIMWELL_ADAPTERS_COMMON_PAGE_METHOD_PUBLISHER_H_

#include <array>

#include "adapters/common/host_calls.h"
#include "host/host_context.h"
#include "runtime/com_method.h"

namespace Shimwell {

template <class Adapter>
class PageMethodPublisher {
 public:
  PageMethodPublisher(const OrvikComponentInterface::HostContext* host, Adapter* adapter)
      : host_(host), adapter_(adapter) {}

  // An overloaded member is named through a cast to the form meant.
  template <typename R, typename... A>
  void operator()(const char* name, R (Adapter::*method)(A...),
                  const std::array<const char*, sizeof...(A)>& params) const {
    PublishPageMethod(host_, name, Foundation::MakeComMethod(adapter_, method, params));
  }

 private:
  const OrvikComponentInterface::HostContext* host_;
  Adapter* adapter_;
};

}  // namespace Shimwell

#endif  // SHIMWELL_ADAPTERS_COMMON_PAGE_METHOD_PUBLISHER_H_
