// The page's and the plain HTTP client's Beast code, compiled once for every
// test program that drives the service from outside.
#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace test {

// Retries the TCP connect every 20 ms until kWait has passed, then sends one GET and reads one
// response on the same stream.
int GetStatus(int port, const std::string& target) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(port));
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  // The loop's increment closes the stream after each failed attempt, so each retry starts from a
  // fresh socket; a service not yet listening gives 0 once the deadline is past.
  for (beast::error_code error;; stream.close()) {
    stream.socket().connect(endpoint, error);
    if (!error) break;
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // This expiry covers both the write and the read, so a silent service also ends in an error and
  // therefore 0.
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

HttpClient::HttpClient(int port) : port_(port), stream_(ioc_) {
  host_ = "127.0.0.1:" + std::to_string(port);
}

http::response<http::string_body> HttpClient::Get(
    const std::string& target, const std::vector<std::pair<std::string, std::string>>& headers) {
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, host_);
  // set replaces a field of the same name, so a header named Host here overrides the one set just
  // above.
  for (const auto& [name, value] : headers) request.set(name, value);
  beast::error_code error = Connect();
  if (!error) http::write(stream_, request, error);
  return Read(error);
}

http::response<http::string_body> HttpClient::Exchange(const std::string& text) {
  beast::error_code error = Connect();
  // The bytes go straight to the socket without Beast's serializer, so a request can be malformed
  // or pipelined exactly as a test wrote it.
  if (!error) net::write(stream_.socket(), net::buffer(text), error);
  return Read(error);
}

beast::error_code HttpClient::Connect() {
  beast::error_code error;
  // An open, kept-alive connection is reused as it is, along with any bytes of a later response
  // already in buffer_.
  if (connected_) return error;
  stream_.close();
  // Bytes left over from the old connection are dropped so that they are not parsed as the start
  // of the new response.
  buffer_.clear();
  stream_.socket().connect(
      tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)), error);
  connected_ = !error;
  return error;
}

http::response<http::string_body> HttpClient::Read(beast::error_code error) {
  http::response<http::string_body> response;
  bool done = false;
  if (!error) {
    // The handler writes to locals captured by reference, so it must have run before Read returns.
    http::async_read(stream_, buffer_, response, [&](beast::error_code ec, std::size_t) {
      error = ec;
      done = true;
    });
    // restart is needed because the context stopped when its previous run ran out of work.
    ioc_.restart();
    ioc_.run_for(kWait);
    // Closing the stream makes the pending read finish with an error, and run() lets its handler
    // complete before `response` goes out of scope.
    if (!done) {  // ends the read while `response` lives
      stream_.close();
      ioc_.restart();
      ioc_.run();
    }
  }
  if (error || !done) response.result(0u);
  // The connection is reused only after a complete response that keeps it alive; a response with
  // "Connection: close" makes the next Connect open a new one.
  connected_ = !error && done && response.keep_alive();
  return response;
}

RunningService::RunningService(const Wharfgate::Testing::Environment& extra, int port)
    : port_(port != 0 ? port : FreePort()) {
  Wharfgate::Testing::Environment environment = {
      {"XDG_RUNTIME_DIR", dir_.path().string()},
      {"FERROWYN_DATA_DIR", (dir_.path() / "data").string()},
      {"FERROWYN_DOWNLOAD_MS", "300"},
      {"FERROWYN_MAX_CONNECTIONS", "3"},
      {"FERROWYN_ORIGINS", "http://page.test"},
  };
  // An extra entry replaces the default of the same name instead of being added twice; for example
  // {"FERROWYN_MAX_CONNECTIONS", "1"} turns the default "3" into "1", and new names are appended.
  for (const auto& [name, value] : extra) {
    auto same = std::find_if(environment.begin(), environment.end(),
                             [&name = name](const auto& entry) { return entry.first == name; });
    if (same != environment.end()) {
      same->second = value;
    } else {
      environment.emplace_back(name, value);
    }
  }
  // The port is the launcher's only argument.
  process_ = ChildProcess::Start(WHARFGATE_PATH, {std::to_string(port_)}, environment);
}

void RunningService::AwaitNoPages() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    // Each poll uses a new HttpClient, so a result 0 from an unreachable service just leads to
    // another try; after 5 s the method returns without failing the test.
    const auto status = HttpClient(port_).Get("/status");
    if (status.result_int() == 200 && Parse(status.body())["pages"] == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void RunningService::Stop(int signal) {
#ifdef _WIN32
  static_cast<void>(signal);
#else
  process_->Signal(signal);
  // The launcher is expected to exit with status 0 within kWait.
  EXPECT_EQ(process_->Wait(kWait), 0);
#endif
}

Page::Page(int port) : port_(port), ws_(ioc_) {}

int Page::Connect(const std::string& origin, std::optional<std::string> host,
                  const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(port_));
  for (;;) {
    beast::error_code error;
    // The previous socket is closed before each attempt, so a failed connect leaves nothing behind
    // for the retry.
    beast::get_lowest_layer(ws_).socket().close(error);
    beast::get_lowest_layer(ws_).socket().connect(endpoint, error);
    if (!error) break;
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    // An empty origin sends no Origin header at all.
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
  // The status is returned even when the handshake reports an error, so a refused upgrade yields
  // its HTTP status; -1 means the handshake did not finish in time.
  return done ? static_cast<int>(response.result_int()) : -1;
}

int Page::Open(const std::string& origin) {
  return Connect(origin.empty() ? "http://127.0.0.1:" + std::to_string(port_) : origin);
}

void Page::SendText(const std::string& text) {
  const beast::error_code error = TrySend(text);
  EXPECT_FALSE(error) << error.message();
}

beast::error_code Page::TrySend(const std::string& text, bool binary,
                                std::chrono::milliseconds timeout) {
  ws_.binary(binary);
  bool done = false;
  beast::error_code error;
  ws_.async_write(net::buffer(text), [&](beast::error_code ec, std::size_t) {
    error = ec;
    done = true;
  });
  Run(done, timeout);
  // When the write did not finish, Run has cancelled the socket and the result is
  // operation_aborted.
  return done ? error : net::error::operation_aborted;
}

int Page::Call(const std::string& method, const Json::Value& params) {
  Json::Value call;
  // Ids count up from 1 for each Page, and AnswerTo matches on the returned id.
  call["id"] = ++last_id_;
  call["method"] = method;
  call["params"] = params;
  SendText(Compact(call));
  return last_id_;
}

std::optional<Json::Value> Page::Next() {
  beast::flat_buffer buffer;
  bool done = false;
  beast::error_code error;
  ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
    error = ec;
    done = true;
  });
  Run(done);
  if (!done || error) {
    // The error is kept so AnswerTo can report why no answer came.
    closed_ = error;
    return std::nullopt;
  }
  return Parse(beast::buffers_to_string(buffer.data()));
}

Json::Value Page::AnswerTo(int id) {
  while (std::optional<Json::Value> message = Next()) {
    if ((*message)["id"] == id) return *message;
    // Messages that are not the awaited answer are kept in seen_ for Find and LastViewState; the
    // answer itself is not kept.
    seen_.push_back(*message);
  }
  ADD_FAILURE() << "no answer to " << id << ": " << closed_.message();
  return Json::Value();
}

Json::Value Page::Result(const std::string& method, const Json::Value& params) {
  return AnswerTo(Call(method, params))["result"];
}

std::optional<Json::Value> Page::Find(const std::string& key, const Json::Value& value) {
  // The scan always starts at the first message kept, so an earlier match is found again; new
  // messages are read and appended only once seen_ is exhausted.
  for (std::size_t i = 0;; ++i) {
    if (i == seen_.size()) {
      std::optional<Json::Value> message = Next();
      if (!message) return std::nullopt;
      seen_.push_back(*message);
    }
    if (value.isNull() ? seen_[i].isMember(key) : seen_[i][key] == value) return seen_[i];
  }
}

Json::Value Page::LastViewState() const {
  auto whole = std::find_if(seen_.rbegin(), seen_.rend(), [](const Json::Value& message) {
    return message.isMember("viewState");
  });
  if (whole == seen_.rend()) return Json::Value();
  Json::Value state = (*whole)["viewState"];
  // base() points just past the newest whole state, so only the changes received after it are
  // applied, in order.
  for (auto change = whole.base(); change != seen_.end(); ++change) {
    if (!change->isMember("viewChange")) continue;
    const Json::Value& parts = (*change)["viewChange"];
    for (const Json::Value& path : parts["removed"]) {
      Json::Value* node = &state;
      // All path elements but the last select nested objects, and the last one names the removed
      // key; for example ["a","b"] removes "b" from state["a"].
      for (Json::ArrayIndex i = 0; i + 1 < path.size(); ++i) node = &(*node)[path[i].asString()];
      node->removeMember(path[path.size() - 1].asString());
    }
    // Within one change, removals are applied before sets.
    for (const Json::Value& part : parts["set"]) {
      Json::Value* node = &state;
      // operator[] creates missing objects along the way.
      for (const Json::Value& key : part["path"]) node = &(*node)[key.asString()];
      *node = part["value"];
    }
  }
  return state;
}

void Page::OpenSession() {
  const Json::Value result = Result("session.open", JsonObject({{"pageType", "web3.0"}}));
  // Methods are keyed by name, and a later entry with the same name replaces an earlier one.
  for (const Json::Value& method : result["methods"]) methods_[method["name"].asString()] = method;
}

void Page::Run(bool& done, std::chrono::milliseconds timeout) {
  ioc_.restart();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Running in 50 ms slices lets the loop stop soon after `done` becomes true.
  while (!done && std::chrono::steady_clock::now() < deadline)
    ioc_.run_for(std::chrono::milliseconds(50));
  if (!done) {
    // After a timeout the socket is cancelled, and the pending handler gets up to 200 ms to run
    // with an aborted error.
    beast::get_lowest_layer(ws_).socket().cancel();
    ioc_.restart();
    ioc_.run_for(std::chrono::milliseconds(200));
  }
}

}  // namespace test
}  // namespace ferrowyn
