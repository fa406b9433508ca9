// The connection's other end is a row of the system's TCP table whose own
// end is the service's remote endpoint; the row names the process that
// holds it, and that process's token its user.
#include "tools/service/peer_user.h"

// After Asio, which brings winsock2.h before windows.h.
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

namespace ferrowyn {
namespace {

using boost::asio::ip::tcp;

// Closes a handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The table of live connections of `family`, or an empty buffer.  The table
// can grow between the size query and the read: a few tries.
std::vector<unsigned char> ConnectionTable(ULONG family) {
  std::vector<unsigned char> table;
  DWORD size = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD result = GetExtendedTcpTable(table.empty() ? nullptr : table.data(), &size, FALSE,
                                             family, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    if (result == NO_ERROR) return table;
    if (result != ERROR_INSUFFICIENT_BUFFER) break;
    table.assign(size, 0);
  }
  return {};
}

// The port as the table stores it: network order in the low 16 bits.
DWORD TablePort(const tcp::endpoint& endpoint) {
  return htons(static_cast<u_short>(endpoint.port()));
}

std::optional<DWORD> OwnerPidV4(const tcp::endpoint& ours, const tcp::endpoint& peer) {
  const std::vector<unsigned char> buffer = ConnectionTable(AF_INET);
  if (buffer.empty()) return std::nullopt;
  const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
  DWORD peer_address, our_address;
  const auto peer_bytes = peer.address().to_v4().to_bytes();
  const auto our_bytes = ours.address().to_v4().to_bytes();
  std::memcpy(&peer_address, peer_bytes.data(), sizeof peer_address);
  std::memcpy(&our_address, our_bytes.data(), sizeof our_address);
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCPROW_OWNER_PID& row = table->table[i];
    if (row.dwLocalAddr == peer_address && (row.dwLocalPort & 0xFFFF) == TablePort(peer) &&
        row.dwRemoteAddr == our_address && (row.dwRemotePort & 0xFFFF) == TablePort(ours)) {
      return row.dwOwningPid;
    }
  }
  return std::nullopt;
}

std::optional<DWORD> OwnerPidV6(const tcp::endpoint& ours, const tcp::endpoint& peer) {
  const std::vector<unsigned char> buffer = ConnectionTable(AF_INET6);
  if (buffer.empty()) return std::nullopt;
  const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
  const auto v6 = [](const tcp::endpoint& endpoint) {
    const boost::asio::ip::address address = endpoint.address();
    return address.is_v6()
               ? address.to_v6().to_bytes()
               : boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped, address.to_v4())
                     .to_bytes();
  };
  const auto peer_bytes = v6(peer);
  const auto our_bytes = v6(ours);
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCP6ROW_OWNER_PID& row = table->table[i];
    if (std::memcmp(row.ucLocalAddr, peer_bytes.data(), 16) == 0 &&
        (row.dwLocalPort & 0xFFFF) == TablePort(peer) &&
        std::memcmp(row.ucRemoteAddr, our_bytes.data(), 16) == 0 &&
        (row.dwRemotePort & 0xFFFF) == TablePort(ours)) {
      return row.dwOwningPid;
    }
  }
  return std::nullopt;
}

// The owning process of the peer's end; an IPv4 connection may also be held
// by an IPv6 socket under its v4-mapped address.
std::optional<DWORD> OwnerPid(const tcp::endpoint& ours, const tcp::endpoint& peer) {
  if (ours.address().is_v6() != peer.address().is_v6()) return std::nullopt;
  if (peer.address().is_v4()) {
    if (const std::optional<DWORD> pid = OwnerPidV4(ours, peer)) return pid;
  }
  return OwnerPidV6(ours, peer);
}

// The user of `token`, in `buffer`; null when it cannot be read.
PSID TokenUserSid(HANDLE token, std::vector<unsigned char>* buffer) {
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return nullptr;
  buffer->assign(size, 0);
  if (!GetTokenInformation(token, TokenUser, buffer->data(), size, &size)) return nullptr;
  return reinterpret_cast<const TOKEN_USER*>(buffer->data())->User.Sid;
}

// The user `process` runs as, in `buffer`; null when it cannot be read.
PSID ProcessUserSid(HANDLE process, std::vector<unsigned char>* buffer) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return nullptr;
  const Handle owned(token);
  return TokenUserSid(token, buffer);
}

bool RunsAsOwnUser(DWORD pid) {
  static std::vector<unsigned char> own_buffer;
  static const PSID own = ProcessUserSid(GetCurrentProcess(), &own_buffer);
  if (own == nullptr) return false;
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (process.get() == nullptr) return false;
  std::vector<unsigned char> buffer;
  const PSID user = ProcessUserSid(process.get(), &buffer);
  return user != nullptr && EqualSid(user, own);
}

// Wine's ntdll exports its version; Windows' has no such function.
bool RunsUnderWine() {
  static const bool wine = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

}  // namespace

bool PeerIsOwnUser(const tcp::endpoint& local, const tcp::endpoint& remote) {
  const std::optional<DWORD> pid = OwnerPid(Unmapped(local), Unmapped(remote));
  if (!pid) return false;
  // On Windows a live connection always has its process, and PID 0 (a
  // closing connection's) is no user's.  Wine lists a connection of a native
  // Linux program (a Linux browser opening the page of a service run under
  // wine) with PID 0: there it is let in, so under wine the service does
  // not tell the machine's Linux users apart.
  if (*pid == 0) return RunsUnderWine();
  return RunsAsOwnUser(*pid);
}

}  // namespace ferrowyn
