#include "tools/service/shared_state.h"

#include <memory>
#include <optional>
#include <utility>

#include <json/value.h>

#include "tools/service/call_answer.h"
#include "tools/service/page_json.h"

namespace ferrowyn {
namespace {

// The error answer to a call that came as the service stopped; nothing for
// a text that is no call.
std::optional<std::string> StoppingAnswer(const std::string& text) {
  const std::optional<Json::Value> message = ParseMessage(text);
  if (!message || !message->isObject() || !(*message)["id"].isInt()) return std::nullopt;
  return ErrorAnswer((*message)["id"], kSessionState, "the service is stopping");
}

// The call that stops the service: {"id": n, "method": "service.stop"}.
// Any page the service let in may make it, opened session or not.
constexpr char kStopMethod[] = "service.stop";

std::optional<Json::Value> StopCallId(const PageMessage& message) {
  const std::optional<Json::Value>& value = message.value;
  if (!value || !value->isObject() || !(*value)["id"].isInt()) return std::nullopt;
  const Json::Value& method = (*value)["method"];
  if (!method.isString() || method.asString() != kStopMethod) return std::nullopt;
  return (*value)["id"];
}

}  // namespace

// --- Network thread.

void SharedState::Upgrade(beast::tcp_stream stream, http::request<http::string_body> request,
                          Endpoint endpoint) {
  const int id = next_id_++;
  auto connection = std::make_shared<WebSocketSession>(std::move(stream), this, id, endpoint);
  connections_[id] = connection;
  connection->Accept(std::move(request));
}

void SharedState::Opened(int id) {
  if (!ToMain([this, id] { OpenSession(id); })) GoAway(id);
}

void SharedState::Received(int id, std::string text) {
  // Read here, within its bounds, so that the main thread only handles it;
  // kept here too, to answer the call if the main thread takes no more work.
  auto message = std::make_shared<const PageMessage>(std::move(text));
  if (!ToMain([this, id, message] { HandleOnMain(id, *message); })) GoAway(id, message->text);
}

void SharedState::GoAway(int id, const std::string& text) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  if (std::optional<std::string> answer = StoppingAnswer(text)) found->second->Queue(*answer);
  found->second->Close(websocket::close_code::going_away);
}

void SharedState::ReceivedEcho(int id, std::string text) {
  if (!ToMain([this, id, text = std::move(text)] {
        outgoing_.push_back(text);
        SendAndReadNext(id);
      })) {
    Closed(id);
  }
}

void SharedState::Closed(int id) {
  connections_.erase(id);
  // Once the main thread takes no more work, Release drops the session.
  [[maybe_unused]] const bool queued = ToMain([this, id] { sessions_.erase(id); });
}

void SharedState::CloseAll() {
  for (auto& [id, connection] : connections_) connection->Close(websocket::close_code::going_away);
}

void SharedState::ReadFiles(device::FileWorker::Job job) {
  // The network thread's loop runs until the completion is back, even when
  // nothing else is pending.
  file_reads_.Run([job = std::move(job), busy = net::make_work_guard(*ioc_)] { return job(); });
}

void SharedState::ToConnection(int id, std::function<void(WebSocketSession&)> work) {
  net::post(*ioc_, [this, id, work = std::move(work)] {
    auto found = connections_.find(id);
    if (found != connections_.end()) work(*found->second);
  });
}

// --- Main thread.

void SharedState::OpenSession(int id) {
  auto send = [this](const std::string& message) { outgoing_.push_back(message); };
  // The device's file worker hands its results back from its own thread.
  auto post = [this, id](std::function<void()> work) {
    return ToMain([this, id, work = std::move(work)] { RunDeviceWork(id, work); });
  };
  sessions_[id] = std::make_unique<PageSession>(plugin_, config_, &share_, send, post);
  SendAndReadNext(id);
}

void SharedState::RunDeviceWork(int id, const std::function<void()>& work) {
  auto session = sessions_.find(id);
  if (session == sessions_.end()) return;
  session->second->RunDeviceWork(work);
  SendAndReadNext(id, false);
}

void SharedState::HandleOnMain(int id, const PageMessage& message) {
  auto session = sessions_.find(id);
  if (session == sessions_.end()) return;
  if (const std::optional<Json::Value> call = StopCallId(message)) return StopService(id, *call);
  session->second->Handle(message);
  SendAndReadNext(id);
}

void SharedState::StopService(int id, const Json::Value& call) {
  outgoing_.push_back(ResultAnswer(call, true));
  // The answer goes out before the stop closes the connection, every page
  // as on a termination signal; the page reads nothing more.
  SendAndReadNext(id, false);
  main_.Quit();
}

void SharedState::SendAndReadNext(int id, bool read_next) {
  if (!read_next && outgoing_.empty()) return;
  ToConnection(id,
               [messages = std::move(outgoing_), read_next](WebSocketSession& connection) mutable {
                 for (std::string& message : messages) connection.Queue(std::move(message));
                 if (read_next) connection.ReadNext();
               });
  outgoing_.clear();
}

void SharedState::Release() {
  connections_.clear();
  main_.DropUnrun();
  sessions_.clear();
}

}  // namespace ferrowyn
