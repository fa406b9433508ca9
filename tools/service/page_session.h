// PageSession: one page connection's component host, with its own plug-in
// adapters and its own simulated device, driven by the page protocol (see
// README).  Every method runs on the launcher's main thread, the only
// thread that calls into the plug-in.
#ifndef SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_
#define SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "tools/device/device.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/host_observer.h"
#include "tools/service/drawn_view.h"
#include "tools/service/service_config.h"
#include "tools/service/session_recorder.h"

namespace ferrowyn {

// Error codes of the answers, JSON-RPC's where they fit.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kPluginException = -32000,
  kSessionState = -32001,
};

class PageSession final : public hostsim::HostObserver {
 public:
  using Send = std::function<void(const std::string& message)>;

  // Loads the adapters and announces the session to them.
  PageSession(const hostsim::PluginExports& plugin, const ServiceConfig& config, Send send);
  // Releases the adapters and method objects.
  ~PageSession() override;
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // Handles one message of the page; everything it causes is sent.
  void Handle(const std::string& text);

  // What the plug-in does towards the host: page events go to the page,
  // replies and exceptions answer the current call, host operations draw.
  void PageEvent(const char* name, const std::vector<hostsim::EventArgument>& args) override;
  void Operated(const hostsim::HostOperation& operation) override;
  void MethodRegistered(const char* name, const std::vector<std::string>* params) override;
  void Replied(const char* reply) override;
  void InvokeRefused() override;
  void Exception(const std::string& what) override;

 private:
  void Answer(const Json::Value& id, const Json::Value& result);
  void Fail(const Json::Value& id, int code, const std::string& message);
  void OpenSession(const Json::Value& id, const Json::Value& params);
  void CallPlugin(const Json::Value& id, const std::string& method, const std::string& call_text);
  // Delivers what the device did on its own, then pushes the view state
  // when it changed.
  void Settle();
  void SyncAnswers();
  // Whether anything the view state is made of changed since the last look.
  bool ViewInputsChanged();
  Json::Value ViewState() const;
  Json::Value Methods() const;

  Send send_;
  device::Device device_;
  std::unique_ptr<SessionRecorder> recorder_;  // outlives host_; null: not recorded
  std::unique_ptr<hostsim::Host> host_;
  bool opened_ = false;
  bool view_created_ = false;
  // What the plug-in did during the current call.
  struct CallOutcome {
    bool active = false;
    std::vector<std::string> replies;
    std::vector<std::string> exceptions;
    bool rejected = false;
  } call_;
  std::vector<std::pair<std::string, std::vector<std::string>>> registered_;  // name, param names
  DrawnView drawn_;
  // The device's part of the view state as last seen; the state is made and
  // compared only after it or the drawing changed.  The analysis display is
  // known by its version, so that looking costs nothing however many shapes
  // the device keeps; it is built again only when the version moved.
  struct DeviceView {
    device::ViewState view;
    bool logged_in = false;
    std::uint64_t analysis_version = 0;
  };
  std::optional<DeviceView> seen_device_view_;
  Json::Value analysis_;
  std::string last_view_state_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_
