// Who is at the other end of a connection: found for a live loopback pair,
// and never taken from the service's own end of it or from a socket no
// process holds.
#include "tools/service/peer_user.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/v6_only.hpp>

#ifndef _WIN32
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tools/service/peer_user_linux.h"
#endif

namespace ferrowyn {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// A connection over the loopback, both ends in this process.
struct LoopbackPair {
  explicit LoopbackPair(const tcp::endpoint& listen, const tcp::endpoint& target)
      : acceptor(ioc), client(ioc), served(ioc) {
    acceptor.open(listen.protocol());
    if (listen.address().is_v6()) acceptor.set_option(net::ip::v6_only(false));
    acceptor.bind(listen);
    acceptor.listen();
    client.connect(tcp::endpoint(target.address(), acceptor.local_endpoint().port()));
    acceptor.accept(served);
  }
  // As the service sees the connection.
  tcp::endpoint local() const { return served.local_endpoint(); }
  tcp::endpoint remote() const { return served.remote_endpoint(); }

  net::io_context ioc;
  tcp::acceptor acceptor;
  tcp::socket client;
  tcp::socket served;
};

struct PairCase {
  const char* name;
  const char* listen;
  const char* target;
};

// IPv4, IPv6, and an IPv4 client of a dual-stack listener, which sees it
// under a v4-mapped address.
const PairCase kPairs[] = {
    {"v4", "127.0.0.1", "127.0.0.1"},
    {"v6", "::1", "::1"},
    {"v4 to dual stack", "::", "127.0.0.1"},
};

bool HasIpv6Loopback() {
  net::io_context ioc;
  tcp::acceptor acceptor(ioc);
  boost::system::error_code error;
  acceptor.open(tcp::v6(), error);
  if (!error) acceptor.bind(tcp::endpoint(net::ip::make_address("::1"), 0), error);
  return !error;
}

TEST(PeerUserTest, OwnProgramAtTheOtherEndIsOwnUser) {
  const bool v6 = HasIpv6Loopback();
  for (const PairCase& c : kPairs) {
    if (!v6 && std::string(c.listen) != "127.0.0.1") continue;  // no IPv6 here
    LoopbackPair pair(tcp::endpoint(net::ip::make_address(c.listen), 0),
                      tcp::endpoint(net::ip::make_address(c.target), 0));
    EXPECT_TRUE(PeerIsOwnUser(pair.local(), pair.remote())) << c.name;
#ifndef _WIN32
    const peer_user::NetlinkAnswer netlink = peer_user::OwnerByNetlink(pair.local(), pair.remote());
    ASSERT_TRUE(netlink.answered) << c.name;
    EXPECT_EQ(netlink.owner, std::optional<uid_t>(geteuid())) << c.name;
    EXPECT_EQ(peer_user::OwnerByProcNet(pair.local(), pair.remote()),
              std::optional<uid_t>(geteuid()))
        << c.name;
#endif
  }
}

TEST(PeerUserTest, NoPeerWhereNoConnectionIs) {
  LoopbackPair pair(tcp::endpoint(net::ip::make_address("127.0.0.1"), 0),
                    tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  // The same pair with the remote port changed names no connection.
  const tcp::endpoint elsewhere(pair.remote().address(),
                                static_cast<unsigned short>(pair.remote().port() ^ 1));
  EXPECT_FALSE(PeerIsOwnUser(pair.local(), elsewhere));
}

#ifndef _WIN32
// A closed client's socket lingers without a process; the kernel reports it
// as root's, and a service that runs as root must still not take it for its
// own user's.
TEST(PeerUserTest, ClosedPeerHasNoOwner) {
  LoopbackPair pair(tcp::endpoint(net::ip::make_address("127.0.0.1"), 0),
                    tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const tcp::endpoint local = pair.local();
  const tcp::endpoint remote = pair.remote();
  pair.client.close();
  // The close's FIN is taken by the kernel at once over the loopback; give
  // it a moment all the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const peer_user::NetlinkAnswer netlink = peer_user::OwnerByNetlink(local, remote);
  EXPECT_FALSE(netlink.answered && netlink.owner) << "uid " << netlink.owner.value_or(99999);
  EXPECT_EQ(peer_user::OwnerByProcNet(local, remote), std::nullopt);
  EXPECT_FALSE(PeerIsOwnUser(local, remote));
}

// The tables as the kernel prints them on a little-endian machine: each
// address word's native value in hexadecimal, ports in host order.  The
// service listens on 127.0.0.1:23410 (5B72); the peer's end is port 40000
// (9C40).
constexpr char kTcpTable[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    // The service's listening socket and its own end of the connection.
    "   0: 0100007F:5B72 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
    "1001 1 0000000000000000 100 0 0 10 0\n"
    "   1: 0100007F:5B72 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 "
    "1002 1 0000000000000000 20 4 30 10 -1\n"
    // The peer's end, held by user 1000.
    "   2: 0100007F:9C40 0100007F:5B72 01 00000000:00000000 00:00000000 00000000  1000        0 "
    "1003 1 0000000000000000 20 4 30 10 -1\n"
    // A closed peer in TIME_WAIT (port 40001): no process, shown as root's.
    "   3: 0100007F:9C41 0100007F:5B72 06 00000000:00000000 03:00001770 00000000     0        0 "
    "0 3 0000000000000000\n"
    // Cut short (port 40002): skipped.
    "   4: 0100007F:9C42 0100007F:5B72 01\n";

constexpr char kTcp6Table[] =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    // The service's own end, then the peer's: ::1 port 40000 to ::1 port
    // 23410, user 1001.
    "   0: 00000000000000000000000001000000:5B72 00000000000000000000000001000000:9C40 01 "
    "00000000:00000000 00:00000000 00000000     0        0 2000 1 0000000000000000 20 4 30 10 "
    "-1\n"
    "   1: 00000000000000000000000001000000:9C40 00000000000000000000000001000000:5B72 01 "
    "00000000:00000000 00:00000000 00000000  1001        0 2001 1 0000000000000000 20 4 30 10 "
    "-1\n"
    // An IPv6 socket connected to 127.0.0.1 from port 40003, user 1002.
    "   2: 0000000000000000FFFF00000100007F:9C43 0000000000000000FFFF00000100007F:5B72 01 "
    "00000000:00000000 00:00000000 00000000  1002        0 2002 1 0000000000000000 20 4 30 10 "
    "-1\n";

TEST(PeerUserTest, ProcNetTablesNameThePeerSocketsOwner) {
  const auto v4 = [](unsigned short port) {
    return tcp::endpoint(net::ip::make_address("127.0.0.1"), port);
  };
  const auto v6 = [](unsigned short port) {
    return tcp::endpoint(net::ip::make_address("::1"), port);
  };
  const auto mapped = [](unsigned short port) {
    return tcp::endpoint(net::ip::make_address("::ffff:127.0.0.1"), port);
  };
  struct Case {
    const char* name;
    bool v6_table;
    tcp::endpoint ours, peer;
    std::optional<uid_t> owner;
  };
  const Case cases[] = {
      // Not the service's own end of the pair (root's, listed first).
      {"peer's end", false, v4(23410), v4(40000), 1000},
      {"seen by a dual-stack listener", false, mapped(23410), mapped(40000), 1000},
      {"another listening port", false, v4(23411), v4(40000), std::nullopt},
      {"no process holds it", false, v4(23410), v4(40001), std::nullopt},
      {"line cut short", false, v4(23410), v4(40002), std::nullopt},
      {"absent", false, v4(23410), v4(40009), std::nullopt},
      {"IPv6 pair in the tcp table", false, v6(23410), v6(40000), std::nullopt},
      {"IPv6 pair", true, v6(23410), v6(40000), 1001},
      {"IPv4 pair of an IPv6 socket", true, v4(23410), v4(40003), 1002},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(peer_user::OwnerInProcNetTable(c.v6_table ? kTcp6Table : kTcpTable, c.v6_table,
                                             c.ours, c.peer),
              c.owner)
        << c.name;
  }
}
#endif

}  // namespace
}  // namespace ferrowyn
