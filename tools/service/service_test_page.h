// The running launcher with the service module, and a page's WebSocket
// connection to it, for the tests that drive the service from outside.
#ifndef SHIMWELL_TOOLS_SERVICE_SERVICE_TEST_PAGE_H_
#define SHIMWELL_TOOLS_SERVICE_SERVICE_TEST_PAGE_H_

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "testing/json_object.h"
#include "testing/test_process.h"
#include "tools/common/compact_json.h"
#include "tools/common/free_port.h"

namespace ferrowyn {
namespace test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace fs = std::filesystem;
using tcp = net::ip::tcp;
using Wharfgate::Testing::ChildProcess;
using Wharfgate::Testing::TemporaryDirectory;

constexpr std::chrono::milliseconds kWait{10000};

using tools::FreePort;
using tools::test::JsonObject;

inline std::string Compact(const Json::Value& value) { return tools::CompactJson(value); }

inline Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << text;
  return value;
}

// The status of a plain GET of `target`, 0 when the service could not be
// reached within the wait.  Unlike a page, it starts no host session.
inline int GetStatus(int port, const std::string& target) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(port));
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  for (beast::error_code error;; stream.close()) {
    stream.socket().connect(endpoint, error);
    if (!error) break;
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stream.expires_after(kWait);
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  beast::error_code error;
  http::write(stream, request, error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(stream, buffer, response, error);
  return error ? 0 : static_cast<int>(response.result_int());
}

// A plain HTTP connection to the service, for requests written as they
// come on the wire or as a client makes them.  Every wait is bounded.
class HttpClient {
 public:
  explicit HttpClient(int port) : port_(port), stream_(ioc_) {
    host_ = "127.0.0.1:" + std::to_string(port);
  }
  // GET `target` with the extra `headers`; the response, with result 0 when
  // none came within the wait.
  http::response<http::string_body> Get(
      const std::string& target,
      const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, host_);
    for (const auto& [name, value] : headers) request.set(name, value);
    beast::error_code error = Connect();
    if (!error) http::write(stream_, request, error);
    return Read(error);
  }
  // Sends `text` as it is and reads the response.
  http::response<http::string_body> Exchange(const std::string& text) {
    beast::error_code error = Connect();
    if (!error) net::write(stream_.socket(), net::buffer(text), error);
    return Read(error);
  }
  const std::string& host() const { return host_; }

 private:
  // Connects anew when the last response closed the connection.
  beast::error_code Connect() {
    beast::error_code error;
    if (connected_) return error;
    stream_.close();
    buffer_.clear();
    stream_.socket().connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
        error);
    connected_ = !error;
    return error;
  }

  http::response<http::string_body> Read(beast::error_code error) {
    http::response<http::string_body> response;
    bool done = false;
    if (!error) {
      http::async_read(stream_, buffer_, response, [&](beast::error_code ec, std::size_t) {
        error = ec;
        done = true;
      });
      ioc_.restart();
      ioc_.run_for(kWait);
      if (!done) {  // ends the read while `response` lives
        stream_.close();
        ioc_.restart();
        ioc_.run();
      }
    }
    if (error || !done) response.result(0u);
    connected_ = !error && done && response.keep_alive();
    return response;
  }

  int port_;
  net::io_context ioc_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::string host_;
  bool connected_ = false;
};

// The launcher with the service, in a temporary runtime and data directory.
class RunningService {
 public:
  // The launcher is given `port` when not 0, a free port otherwise.
  explicit RunningService(const Wharfgate::Testing::Environment& extra = {}, int port = 0)
      : port_(port != 0 ? port : FreePort()) {
    Wharfgate::Testing::Environment environment = {
        {"XDG_RUNTIME_DIR", dir_.path().string()},
        {"FERROWYN_DATA_DIR", (dir_.path() / "data").string()},
        {"FERROWYN_DOWNLOAD_MS", "300"},
        {"FERROWYN_MAX_CONNECTIONS", "3"},
        {"FERROWYN_ORIGINS", "http://page.test"},
    };
    for (const auto& [name, value] : extra) {
      auto same = std::find_if(environment.begin(), environment.end(),
                               [&name = name](const auto& entry) { return entry.first == name; });
      if (same != environment.end()) {
        same->second = value;
      } else {
        environment.emplace_back(name, value);
      }
    }
    process_ = ChildProcess::Start(WHARFGATE_PATH, {std::to_string(port_)}, environment);
  }
  int port() const { return port_; }
  // Waits (a few seconds at most) until no page connection is held: a page
  // a test closed is let go by the service a moment later, and a test that
  // follows at once could find the page limit still reached.
  void AwaitNoPages() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto status = HttpClient(port_).Get("/status");
      if (status.result_int() == 200 && Parse(status.body())["pages"] == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ChildProcess& process() { return *process_; }
  fs::path data_dir() const { return dir_.path() / "data"; }
  // Stops the launcher with `signal`, as Ctrl-C or kill does, and expects a
  // clean end.  A windowless Windows program gets no such signal; there the
  // launcher is killed when this object goes.
  void Stop(int signal) {
#ifdef _WIN32
    static_cast<void>(signal);
#else
    process_->Signal(signal);
    EXPECT_EQ(process_->Wait(kWait), 0);
#endif
  }

 private:
  TemporaryDirectory dir_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

// A page's connection.  Every wait is bounded.
class Page {
 public:
  explicit Page(int port) : port_(port), ws_(ioc_) {}

  // Connects and upgrades; the HTTP status of a refused upgrade, 101 when
  // accepted, 0 when the service could not be reached.
  int Connect(const std::string& origin, std::optional<std::string> host = std::nullopt,
              const std::string& path = "/plugin") {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"),
                                 static_cast<unsigned short>(port_));
    for (;;) {
      beast::error_code error;
      beast::get_lowest_layer(ws_).socket().close(error);
      beast::get_lowest_layer(ws_).socket().connect(endpoint, error);
      if (!error) break;
      if (std::chrono::steady_clock::now() > deadline) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
      if (!origin.empty()) request.set(http::field::origin, origin);
    }));
    websocket::response_type response;
    beast::error_code error;
    bool done = false;
    ws_.async_handshake(response, host.value_or("127.0.0.1:" + std::to_string(port_)), path,
                        [&](beast::error_code ec) {
                          error = ec;
                          done = true;
                        });
    Run(done);
    return done ? static_cast<int>(response.result_int()) : -1;
  }
  int Open(const std::string& origin = "") {
    return Connect(origin.empty() ? "http://127.0.0.1:" + std::to_string(port_) : origin);
  }

  void SendText(const std::string& text) {
    const beast::error_code error = TrySend(text);
    EXPECT_FALSE(error) << error.message();
  }
  // Sends one message; the error, or operation_aborted when the write did
  // not finish within `timeout`.
  beast::error_code TrySend(const std::string& text, bool binary = false,
                            std::chrono::milliseconds timeout = kWait) {
    ws_.binary(binary);
    bool done = false;
    beast::error_code error;
    ws_.async_write(net::buffer(text), [&](beast::error_code ec, std::size_t) {
      error = ec;
      done = true;
    });
    Run(done, timeout);
    return done ? error : net::error::operation_aborted;
  }
  int Call(const std::string& method, const Json::Value& params = Json::Value(Json::objectValue)) {
    Json::Value call;
    call["id"] = ++last_id_;
    call["method"] = method;
    call["params"] = params;
    SendText(Compact(call));
    return last_id_;
  }

  // The next message, or nothing when the connection closed or nothing came.
  std::optional<Json::Value> Next() {
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code error;
    ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
      error = ec;
      done = true;
    });
    Run(done);
    if (!done || error) {
      closed_ = error;
      return std::nullopt;
    }
    return Parse(beast::buffers_to_string(buffer.data()));
  }
  // The answer to call `id`; events and view states before it are kept.
  Json::Value AnswerTo(int id) {
    while (std::optional<Json::Value> message = Next()) {
      if ((*message)["id"] == id) return *message;
      seen_.push_back(*message);
    }
    ADD_FAILURE() << "no answer to " << id << ": " << closed_.message();
    return Json::Value();
  }
  Json::Value Result(const std::string& method,
                     const Json::Value& params = Json::Value(Json::objectValue)) {
    return AnswerTo(Call(method, params))["result"];
  }
  // Waits for a page event by name.
  std::optional<Json::Value> Event(const std::string& name) { return Find("event", name); }
  // Waits for a message whose `key` is `value` (or present, for null).
  std::optional<Json::Value> Find(const std::string& key,
                                  const Json::Value& value = Json::Value()) {
    for (std::size_t i = 0;; ++i) {
      if (i == seen_.size()) {
        std::optional<Json::Value> message = Next();
        if (!message) return std::nullopt;
        seen_.push_back(*message);
      }
      if (value.isNull() ? seen_[i].isMember(key) : seen_[i][key] == value) return seen_[i];
    }
  }
  // The view state as a page has it after what it received so far: the
  // newest whole state with the changes after it applied.
  Json::Value LastViewState() const {
    auto whole = std::find_if(seen_.rbegin(), seen_.rend(), [](const Json::Value& message) {
      return message.isMember("viewState");
    });
    if (whole == seen_.rend()) return Json::Value();
    Json::Value state = (*whole)["viewState"];
    for (auto change = whole.base(); change != seen_.end(); ++change) {
      if (!change->isMember("viewChange")) continue;
      const Json::Value& parts = (*change)["viewChange"];
      for (const Json::Value& path : parts["removed"]) {
        Json::Value* node = &state;
        for (Json::ArrayIndex i = 0; i + 1 < path.size(); ++i) node = &(*node)[path[i].asString()];
        node->removeMember(path[path.size() - 1].asString());
      }
      for (const Json::Value& part : parts["set"]) {
        Json::Value* node = &state;
        for (const Json::Value& key : part["path"]) node = &(*node)[key.asString()];
        *node = part["value"];
      }
    }
    return state;
  }
  // Every message other than an answer received so far, in order.
  const std::vector<Json::Value>& received() const { return seen_; }
  bool Publishes(const std::string& method) const { return methods_.count(method) > 0; }
  void OpenSession() {
    const Json::Value result = Result("session.open", JsonObject({{"pageType", "web3.0"}}));
    for (const Json::Value& method : result["methods"])
      methods_[method["name"].asString()] = method;
  }

  websocket::stream<beast::tcp_stream>& ws() { return ws_; }
  beast::error_code closed() const { return closed_; }
  const std::map<std::string, Json::Value>& methods() const { return methods_; }

 private:
  void Run(bool& done, std::chrono::milliseconds timeout = kWait) {
    ioc_.restart();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline)
      ioc_.run_for(std::chrono::milliseconds(50));
    if (!done) {
      beast::get_lowest_layer(ws_).socket().cancel();
      ioc_.restart();
      ioc_.run_for(std::chrono::milliseconds(200));
    }
  }

  int port_;
  net::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_;
  int last_id_ = 0;
  std::vector<Json::Value> seen_;
  std::map<std::string, Json::Value> methods_;
  beast::error_code closed_;
};

// The params of a login the device accepts.
inline Json::Value LoginParams() {
  return JsonObject({{"ip", "10.0.0.2"},
                     {"port", 80},
                     {"username", "admin"},
                     {"password", "admin"},
                     {"specCap", 0}});
}

}  // namespace test
}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_SERVICE_TEST_PAGE_H_
