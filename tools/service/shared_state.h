// SharedState: what the network thread and the main thread share, and the
// only way between them.
//
// Threads: `connections_` and `next_id_` belong to the network thread;
// `sessions_`, `share_` and `outgoing_` to the main thread; the config and the plug-in
// are read-only once the server runs; `main_` posts from any thread.  Work
// crosses as posted tasks: ToMain to the main thread, ToConnection to the
// network thread.
#ifndef SHIMWELL_TOOLS_SERVICE_SHARED_STATE_H_
#define SHIMWELL_TOOLS_SERVICE_SHARED_STATE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/post_task.h"
#include "tools/device/file_worker.h"
#include "tools/hostsim/plugin_loader.h"
#include "tools/service/beast.h"
#include "tools/service/main_thread.h"
#include "tools/service/page_session.h"
#include "tools/service/service_config.h"
#include "tools/service/websocket_session.h"

namespace ferrowyn {

class SharedState {
 public:
  SharedState(const ServiceConfig& config, const hostsim::PluginExports& plugin,
              Platform::ThreadId main, net::io_context* ioc)
      : config_(config), plugin_(plugin), main_(main), ioc_(ioc) {
    share_.budget =
        std::make_shared<device::WriteQuota>(config.write_budget, config.write_budget_files);
  }
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  const ServiceConfig& config() const { return config_; }

  // --- Network thread.
  // Whether another connection may be upgraded (max_connections).
  bool HasRoom() const { return connections_.size() < config_.max_connections; }
  std::size_t connection_count() const { return connections_.size(); }
  // Makes the WebSocket connection an upgrade request asked for.
  void Upgrade(beast::tcp_stream stream, http::request<http::string_body> request,
               Endpoint endpoint);
  // A page connection is open: its session opens on the main thread.
  void Opened(int id);
  // A page's message, for its session on the main thread.
  void Received(int id, std::string text);
  // A message of the main-thread echo endpoint.
  void ReceivedEcho(int id, std::string text);
  // The connection is over; its session is released on the main thread.
  void Closed(int id);
  // Closes every connection, for the stop.
  void CloseAll();
  // Runs `job` (file work: opening and reading the data folder's files) on
  // the reader thread, in order, and its completion back on this thread,
  // so that a slow disk or a large file holds up no connection.
  void ReadFiles(device::FileWorker::Job job);

  // --- Main thread.
  // Refuses further tasks to the main thread, for the stop.
  void Shut() { main_.Shut(); }
  // Handles the page messages taken before the stop and not yet handled, so
  // that each gets its answer.  Once the main loop no longer runs tasks.
  void FinishTaken() { main_.RunUnrun(); }
  // Drops the connections, the tasks never run and the sessions (which
  // release their adapters here).  Once the network thread has ended and the
  // main loop no longer runs tasks.
  void Release();

 private:
  [[nodiscard]] bool ToMain(std::function<void()> work) { return main_.Post(std::move(work)); }
  // Network thread, when the main thread takes no more work: the
  // connection closes as going away, after an error answer to `text` when
  // it is a call.
  void GoAway(int id, const std::string& text = std::string());
  // To the network thread: a message for a connection, or the next read.
  void ToConnection(int id, std::function<void(WebSocketSession&)> work);

  // A session sends only while it opens or handles a message, and one runs
  // at a time, so its messages are gathered in `outgoing_` and cross to the
  // network thread together.
  void OpenSession(int id);
  void HandleOnMain(int id, const PageMessage& message);
  // Answers the page's call `call` to stop the service, then ends the main
  // loop: the launcher stops the service as on a termination signal.
  void StopService(int id, const Json::Value& call);
  // A result of the session's device file work, on the main thread.
  void RunDeviceWork(int id, const std::function<void()>& work);
  // Queues what the session sent, in order, then (one message at a time per
  // page) reads the page's next message when `read_next`: one task for the
  // network thread.
  void SendAndReadNext(int id, bool read_next = true);

  const ServiceConfig config_;
  const hostsim::PluginExports plugin_;
  MainThread main_;
  net::io_context* ioc_;
  int next_id_ = 1;
  std::map<int, std::shared_ptr<WebSocketSession>> connections_;
  std::map<int, std::unique_ptr<PageSession>> sessions_;
  SessionsShare share_;
  std::vector<std::string> outgoing_;
  // Last, so that it finishes its jobs while the rest still stands.
  device::FileWorker file_reads_{[this](std::function<void()> done) {
    net::post(*ioc_, std::move(done));
    return true;
  }};
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_SHARED_STATE_H_
