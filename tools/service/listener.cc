#include "tools/service/listener.h"

#include <memory>
#include <utility>

#include "tools/service/connection_limits.h"
#include "tools/service/http_session.h"
#include "tools/service/peer_user.h"

namespace ferrowyn {
namespace {

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Whether the program at the other end runs as the service's own user.
bool FromOwnUser(const tcp::socket& socket) {
  error_code local_error, remote_error;
  const tcp::endpoint local = socket.local_endpoint(local_error);
  const tcp::endpoint remote = socket.remote_endpoint(remote_error);
  return !local_error && !remote_error && PeerIsOwnUser(local, remote);
}

}  // namespace

bool Listener::Listen(const ServiceConfig& config, std::string* error) {
  error_code ec;
  const auto address = net::ip::make_address(config.address, ec);
  if (ec) return Fail(error, "bad address " + config.address);
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(config.port));
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return Fail(error, ec.message());
  AcceptNext();
  return true;
}

void Listener::Close() {
  error_code ignored;
  acceptor_.close(ignored);
  retry_timer_.cancel();
  http_connections_.DropAll();
}

void Listener::AcceptNext() {
  acceptor_.async_accept(*ioc_, [this](error_code ec, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    // Out of descriptors, most likely; the pending connections wait in the
    // backlog meanwhile.
    if (ec) return AcceptLater();
    OnAccepted(std::move(socket));
    AcceptNext();
  });
}

void Listener::OnAccepted(tcp::socket socket) {
  error_code ignored;
  // Every user of the machine can reach the loopback port: another user's
  // program is closed on before a byte of its request is read, and holds
  // no slot.
  if (!FromOwnUser(socket)) {
    socket.close(ignored);
    return;
  }
  const HttpConnections::Room room = http_connections_.MakeRoom();
  if (room == HttpConnections::Room::kNone) {
    socket.close(ignored);  // every connection is busy with a request
    return;
  }
  // Answers are small and each is awaited by the page: send them at once
  // rather than wait to fill a segment.
  socket.set_option(tcp::no_delay(true), ignored);
  auto session = std::make_shared<HttpSession>(std::move(socket), state_,
                                               room == HttpConnections::Room::kKeptSlot);
  http_connections_.Add(session);
  session->ReadNext();
}

void Listener::AcceptLater() {
  retry_timer_.expires_after(kAcceptBackOff);
  retry_timer_.async_wait([this](error_code ec) {
    if (!ec && acceptor_.is_open()) AcceptNext();
  });
}

}  // namespace ferrowyn
