// The reference service's configuration: where it listens, which pages may
// connect, where the plug-in, the web files and the data directory are.
// Taken from environment variables with sensible defaults (see README).
#ifndef SHIMWELL_TOOLS_SERVICE_SERVICE_CONFIG_H_
#define SHIMWELL_TOOLS_SERVICE_SERVICE_CONFIG_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ferrowyn {

struct ServiceConfig {
  std::string address;
  int port = 0;
  std::filesystem::path data_dir;
  std::filesystem::path plugin_path;
  std::filesystem::path web_dir;
  std::vector<std::string> extra_origins;
  std::size_t max_connections = 8;
  // Plain HTTP connections (files, status, upgrade requests) at once.
  std::size_t max_http_connections = 64;
  std::size_t max_message = 1 << 20;
  std::chrono::seconds handshake_timeout{10};
  std::chrono::seconds idle_timeout{900};
  std::chrono::milliseconds download_time{3000};
  // The bytes each page session may write into the data directory.
  std::uintmax_t page_write_quota = std::uintmax_t{256} << 20;
  // What all page sessions together may write over the service's life,
  // however often pages reconnect: bytes (recordings included) and files
  // made (an empty one too).
  std::uintmax_t write_budget = std::uintmax_t{1} << 30;
  std::uintmax_t write_budget_files = 10000;
  // Serves a bare WebSocket echo at /echo, the floor the end-to-end
  // benchmark compares page calls with, and at /echo-main one that goes
  // through the main thread.  Off unless the benchmark asks.
  bool bench_echo = false;
  // Fault tests only: the simulated device answers with broken replies.
  bool device_faults = false;
  // Where each page session is recorded as a shimwell-host script with its
  // expected output; empty: not recorded.
  std::filesystem::path record_dir;
};

// The configuration for `address` and `port`, completed from the
// environment.  `module_dir` is the folder of the service module.
ServiceConfig ConfigFromEnvironment(const std::string& address, int port,
                                    const std::filesystem::path& module_dir);

// The data folder and the recording folder, held open by handle while this
// lives (see tools/common/held_folder.h): every walk below them starts from
// the handles, and the data folder is locked for this process alone.
class ServiceFolders {
 public:
  ServiceFolders(std::filesystem::path data_dir, std::filesystem::path record_dir)
      : data_dir_(std::move(data_dir)), record_dir_(std::move(record_dir)) {}
  ~ServiceFolders();
  ServiceFolders(const ServiceFolders&) = delete;
  ServiceFolders& operator=(const ServiceFolders&) = delete;

 private:
  std::filesystem::path data_dir_;
  std::filesystem::path record_dir_;  // empty when not held
};

// Opens, checks and holds the data folder and the recording folder (when
// sessions are recorded), each made when missing, and locks the data folder
// so that no other copy of the service uses it.  Null when a folder is not
// safe or another copy holds the lock, with one line that says why in
// `*refusal`.
std::unique_ptr<ServiceFolders> OpenServiceFolders(const ServiceConfig& config,
                                                   std::string* refusal);

// Whether a WebSocket upgrade from a page of `origin` is accepted: the
// service's own origins on 127.0.0.1 and localhost, and the extra ones.
[[nodiscard]] bool OriginAllowed(const ServiceConfig& config, const std::string& origin);

// Every origin whose pages are accepted, the service's own first.
std::vector<std::string> AllowedOrigins(const ServiceConfig& config);

// Whether a request's Host header names this service, so that a name that
// merely resolves to the loopback address (DNS rebinding) is refused.
[[nodiscard]] bool HostAllowed(const ServiceConfig& config, const std::string& host);

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_SERVICE_CONFIG_H_
