// The server: the network thread with its listener, and the shared state
// that links it to the main thread.  Start and Stop run on the main thread.
#include "tools/service/server.h"

#include <future>
#include <thread>

#include "tools/service/beast.h"
#include "tools/service/connection_limits.h"
#include "tools/service/listener.h"
#include "tools/service/shared_state.h"

namespace ferrowyn {
namespace {

class ServerImpl final : public Server {
 public:
  ServerImpl(const ServiceConfig& config, const hostsim::PluginExports& plugin,
             Platform::ThreadId main)
      : state_(config, plugin, main, &ioc_),
        listener_(&ioc_, &state_, config.max_http_connections) {}
  ~ServerImpl() override { Stop(); }

  bool Listen(std::string* error) {
    if (!listener_.Listen(state_.config(), error)) return false;
    thread_ = std::thread([this] {
      ioc_.run();
      drained_.set_value();
    });
    return true;
  }

  void Stop() override {
    if (!thread_.joinable()) return;
    state_.Shut();
    // The messages already taken are answered before the pages are told
    // that the service goes away; those read from now on get an error.
    state_.FinishTaken();
    net::post(ioc_, [this] {
      listener_.Close();
      state_.CloseAll();
    });
    if (drained_.get_future().wait_for(kStopPatience) != std::future_status::ready) ioc_.stop();
    thread_.join();
    state_.Release();
  }

 private:
  // The io_context outlives the sockets of the state and the listener.
  net::io_context ioc_{1};
  SharedState state_;
  Listener listener_;
  std::thread thread_;
  std::promise<void> drained_;
};

}  // namespace

std::unique_ptr<Server> Server::Start(const ServiceConfig& config,
                                      const hostsim::PluginExports& plugin, Platform::ThreadId main,
                                      std::string* error) {
  auto server = std::make_unique<ServerImpl>(config, plugin, main);
  if (!server->Listen(error)) return nullptr;
  return server;
}

}  // namespace ferrowyn
