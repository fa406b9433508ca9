/*
 * Starts the launcher as a child process on a free loopback port, in a fresh temporary directory
 * that holds its runtime folder, its data folder and its stdout and stderr log, then polls until
 * the port accepts a connection, the child exits or `patience` runs out. While the child lives,
 * its resident memory and CPU time are read from /proc by its pid. `Kill` sends SIGKILL without
 * reaping; the destructor sends SIGTERM, reaps, escalates to SIGKILL after five seconds and
 * removes the directory. A `pid_` of -1 means there is no child left to signal.
 */
#include "tools/bench/service_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tools/common/free_port.h"

namespace bench {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool Listens(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

ServiceProcess::ServiceProcess(const std::filesystem::path& launcher,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               std::chrono::seconds patience)
    : port_(tools::FreePort()) {
  // mkdtemp replaces the trailing XXXXXX in place, so the buffer then holds the directory's real
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "shimwell-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  const std::string port = std::to_string(port_);
  const std::string log = (dir_ / "service.log").string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start the launcher");
  if (pid_ == 0) {
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ::setenv("FERROWYN_DATA_DIR", (dir_ / "data").c_str(), 1);
    ::setenv("FERROWYN_BENCH_ECHO", "1", 1);
    // Set after the fixed variables, so a caller's pair of the same name overrides them.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(launcher.c_str(), launcher.c_str(), port.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!Listens(port_)) {
    int status = 0;
    // Once the child is reaped here, its pid may be reused, so clearing `pid_` keeps the
    // destructor from signalling another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the launcher ended at start; see " + log);
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the launcher does not listen");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Returns 0 while the child still runs; its pid once reaped, or -1 on error, ends the loop.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

long ServiceProcess::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // "VmRSS:   5120 kB" gives 5120, because stol skips the leading spaces and stops at " kB".
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double ServiceProcess::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The fields after the command's closing parenthesis: state is the 3rd
  // field, utime and stime the 14th and 15th.
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stoull(field);
  }
  // The ticks are summed, then divided by the clock rate: for example, 250 ticks at 100 per second
  // is 2.5 seconds.
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void ServiceProcess::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace bench
