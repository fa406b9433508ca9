#include "tools/service/websocket_session.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tools/service/shared_state.h"

namespace ferrowyn {
namespace {

// A connected pair of loopback sockets: the service's end and the page's.
struct SocketPair {
  SocketPair() {
    tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    page.connect(acceptor.local_endpoint());
    acceptor.accept(service);
  }
  net::io_context ioc;
  tcp::socket service{ioc};
  tcp::socket page{ioc};
};

http::request<http::string_body> UpgradeRequest() {
  http::request<http::string_body> request(http::verb::get, "/plugin", 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::upgrade, "websocket");
  request.set(http::field::connection, "upgrade");
  request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  request.set(http::field::sec_websocket_version, "13");
  return request;
}

// The stop reaches every connection, also one whose handshake answer is
// still being written: the close frame must wait for that answer, since one
// connection takes one write at a time.
TEST(WebSocketSessionTest, AStopDuringTheHandshakeClosesAfterTheAnswer) {
  SocketPair sockets;
  SharedState state(ServiceConfig(), hostsim::PluginExports(), Platform::ThreadId(), &sockets.ioc);
  auto session = std::make_shared<WebSocketSession>(beast::tcp_stream(std::move(sockets.service)),
                                                    &state, 1, Endpoint::kPage);
  session->Accept(UpgradeRequest());
  session->Close(websocket::close_code::going_away);
  session.reset();

  // A server's close frame: final, opcode 8, unmasked, the two bytes of 1001.
  const std::string close_frame("\x88\x02\x03\xe9", 4);
  std::string received;
  sockets.page.non_blocking(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (received.find(close_frame) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    sockets.ioc.run_for(std::chrono::milliseconds(10));
    char bytes[512];
    error_code error;
    const std::size_t count = sockets.page.read_some(net::buffer(bytes), error);
    if (!error) received.append(bytes, count);
  }
  EXPECT_EQ(received.rfind("HTTP/1.1 101", 0), 0u) << received;
  EXPECT_EQ(received.size() - received.find(close_frame), close_frame.size()) << received;
  // The page goes without answering; the service's end ends with it.
  sockets.page.close();
  sockets.ioc.run_for(std::chrono::seconds(1));
  EXPECT_TRUE(sockets.ioc.stopped());
}

}  // namespace
}  // namespace ferrowyn
