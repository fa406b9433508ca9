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
int GetStatus(int port, const std::string& target);

// A plain HTTP connection to the service, for requests written as they
// come on the wire or as a client makes them.  Every wait is bounded.
class HttpClient {
 public:
  explicit HttpClient(int port);
  // GET `target` with the extra `headers`; the response, with result 0 when
  // none came within the wait.
  http::response<http::string_body> Get(
      const std::string& target,
      const std::vector<std::pair<std::string, std::string>>& headers = {});
  // Sends `text` as it is and reads the response.
  http::response<http::string_body> Exchange(const std::string& text);
  const std::string& host() const { return host_; }

 private:
  // Connects anew when the last response closed the connection.
  beast::error_code Connect();
  http::response<http::string_body> Read(beast::error_code error);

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
  explicit RunningService(const Wharfgate::Testing::Environment& extra = {}, int port = 0);
  int port() const { return port_; }
  // Waits (a few seconds at most) until no page connection is held: a page
  // a test closed is let go by the service a moment later, and a test that
  // follows at once could find the page limit still reached.
  void AwaitNoPages() const;
  ChildProcess& process() { return *process_; }
  fs::path data_dir() const { return dir_.path() / "data"; }
  // Stops the launcher with `signal`, as Ctrl-C or kill does, and expects a
  // clean end.  A windowless Windows program gets no such signal; there the
  // launcher is killed when this object goes.
  void Stop(int signal);

 private:
  TemporaryDirectory dir_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

// A page's connection.  Every wait is bounded.
class Page {
 public:
  explicit Page(int port);

  // Connects and upgrades; the HTTP status of a refused upgrade, 101 when
  // accepted, 0 when the service could not be reached.
  int Connect(const std::string& origin, std::optional<std::string> host = std::nullopt,
              const std::string& path = "/plugin");
  int Open(const std::string& origin = "");

  void SendText(const std::string& text);
  // Sends one message; the error, or operation_aborted when the write did
  // not finish within `timeout`.
  beast::error_code TrySend(const std::string& text, bool binary = false,
                            std::chrono::milliseconds timeout = kWait);
  int Call(const std::string& method, const Json::Value& params = Json::Value(Json::objectValue));

  // The next message, or nothing when the connection closed or nothing came.
  std::optional<Json::Value> Next();
  // The answer to call `id`; events and view states before it are kept.
  Json::Value AnswerTo(int id);
  Json::Value Result(const std::string& method,
                     const Json::Value& params = Json::Value(Json::objectValue));
  // Waits for a page event by name.
  std::optional<Json::Value> Event(const std::string& name) { return Find("event", name); }
  // Waits for a message whose `key` is `value` (or present, for null).
  std::optional<Json::Value> Find(const std::string& key, const Json::Value& value = Json::Value());
  // The view state as a page has it after what it received so far: the
  // newest whole state with the changes after it applied.
  Json::Value LastViewState() const;
  // Every message other than an answer received so far, in order.
  const std::vector<Json::Value>& received() const { return seen_; }
  bool Publishes(const std::string& method) const { return methods_.count(method) > 0; }
  void OpenSession();

  websocket::stream<beast::tcp_stream>& ws() { return ws_; }
  beast::error_code closed() const { return closed_; }
  const std::map<std::string, Json::Value>& methods() const { return methods_; }

 private:
  void Run(bool& done, std::chrono::milliseconds timeout = kWait);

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
