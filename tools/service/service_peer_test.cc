// The service serves its own user's programs only: another user's is
// closed on at every path, before it is read, and holds no page slot.
#include <csignal>
#include <fstream>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;

// The four kinds of request, written as a client sends them, with the
// answer each gets from the service's own user.
struct PathCase {
  const char* name;
  std::string request;
  int served;
};

std::vector<PathCase> PathCases(int port) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  const std::string get_end = host + "Connection: close\r\n\r\n";
  return {
      {"/", "GET / HTTP/1.1\r\n" + get_end, 200},
      {"/data/", "GET /data/note.txt HTTP/1.1\r\n" + get_end, 200},
      {"/status", "GET /status HTTP/1.1\r\n" + get_end, 200},
      {"/plugin",
       "GET /plugin HTTP/1.1\r\n" + host + "Origin: http://127.0.0.1:" + std::to_string(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
       101},
  };
}

#ifndef _WIN32
// What follows runs in a forked child of a process that may have threads:
// system calls only, no allocation.

// A connected socket to the service, or -1.
int ConnectTo(int port) {
  const int fd = static_cast<int>(syscall(SYS_socket, AF_INET, SOCK_STREAM, 0));
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A read that waits longer than this is no answer.
  const timeval timeout{3, 0};
  syscall(SYS_setsockopt, fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (syscall(SYS_connect, fd, &address, sizeof address) != 0) {
    syscall(SYS_close, fd);
    return -1;
  }
  return fd;
}

// Sends `request` on `fd` and reads the status of the answer's first line;
// 0 when the connection closed (or was reset) before one came.
int ExchangeStatus(int fd, const char* request, std::size_t length) {
  if (syscall(SYS_write, fd, request, length) != static_cast<long>(length)) return 0;
  char line[64];
  std::size_t size = 0;
  while (size < sizeof line) {
    const long got = syscall(SYS_read, fd, line + size, sizeof line - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size < 12 || line[0] != 'H' || line[8] != ' ') return 0;
  return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

// The status of one request on a connection of its own.
int StatusOf(int port, const std::string& request) {
  const int fd = ConnectTo(port);
  if (fd < 0) return -1;
  const int status = ExchangeStatus(fd, request.data(), request.size());
  syscall(SYS_close, fd);
  return status;
}

constexpr int kNobody = 65534;

// Runs as another user: sends each of `requests` (statuses to `results`),
// then holds `held` upgrades open until `go` is written to or closed.
[[noreturn]] void OtherUser(int port, const std::vector<PathCase>& cases, int held, int results,
                            int go) {
  if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setgid, kNobody) != 0 ||
      syscall(SYS_setuid, kNobody) != 0) {
    syscall(SYS_exit_group, 2);
  }
  for (const PathCase& c : cases) {
    const int fd = ConnectTo(port);
    const int status = fd < 0 ? -1 : ExchangeStatus(fd, c.request.data(), c.request.size());
    if (fd >= 0) syscall(SYS_close, fd);
    syscall(SYS_write, results, &status, sizeof status);
  }
  // Silent pages, as many as the service takes: they must not lock the
  // user's own page out.
  const PathCase& upgrade = cases.back();
  for (int i = 0; i < held; ++i) {
    const int fd = ConnectTo(port);
    const int status =
        fd < 0 ? -1 : ExchangeStatus(fd, upgrade.request.data(), upgrade.request.size());
    syscall(SYS_write, results, &status, sizeof status);
  }
  char byte;
  syscall(SYS_read, go, &byte, 1);
  syscall(SYS_exit_group, 0);
  __builtin_unreachable();
}

TEST(ServicePeerTest, AnotherUsersProgramIsRefusedOnEveryPath) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run a client as another user (setuid " << kNobody << ")";
  }
  constexpr int kMaxPages = 3;  // RunningService's FERROWYN_MAX_CONNECTIONS
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  service.AwaitNoPages();
  std::ofstream(service.data_dir() / "note.txt") << "private";
  const std::vector<PathCase> cases = PathCases(service.port());

  int results[2], go[2];
  ASSERT_EQ(pipe(results), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    syscall(SYS_close, results[0]);
    syscall(SYS_close, go[1]);
    OtherUser(service.port(), cases, kMaxPages, results[1], go[0]);
  }
  close(results[1]);
  close(go[0]);
  const auto next_status = [&] {
    int status = -2;
    EXPECT_EQ(read(results[0], &status, sizeof status), static_cast<ssize_t>(sizeof status))
        << "the other user's client ended early";
    return status;
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(next_status(), 0) << "another user's " << c.name << " is closed on unanswered";
  }
  for (int i = 0; i < kMaxPages; ++i) {
    EXPECT_EQ(next_status(), 0) << "another user's page " << i << " is closed on";
  }
  // The other user's connections are still open on its side; the user's
  // own page and requests are served meanwhile.
  Page own(service.port());
  EXPECT_EQ(own.Open(), 101) << "the user's own page gets in";
  for (const PathCase& c : cases) {
    EXPECT_EQ(StatusOf(service.port(), c.request), c.served) << "own " << c.name;
  }
  close(go[1]);
  int exit_status = 0;
  ASSERT_EQ(waitpid(child, &exit_status, 0), child);
  EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0)
      << "the other user's client failed to switch user: " << exit_status;
  close(results[0]);
  service.Stop(SIGTERM);
}
#endif

// The user's own programs are served on every path, on every system (under
// wine too, where the check sees programs from outside wine as no process).
TEST(ServicePeerTest, OwnUsersProgramIsServedOnEveryPath) {
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  service.AwaitNoPages();
  std::ofstream(service.data_dir() / "note.txt") << "own";
  for (const PathCase& c : PathCases(service.port())) {
    HttpClient client(service.port());
    EXPECT_EQ(client.Exchange(c.request).result_int(), static_cast<unsigned>(c.served)) << c.name;
  }
  service.Stop(SIGTERM);
}

}  // namespace
}  // namespace ferrowyn
