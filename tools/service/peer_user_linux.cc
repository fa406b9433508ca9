#include "tools/service/peer_user_linux.h"

#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/service/peer_user.h"

namespace ferrowyn {
namespace peer_user {
namespace {

// An endpoint's address as the kernel stores it: four 32-bit words in
// network byte order (IPv4 in the first), and its port in host order.
struct RawEnd {
  std::array<std::uint32_t, 4> words{};
  std::uint16_t port = 0;
};

RawEnd Raw(const tcp::endpoint& endpoint, bool v6) {
  RawEnd raw;
  raw.port = endpoint.port();
  const boost::asio::ip::address address = endpoint.address();
  if (!v6) {
    const auto bytes = address.to_v4().to_bytes();
    std::memcpy(raw.words.data(), bytes.data(), bytes.size());
    return raw;
  }
  const auto bytes = address.is_v6() ? address.to_v6().to_bytes()
                                     : boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped,
                                                                        address.to_v4())
                                           .to_bytes();
  std::memcpy(raw.words.data(), bytes.data(), bytes.size());
  return raw;
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Netlink messages and their parts start at multiples of four bytes.
constexpr std::size_t NetlinkAligned(std::size_t length) { return (length + 3) & ~std::size_t{3}; }
constexpr std::size_t kNetlinkHeader = NetlinkAligned(sizeof(nlmsghdr));

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 body;
};

bool Decimal(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t result = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *value = result;
  return true;
}

// An end as /proc/net/tcp prints it, "0100007F:1F90": each address word's
// native value in hexadecimal, then the port.  Lines are matched against
// this text, so that a table of thousands of sockets costs a comparison a
// line.
std::string ProcNetEnd(const RawEnd& end, bool v6) {
  char text[48];
  std::size_t at = 0;
  for (std::size_t i = 0; i < (v6 ? 4u : 1u); ++i) {
    at += static_cast<std::size_t>(
        std::snprintf(text + at, sizeof text - at, "%08X", static_cast<unsigned>(end.words[i])));
  }
  std::snprintf(text + at, sizeof text - at, ":%04X", static_cast<unsigned>(end.port));
  return text;
}

// The line's fields: sl, local, remote, state, queues, timer, retransmits,
// uid, timeout, inode, ...
std::optional<uid_t> OwnerInLine(std::string_view line, std::string_view peer,
                                 std::string_view ours) {
  std::size_t at = 0;
  const auto next = [&line, &at]() -> std::string_view {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return at = line.size(), std::string_view();
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view field = line.substr(at, end - at);
    at = end;
    return field;
  };
  next();  // sl
  if (next() != peer || next() != ours) return std::nullopt;
  for (int skipped = 0; skipped < 4; ++skipped) next();
  std::uint64_t uid, inode;
  if (!Decimal(next(), &uid)) return std::nullopt;
  next();  // timeout
  if (!Decimal(next(), &inode)) return std::nullopt;
  if (inode == 0) return std::nullopt;  // no process holds it
  return static_cast<uid_t>(uid);
}

// The whole of a /proc file (whose size reads as 0): empty when unreadable.
std::string ReadAll(const char* path) {
  std::string text;
  const Descriptor fd(open(path, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return text;
  char chunk[16384];
  for (;;) {
    const ssize_t got = read(fd.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

NetlinkAnswer OwnerByNetlink(const tcp::endpoint& ours_endpoint,
                             const tcp::endpoint& peer_endpoint) {
  const tcp::endpoint ours = Unmapped(ours_endpoint);
  const tcp::endpoint peer = Unmapped(peer_endpoint);
  // An IPv4 lookup also finds an IPv6 socket connected to a v4-mapped
  // address: both live in one table under their IPv4 addresses.
  const bool v6 = peer.address().is_v6();
  if (ours.address().is_v6() != v6) return {};
  const Descriptor fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (fd.get() < 0) return {};

  DiagRequest request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.header.nlmsg_flags = NLM_F_REQUEST;  // one socket, not a dump
  request.body.sdiag_family = v6 ? AF_INET6 : AF_INET;
  request.body.sdiag_protocol = IPPROTO_TCP;
  request.body.idiag_states = ~0u;
  // The socket looked up is the one whose own end is `src`.
  const RawEnd src = Raw(peer, v6);
  const RawEnd dst = Raw(ours, v6);
  request.body.id.idiag_sport = htons(src.port);
  request.body.id.idiag_dport = htons(dst.port);
  std::memcpy(request.body.id.idiag_src, src.words.data(), sizeof request.body.id.idiag_src);
  std::memcpy(request.body.id.idiag_dst, dst.words.data(), sizeof request.body.id.idiag_dst);
  request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(fd.get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) != static_cast<ssize_t>(sizeof request)) {
    return {};
  }
  // The answer comes while the request is sent: one message, or an error.
  alignas(nlmsghdr) char buffer[8192];
  ssize_t got;
  do {
    got = recv(fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
  for (std::size_t at = 0; at + sizeof(nlmsghdr) <= size;) {
    nlmsghdr header;
    std::memcpy(&header, buffer + at, sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - at) break;
    if (header.nlmsg_type != SOCK_DIAG_BY_FAMILY) break;
    if (header.nlmsg_len >= kNetlinkHeader + sizeof(inet_diag_msg)) {
      inet_diag_msg socket;
      std::memcpy(&socket, buffer + at + kNetlinkHeader, sizeof socket);
      if (socket.id.idiag_sport == request.body.id.idiag_sport &&
          socket.id.idiag_dport == request.body.id.idiag_dport) {
        NetlinkAnswer answer;
        answer.answered = true;
        if (socket.idiag_inode != 0) answer.owner = socket.idiag_uid;
        return answer;
      }
    }
    at += NetlinkAligned(header.nlmsg_len);
  }
  // An error (no such socket, or no diagnostics for the family in this
  // kernel): /proc may still know.
  return {};
}

std::optional<uid_t> OwnerInProcNetTable(std::string_view table, bool v6,
                                         const tcp::endpoint& ours_endpoint,
                                         const tcp::endpoint& peer_endpoint) {
  const tcp::endpoint ours = Unmapped(ours_endpoint);
  const tcp::endpoint peer = Unmapped(peer_endpoint);
  if (ours.address().is_v6() != peer.address().is_v6()) return std::nullopt;
  if (!v6 && peer.address().is_v6()) return std::nullopt;
  const std::string peer_text = ProcNetEnd(Raw(peer, v6), v6);
  const std::string ours_text = ProcNetEnd(Raw(ours, v6), v6);
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    if (const std::optional<uid_t> owner =
            OwnerInLine(table.substr(0, end), peer_text, ours_text)) {
      return owner;
    }
    table.remove_prefix(std::min(end + 1, table.size()));
  }
  return std::nullopt;
}

std::optional<uid_t> OwnerByProcNet(const tcp::endpoint& ours, const tcp::endpoint& peer) {
  if (!Unmapped(peer).address().is_v6()) {
    if (auto owner = OwnerInProcNetTable(ReadAll("/proc/net/tcp"), false, ours, peer)) return owner;
  }
  return OwnerInProcNetTable(ReadAll("/proc/net/tcp6"), true, ours, peer);
}

}  // namespace peer_user

bool PeerIsOwnUser(const boost::asio::ip::tcp::endpoint& local,
                   const boost::asio::ip::tcp::endpoint& remote) {
  const peer_user::NetlinkAnswer answer = peer_user::OwnerByNetlink(local, remote);
  const std::optional<uid_t> owner =
      answer.answered ? answer.owner : peer_user::OwnerByProcNet(local, remote);
  return owner && *owner == geteuid();
}

}  // namespace ferrowyn
