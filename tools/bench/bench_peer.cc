/*
 * Times three ways of finding the owner of a loopback TCP connection, each against the cost of
 * opening and closing such a connection. One Loopback, built on the first call of Pair, holds a
 * listener and one open connection for the rest of the process. Each line's setup calls Pair, so
 * that construction happens before timing. The timed side passes the accepted socket's local and
 * remote endpoints to a ferrowyn lookup and throws through Expect when no owner is found. The
 * floor opens and resets a fresh connection.
 */
#include "tools/bench/bench_peer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>

#include "tools/service/peer_user.h"
#include "tools/service/peer_user_linux.h"

namespace bench {
namespace {

using boost::asio::ip::tcp;

tcp::endpoint Endpoint(const sockaddr_in& address) {
  // sockaddr_in holds the address and port in network byte order; ntohl and ntohs turn them into
  // the host order that asio's constructors take.
  return {boost::asio::ip::address_v4(ntohl(address.sin_addr.s_addr)), ntohs(address.sin_port)};
}

// A listening socket on the loopback and one live connection to it, for as
// long as the benchmark runs; the lookups see a table with it in.
class Loopback {
 public:
  Loopback() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialisation leaves the port at zero, so the kernel picks a free port, which
    // getsockname then reads back into address_.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
      throw std::runtime_error("peer: no loopback listener");
    }
    int client, served;
    Connect(&client, &served);
    sockaddr_in local{}, remote{};
    length = sizeof local;
    // Both endpoints come from the accepted socket, so local_ is the listener's address and port
    // and remote_ is the client's. Neither descriptor is ever closed.
    getsockname(served, reinterpret_cast<sockaddr*>(&local), &length);
    length = sizeof remote;
    getpeername(served, reinterpret_cast<sockaddr*>(&remote), &length);
    local_ = Endpoint(local);
    remote_ = Endpoint(remote);
  }

  // A new connection: the client's socket and the accepted one.
  void Connect(int* client, int* served) const {
    *client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*client < 0 ||
        connect(*client, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
      throw std::runtime_error("peer: cannot connect");
    }
    *served = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (*served < 0) throw std::runtime_error("peer: cannot accept");
  }

  // One connection opened and closed.  The client resets it, so that no
  // TIME_WAIT entries pile up over a run's many connections.
  void OpenAndClose() const {
    int client, served;
    Connect(&client, &served);
    const linger reset{1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(client);
    close(served);
  }

  const tcp::endpoint& local() const { return local_; }
  const tcp::endpoint& remote() const { return remote_; }

 private:
  int listener_ = -1;
  sockaddr_in address_{};
  tcp::endpoint local_, remote_;
};

const Loopback& Pair() {
  static const Loopback pair;
  return pair;
}

void Expect(bool found, const char* what) {
  if (!found) throw std::runtime_error(std::string("peer: ") + what + " found no owner");
}

}  // namespace

std::vector<BenchLine> PeerLines() {
  const auto floor = [] { Pair().OpenAndClose(); };
  std::vector<BenchLine> lines;
  lines.push_back({"peer/check", [] { Pair(); },
                   [] {
                     // The check must report the peer as its own user; false throws through
                     // Expect.
                     const bool own = ferrowyn::PeerIsOwnUser(Pair().local(), Pair().remote());
                     Expect(own, "the check");
                     benchmark::DoNotOptimize(own);
                   },
                   floor});
  lines.push_back({"peer/netlink", [] { Pair(); },
                   [] {
                     const auto answer =
                         ferrowyn::peer_user::OwnerByNetlink(Pair().local(), Pair().remote());
                     // The netlink answer must both have answered and name an owner; if either is
                     // missing, it throws.
                     Expect(answer.answered && answer.owner, "netlink");
                     benchmark::DoNotOptimize(answer);
                   },
                   floor});
  lines.push_back({"peer/proc", [] { Pair(); },
                   [] {
                     const auto owner =
                         ferrowyn::peer_user::OwnerByProcNet(Pair().local(), Pair().remote());
                     // An empty optional, meaning no owner was found in the /proc table, throws.
                     Expect(owner.has_value(), "/proc/net/tcp");
                     benchmark::DoNotOptimize(owner);
                   },
                   floor});
  return lines;
}

}  // namespace bench
