#include "tools/service/websocket_session.h"

#include <utility>

#include "tools/service/connection_limits.h"
#include "tools/service/shared_state.h"

namespace ferrowyn {

void WebSocketSession::Accept(http::request<http::string_body> request) {
  beast::get_lowest_layer(ws_).expires_never();
  const ServiceConfig& config = state_->config();
  ws_.set_option(
      websocket::stream_base::timeout{config.handshake_timeout, config.idle_timeout, false});
  ws_.read_message_max(config.max_message);
  ws_.text(true);
  ws_.async_accept(request, [self = shared_from_this()](error_code ec) {
    if (ec) return self->state_->Closed(self->id_);
    // A stop that came while the answer was written closes now.
    if (self->phase_ == Phase::kCloseAfterHandshake) {
      self->phase_ = Phase::kClosing;
      return self->WriteNext();
    }
    self->phase_ = Phase::kOpen;
    if (self->endpoint_ != Endpoint::kPage) return self->ReadNext();
    self->state_->Opened(self->id_);
  });
}

void WebSocketSession::ReadNext() {
  if (phase_ != Phase::kOpen) return;
  if (outbox_bytes_ > kMaxOutbox) {
    read_waiting_ = true;
    return;
  }
  ws_.async_read(buffer_,
                 [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
}

void WebSocketSession::OnRead(error_code error) {
  if (error) {
    // Beast has answered a message over the limit with close code 1009 and
    // an idle page with a closed socket; either way the session ends.
    if (phase_ == Phase::kOpen) phase_ = Phase::kClosing;
    state_->Closed(id_);
    return;
  }
  if (!ws_.got_text()) {
    // The page protocol is text; a binary message is no call to answer.
    buffer_.consume(buffer_.size());
    Close(websocket::close_code::unknown_data);
    return state_->Closed(id_);
  }
  std::string text = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  // A message that came after the close frame went out is not taken: the
  // page knows from the close that it was not run, and no answer may follow.
  if (phase_ == Phase::kClosed) return;
  switch (endpoint_) {
    case Endpoint::kPage:
      return state_->Received(id_, std::move(text));
    case Endpoint::kEcho:
      Queue(std::move(text));
      return ReadNext();
    case Endpoint::kMainEcho:
      return state_->ReceivedEcho(id_, std::move(text));
  }
}

void WebSocketSession::Queue(std::string message) {
  if (phase_ == Phase::kClosed) return;
  outbox_bytes_ += message.size();
  outbox_.push_back(std::move(message));
  if (!writing_) WriteNext();
}

void WebSocketSession::WriteNext() {
  // The handshake's answer is still being written; Accept goes on from here
  // once it is out.
  if (phase_ == Phase::kHandshake || phase_ == Phase::kCloseAfterHandshake) return;
  if (outbox_.empty()) {
    writing_ = false;
    if (phase_ == Phase::kClosing) {
      phase_ = Phase::kClosed;
      ws_.async_close(close_code_, [self = shared_from_this()](error_code) {});
    }
    return;
  }
  writing_ = true;
  ws_.async_write(net::buffer(outbox_.front()),
                  [self = shared_from_this()](error_code ec, std::size_t) {
                    self->outbox_bytes_ -= self->outbox_.front().size();
                    self->outbox_.pop_front();
                    if (ec) {
                      // The page is gone.  Its session ends here too: a read held back for
                      // the outbox would never learn of it.
                      self->outbox_.clear();
                      self->outbox_bytes_ = 0;
                      self->phase_ = Phase::kClosed;
                      self->writing_ = false;
                      self->state_->Closed(self->id_);
                      return;
                    }
                    if (self->read_waiting_ && self->outbox_bytes_ <= kMaxOutbox) {
                      self->read_waiting_ = false;
                      self->ReadNext();
                    }
                    self->WriteNext();
                  });
}

void WebSocketSession::Close(websocket::close_code code) {
  if (phase_ == Phase::kHandshake) phase_ = Phase::kCloseAfterHandshake;
  if (phase_ == Phase::kOpen) phase_ = Phase::kClosing;
  close_code_ = code;
  if (!writing_) WriteNext();
}

}  // namespace ferrowyn
