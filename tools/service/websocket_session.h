// WebSocketSession: one WebSocket connection, on the network thread.  All of
// its state belongs to that thread; a page connection's messages go to its
// page session on the main thread through SharedState.
#ifndef SHIMWELL_TOOLS_SERVICE_WEBSOCKET_SESSION_H_
#define SHIMWELL_TOOLS_SERVICE_WEBSOCKET_SESSION_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "tools/service/beast.h"

namespace ferrowyn {

class SharedState;

// What a WebSocket connection does with the messages it reads.
enum class Endpoint {
  kPage,      // a page session on the main thread
  kEcho,      // sent back from the network thread
  kMainEcho,  // sent back after a round through the main thread
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  // Echo connections have no page session.
  WebSocketSession(beast::tcp_stream stream, SharedState* state, int id, Endpoint endpoint)
      : ws_(std::move(stream)), state_(state), id_(id), endpoint_(endpoint) {}

  // Completes the upgrade `request` asked for.
  void Accept(http::request<http::string_body> request);
  // Reads the next message, unless too much is queued for the page.
  void ReadNext();
  void Queue(std::string message);
  // Closes once everything queued is written; during the handshake, once its
  // answer is out.
  void Close(websocket::close_code code);

 private:
  void OnRead(error_code error);
  void WriteNext();

  websocket::stream<beast::tcp_stream> ws_;
  SharedState* state_;
  int id_;
  Endpoint endpoint_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::size_t outbox_bytes_ = 0;
  // Where the connection is in its life.  It never goes back:
  //   kHandshake           -> kOpen                 the handshake's answer is out
  //   kHandshake           -> kCloseAfterHandshake  Close while the answer is written
  //   kCloseAfterHandshake -> kClosing              the answer is out
  //   kOpen                -> kClosing              Close, or the read failed
  //   kClosing             -> kClosed               the outbox is out: the close frame goes
  //   kOpen, kClosing      -> kClosed               a write failed: the page is gone
  enum class Phase {
    kHandshake,
    kCloseAfterHandshake,
    kOpen,     // frames go both ways
    kClosing,  // no more reads; the outbox is written, then the close frame
    kClosed,   // the close frame is out (or the page gone): nothing more is sent or taken
  };
  Phase phase_ = Phase::kHandshake;
  // Beside the phase, and at the same time as each other: a write in
  // flight, and a read held back until the outbox drains below its limit
  // (only while a write is in flight).
  bool writing_ = false;
  bool read_waiting_ = false;
  websocket::close_code close_code_ = websocket::close_code::normal;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_WEBSOCKET_SESSION_H_
