#include "tools/bench/service_cost_lines.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/bench/bench_client.h"
#include "tools/bench/service_process.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
// A load runs on a thread of its own until it is told to stop.
using Load = std::function<void(const std::atomic<bool>& stop)>;

// The other page's longest call, in microseconds, over `window` and then
// until `load` (nothing: the idle service), told to stop at its end, has
// finished what it started: a request the service is still working on
// counts in its own window, not in the next.
double LongestCallMeanwhile(Client& other, std::chrono::milliseconds window, const Load& load) {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{!load};
  std::thread loader;
  if (load) {
    loader = std::thread([&] {
      // A load whose connection the service ended has done what it could.
      try {
        load(stop);
      } catch (const std::exception&) {
      }
      finished = true;
    });
    // The load's first request on its way before the first call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  double longest = 0;
  for (const Clock::time_point end = Clock::now() + window; Clock::now() < end || !finished;) {
    if (Clock::now() >= end) stop = true;
    const Clock::time_point sent = Clock::now();
    other.Call(kMethod, kParams);
    longest =
        std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  stop = true;
  if (loader.joinable()) {
    loader.join();
    // What the load left behind (connections closing) settles before the
    // next window.
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return longest;
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// `{"a": [0,0,...]}` of about `bytes`.
std::string ManyValues(std::size_t bytes) {
  std::string text = R"({"a": [0)";
  text.reserve(bytes + 8);
  while (text.size() + 2 < bytes - 3) text += ",0";
  return text + "]}";
}

// Imports the settings file `name` over and over, each time waiting for
// its report.
Load Imports(int port, const std::string& name) {
  return [port, name](const std::atomic<bool>& stop) {
    Client page(port, "/plugin");
    page.OpenSession();
    const std::string params = R"({"url": "http://10.0.0.8/import", "fileName": ")" + name +
                               R"(", "contentType": "", "sessionID": "s1", "event": ""})";
    while (!stop) {
      page.Call("PostOneHttpRequest", params);
      // The import started is waited for, even once told to stop.
      for (bool reported = false; !reported;) {
        page.Call(kMethod, kParams);
        for (const Json::Value& event : page.TakeEvents()) {
          const Json::Value& first = event["args"][0];
          reported = reported || (first.isString() &&
                                  first.asString().find("configFileImport") != std::string::npos);
        }
      }
    }
  };
}

// `readers` connections that ask for `target` and never read the answer.
Load StalledReaders(int port, const std::string& target, int readers) {
  return [port, target, readers](const std::atomic<bool>& stop) {
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> sockets;
    for (int i = 0; i < readers; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) break;
      sockets.push_back(fd);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        [[maybe_unused]] const ssize_t sent = ::send(fd, request.data(), request.size(), 0);
      }
    }
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const int fd : sockets) ::close(fd);
  };
}

// Sends `message` (no call the service can run) over and over, each time
// waiting for its answer.
Load Messages(int port, std::string message) {
  return [port, message = std::move(message)](const std::atomic<bool>& stop) {
    Client page(port, "/plugin");
    page.OpenSession();
    while (!stop) page.Exchange(message);
  };
}

Json::Value Line(double ours, double floor) {
  Json::Value line;
  line["ours"] = ours;
  line["floor"] = floor;
  line["unit"] = "us";
  line["goal"] = 0;
  line["higher_is_better"] = false;
  return line;
}

}  // namespace

void CostLines(ServiceProcess& service, std::chrono::milliseconds window, Json::Value* lines) {
  const int port = service.port();
  // Within the size an import reads, but some eight million values.
  WriteFile(service.data_dir() / "many.json", ManyValues(16u << 20));
  WriteFile(service.data_dir() / "large.bin", std::string(16'000'000, 'x'));
  Client other(port, "/plugin");
  other.OpenSession();
  // A message within the 1 MiB bound, of some 450,000 values.
  const std::string many = ManyValues(900'000);
  const std::string message =
      R"({"id": 1, "method": ")" + std::string(kMethod) + R"(", "params": )" + many + "}";
  const struct {
    const char* name;
    Load load;
  } cases[] = {
      {"cost/import_16mib/max_us", Imports(port, "many.json")},
      {"cost/data_readers_64/max_us", StalledReaders(port, "/data/large.bin", 64)},
      {"cost/many_values/max_us", Messages(port, message)},
  };
  // Each load's floor is measured just before it, so that a slow spell of
  // a shared machine falls on both sides alike.
  for (const auto& c : cases) {
    const double idle = LongestCallMeanwhile(other, window, nullptr);
    (*lines)[c.name] = Line(LongestCallMeanwhile(other, window, c.load), idle);
  }
}

}  // namespace bench
