// Client: one page's WebSocket connection to the running service for the
// benchmarks, blocking (each runs on a thread of its own).
#ifndef SHIMWELL_TOOLS_BENCH_BENCH_CLIENT_H_
#define SHIMWELL_TOOLS_BENCH_BENCH_CLIENT_H_

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <json/reader.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "tools/common/compact_json.h"

namespace bench {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The page call every round trip makes: one request to the simulated
// device, one plain answer.
inline constexpr char kMethod[] = "SetFeShowMode";
inline constexpr char kParams[] = R"({"mode": 3})";

class Client {
 public:
  Client(int port, const char* path) : ws_(ioc_) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ws_.next_layer().connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    ws_.next_layer().set_option(tcp::no_delay(true));
    ws_.set_option(websocket::stream_base::decorator(
        [origin = "http://" + host](websocket::request_type& request) {
          request.set("Origin", origin);
        }));
    ws_.handshake(host, path);
    ws_.text(true);
  }
  ~Client() {
    beast::error_code ignored;
    ws_.close(websocket::close_code::normal, ignored);
  }

  // Sends a call and waits for its answer; the events pushed meanwhile are
  // kept (TakeEvents), the view states counted.
  Json::Value Call(const std::string& method, const std::string& params) {
    const int id = ++last_id_;
    const Json::Value answer_id(id);
    return Exchange("{\"id\": " + std::to_string(id) + ", \"method\": \"" + method +
                        "\", \"params\": " + params + "}",
                    &answer_id);
  }

  // Sends `text` as it is and waits for the answer with `id`, or for the
  // first answer without it.
  Json::Value Exchange(const std::string& text, const Json::Value* id = nullptr) {
    ws_.write(net::buffer(text));
    for (;;) {
      buffer_.clear();
      ws_.read(buffer_);
      const auto data = buffer_.cdata();
      const char* begin = static_cast<const char*>(data.data());
      Json::Value message;
      if (!reader_->parse(begin, begin + data.size(), &message, nullptr))
        throw std::runtime_error("not JSON");
      if (message.isObject() && message.isMember("id") && (id == nullptr || message["id"] == *id))
        return message;
      if (message.isObject() && (message.isMember("viewState") || message.isMember("viewChange")))
        view_state_bytes_ += data.size();
      if (message.isObject() && message.isMember("event")) events_.push_back(message);
    }
  }

  // The events pushed so far while waiting for answers; taken once.
  std::vector<Json::Value> TakeEvents() { return std::exchange(events_, {}); }

  // The bytes of view state pushed to this page so far.
  std::size_t view_state_bytes() const { return view_state_bytes_; }

  // Opens the page session and logs in, so that calls reach the device.
  void OpenSession() {
    for (
        const auto& [method, params] :
        {std::pair<const char*, const char*>{"session.open", R"({"pageType": "web3.0"})"},
         {"session.createView", "{}"},
         {"LoginDeviceEx",
          R"({"ip": "10.0.0.2", "port": 80, "username": "admin", "password": "admin", "specCap": 0})"},
         {kMethod, kParams}}) {
      const Json::Value answer = Call(method, params);
      if (answer.isMember("error")) {
        throw std::runtime_error(std::string(method) + " failed: " + tools::CompactJson(answer));
      }
    }
  }

 private:
  net::io_context ioc_;
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  int last_id_ = 0;
  std::size_t view_state_bytes_ = 0;
  std::vector<Json::Value> events_;
  std::unique_ptr<Json::CharReader> reader_{Json::CharReaderBuilder().newCharReader()};
};

}  // namespace bench

#endif  // SHIMWELL_TOOLS_BENCH_BENCH_CLIENT_H_
