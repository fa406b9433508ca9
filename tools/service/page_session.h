// PageSession: one page connection's component host, with its own plug-in
// adapters and its own simulated device, driven by the page protocol (see
// README).  Every method runs on the launcher's main thread, the only
// thread that calls into the plug-in.
#ifndef SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_
#define SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "tools/device/device.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/host_observer.h"
#include "tools/service/call_answer.h"
#include "tools/service/drawn_view.h"
#include "tools/service/page_json.h"
#include "tools/service/service_config.h"
#include "tools/service/session_recorder.h"
#include "tools/service/sessions_share.h"
#include "tools/service/view_state_publisher.h"

namespace ferrowyn {

class PageSession final : public hostsim::HostObserver {
 public:
  using Send = std::function<void(const std::string& message)>;

  // Loads the adapters and announces the session to them.  `share` is what
  // all sessions of the service share, and outlives this one.  `post` queues
  // the device's file results for the main thread (see RunDeviceWork); without
  // it the device does its file work at once.
  PageSession(const hostsim::PluginExports& plugin, const ServiceConfig& config,
              SessionsShare* share, Send send, device::FileWorker::Post post = nullptr);
  // Releases the adapters and method objects.
  ~PageSession() override;
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // Handles one message of the page; everything it causes is sent.
  void Handle(const std::string& text) { Handle(PageMessage(text)); }
  void Handle(const PageMessage& message);
  // Runs a result of the device's file work that `post` queued, then
  // delivers what it caused.
  void RunDeviceWork(const std::function<void()>& work);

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
  void Fail(const Json::Value& id, ErrorCode code, const std::string& message);
  // The session's own methods, answered here rather than by the plug-in.
  using SessionHandler = void (PageSession::*)(const Json::Value& id, const Json::Value& params);
  struct SessionMethod {
    const char* name;
    bool before_open;  // may come before "session.open" has opened the session
    SessionHandler handle;
  };
  // The row of `name`, or null for a method of the plug-in.
  static const SessionMethod* FindSessionMethod(const std::string& name);
  void OpenSession(const Json::Value& id, const Json::Value& params);
  void CreateView(const Json::Value& id, const Json::Value& params);
  void SelectView(const Json::Value& id, const Json::Value& params);
  void ChangeMode(const Json::Value& id, const Json::Value& params);
  void Logout(const Json::Value& id, const Json::Value& params);
  void CallPlugin(const Json::Value& id, const std::string& method, const std::string& call_text);
  // Delivers what the device did on its own to the plug-in, then sends the
  // page what moved of the view state.
  void DeliverNoticesAndViewState();
  void SyncAnswers();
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
  ViewStatePublisher view_state_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_PAGE_SESSION_H_
