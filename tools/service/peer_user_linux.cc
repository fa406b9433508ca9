#include "tools/service/peer_user_linux.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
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

// One hexadecimal number of a /proc/net/tcp field, all of `text`.
bool Hex(std::string_view text, std::uint32_t* value) {
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t result = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    result = result << 4 | static_cast<std::uint32_t>(digit);
  }
  *value = result;
  return true;
}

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

// "0100007F:1F90": the address's words as the kernel prints them (each
// word's native value in hexadecimal), then the port.
bool ParseEnd(std::string_view text, bool v6, RawEnd* end) {
  const std::size_t colon = text.find(':');
  const std::size_t words = v6 ? 4 : 1;
  if (colon != words * 8) return false;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word;
    if (!Hex(text.substr(i * 8, 8), &word)) return false;
    end->words[i] = word;  // native, as the kernel's %08X wrote it
  }
  std::uint32_t port;
  if (!Hex(text.substr(colon + 1), &port) || port > 0xFFFF) return false;
  end->port = static_cast<std::uint16_t>(port);
  return true;
}

bool Same(const RawEnd& a, const RawEnd& b) { return a.words == b.words && a.port == b.port; }

// The line's fields: sl, local, remote, state, queues, timer, retransmits,
// uid, timeout, inode, ...
std::optional<uid_t> OwnerInLine(std::string_view line, bool v6, const RawEnd& ours,
                                 const RawEnd& peer) {
  std::array<std::string_view, 10> fields;
  std::size_t count = 0;
  for (std::size_t at = 0; count < fields.size();) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    fields[count++] = line.substr(at, end - at);
    at = end;
  }
  if (count < fields.size()) return std::nullopt;
  RawEnd local, remote;
  if (!ParseEnd(fields[1], v6, &local) || !ParseEnd(fields[2], v6, &remote)) return std::nullopt;
  if (!Same(local, peer) || !Same(remote, ours)) return std::nullopt;
  std::uint64_t uid, inode;
  if (!Decimal(fields[7], &uid) || !Decimal(fields[9], &inode)) return std::nullopt;
  if (inode == 0) return std::nullopt;  // no process holds it
  return static_cast<uid_t>(uid);
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  const RawEnd raw_ours = Raw(ours, v6);
  const RawEnd raw_peer = Raw(peer, v6);
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    if (const std::optional<uid_t> owner =
            OwnerInLine(table.substr(0, end), v6, raw_ours, raw_peer)) {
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
