/*
 * Builds the service's configuration from environment variables, with defaults found beside the
 * module. It opens, locks and holds the data and recording folders, and checks Origin and Host
 * headers against the configured port, address and extra origins. ConfigFromEnvironment runs
 * first. OpenServiceFolders uses its data_dir and record_dir. AllowedOrigins, OriginAllowed and
 * HostAllowed read its port, address and extra_origins.
 */
#include "tools/service/service_config.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "tools/common/held_folder.h"

namespace ferrowyn {
namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both give "", so every caller treats them alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

template <typename T>
T NumberFromEnvironment(const char* name, T fallback) {
  const std::string text = Environment(name);
  if (text.empty()) return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a decimal number above zero. "12s", "0", "-5" and "" all give the
  // fallback.
  return end != nullptr && *end == '\0' && value > 0 ? static_cast<T>(value) : fallback;
}

// A size given in MiB, in bytes; bounded so that the shift cannot overflow.
std::uintmax_t MibFromEnvironment(const char* name, std::uintmax_t fallback) {
  const std::uintmax_t mib = NumberFromEnvironment<std::uintmax_t>(name, fallback);
  // The cap of 2^40 MiB keeps the shift by 20 within 2^60 bytes. For example, 256 MiB becomes
  // 268435456 bytes.
  return std::min<std::uintmax_t>(mib, std::uintmax_t{1} << 40) << 20;
}

// Where the data folder is.
void ChooseDataDir(ServiceConfig* config) {
  // The first that is set wins: FERROWYN_DATA_DIR, then XDG_DATA_HOME (on Windows LOCALAPPDATA),
  // then HOME, then the temporary folder.
  const std::string data = Environment("FERROWYN_DATA_DIR");
#ifdef _WIN32
  if (!data.empty()) {
    config->data_dir = data;
  } else if (std::string base = Environment("LOCALAPPDATA"); !base.empty()) {
    config->data_dir = fs::path(base) / "Ferrowyn";
  } else {
    config->data_dir = fs::temp_directory_path() / "ferrowyn";
  }
#else
  const std::string home = Environment("HOME");
  if (!data.empty()) {
    config->data_dir = data;
  } else if (std::string base = Environment("XDG_DATA_HOME"); !base.empty()) {
    config->data_dir = fs::path(base) / "ferrowyn";
  } else if (!home.empty()) {
    config->data_dir = fs::path(home) / ".local/share/ferrowyn";
  } else {
    // A shared place: a folder of this user's alone, never one that
    // another user may have made there first.
    std::error_code error;
    fs::path temp = fs::temp_directory_path(error);
    // If the temporary folder cannot be found, /tmp is used. The effective uid in the name, for
    // example ferrowyn-1000, keeps each user's folder apart.
    if (error) temp = "/tmp";
    config->data_dir = temp / ("ferrowyn-" + std::to_string(::geteuid()));
  }
#endif
}

#ifdef _WIN32
constexpr char kPluginFile[] = "Shimwell.dll";
#else
constexpr char kPluginFile[] = "Shimwell.so";
#endif

fs::path DefaultPlugin(const fs::path& module_dir) {
  // Beside the module in an installation, in ../lib in the build tree.
  if (fs::exists(module_dir / kPluginFile)) return module_dir / kPluginFile;
  // This path is returned without checking that it exists.
  return module_dir.parent_path() / "lib" / kPluginFile;
}

fs::path DefaultWebDir(const fs::path& module_dir) {
  // An installation's own page first: the source tree it was built from
  // may have moved on.
  const fs::path beside = module_dir / "web";
#ifdef FERROWYN_SOURCE_WEB_DIR
  if (!fs::is_directory(beside) && fs::is_directory(FERROWYN_SOURCE_WEB_DIR)) {
    return FERROWYN_SOURCE_WEB_DIR;
  }
#endif
  // The source tree's page is used only when no web folder stands beside the module and that
  // tree's folder exists.
  return beside;
}

std::string Lower(std::string text) {
  // Lowercases ASCII letters only. Bytes from 0x80 up stay as they are, and the unsigned char
  // parameter keeps them from becoming negative.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

ServiceConfig ConfigFromEnvironment(const std::string& address, int port,
                                    const fs::path& module_dir) {
  ServiceConfig config;
  config.address = address;
  config.port = port;
  ChooseDataDir(&config);
  const std::string plugin = Environment("FERROWYN_PLUGIN");
  config.plugin_path = plugin.empty() ? DefaultPlugin(module_dir) : fs::path(plugin);
  const std::string web = Environment("FERROWYN_WEB_DIR");
  config.web_dir = web.empty() ? DefaultWebDir(module_dir) : fs::path(web);
  std::istringstream origins(Environment("FERROWYN_ORIGINS"));
  // Splits on commas and drops empty pieces without trimming spaces, so "a,,b," gives a and b.
  for (std::string origin; std::getline(origins, origin, ',');) {
    if (!origin.empty()) config.extra_origins.push_back(origin);
  }
  config.max_connections =
      NumberFromEnvironment("FERROWYN_MAX_CONNECTIONS", config.max_connections);
  config.max_http_connections =
      NumberFromEnvironment("FERROWYN_MAX_HTTP_CONNECTIONS", config.max_http_connections);
  config.idle_timeout = std::chrono::seconds(NumberFromEnvironment("FERROWYN_IDLE_SECONDS", 900));
  config.handshake_timeout =
      std::chrono::seconds(NumberFromEnvironment("FERROWYN_HANDSHAKE_SECONDS", 10));
  config.download_time =
      std::chrono::milliseconds(NumberFromEnvironment("FERROWYN_DOWNLOAD_MS", 3000));
  config.page_write_quota = MibFromEnvironment("FERROWYN_PAGE_QUOTA_MIB", 256);
  config.write_budget = MibFromEnvironment("FERROWYN_WRITE_BUDGET_MIB", 1024);
  config.write_budget_files =
      NumberFromEnvironment<std::uintmax_t>("FERROWYN_WRITE_BUDGET_FILES", 10000);
  // Only the exact text "1" turns these on.
  config.bench_echo = Environment("FERROWYN_BENCH_ECHO") == "1";
  config.device_faults = Environment("FERROWYN_DEVICE_FAULTS") == "1";
  // An unset variable leaves the path empty, which OpenServiceFolders reads as no recording.
  config.record_dir = fs::path(Environment("FERROWYN_RECORD"));
  return config;
}

ServiceFolders::~ServiceFolders() {
  tools::ReleaseRoot(data_dir_);
  // record_dir_ is empty when the recording folder was not held on its own, so only folders held
  // here are released.
  if (!record_dir_.empty()) tools::ReleaseRoot(record_dir_);
}

std::unique_ptr<ServiceFolders> OpenServiceFolders(const ServiceConfig& config,
                                                   std::string* refusal) {
  std::optional<tools::HeldFolder> data = tools::OpenHeldFolder(config.data_dir, refusal);
  if (!data) {
    *refusal += ", so the data folder is not safe there";
    return nullptr;
  }
  // The lock comes before HoldAsRoot, so a second copy of the service is turned away before it
  // holds the folder.
  if (!tools::LockForOneProcess(&*data)) {
    *refusal = "another copy of the service uses the data folder " + data->path().string();
    return nullptr;
  }
  tools::HoldAsRoot(std::move(*data));
  // The recording folder may be the data folder itself, held already.
  const bool record = !config.record_dir.empty() && !tools::IsHeldRoot(config.record_dir);
  // The folders object is made before the recording folder is opened. If that open fails and null
  // is returned, its destructor releases the data folder held above.
  auto folders =
      std::make_unique<ServiceFolders>(config.data_dir, record ? config.record_dir : fs::path());
  if (record) {
    std::optional<tools::HeldFolder> records = tools::OpenHeldFolder(config.record_dir, refusal);
    if (!records) {
      *refusal += ", so the recording folder is not safe there";
      return nullptr;
    }
    tools::HoldAsRoot(std::move(*records));
  }
  return folders;
}

namespace {

std::array<std::string, 2> OwnOrigins(const ServiceConfig& config) {
  const std::string port = ":" + std::to_string(config.port);
  return {"http://127.0.0.1" + port, "http://localhost" + port};
}

}  // namespace

std::vector<std::string> AllowedOrigins(const ServiceConfig& config) {
  const std::array<std::string, 2> own = OwnOrigins(config);
  std::vector<std::string> origins(own.begin(), own.end());
  origins.insert(origins.end(), config.extra_origins.begin(), config.extra_origins.end());
  return origins;
}

bool OriginAllowed(const ServiceConfig& config, const std::string& origin) {
  const std::array<std::string, 2> own = OwnOrigins(config);
  const std::string lowered = Lower(origin);
  if (std::find(std::begin(own), std::end(own), lowered) != std::end(own)) return true;
  return std::find(config.extra_origins.begin(), config.extra_origins.end(), origin) !=
         config.extra_origins.end();
}

// The host is lowercased and must carry the port. With port 8080, "LocalHost:8080" matches, while
// "localhost" alone does not.
bool HostAllowed(const ServiceConfig& config, const std::string& host) {
  const std::string port = ":" + std::to_string(config.port);
  const std::string lowered = Lower(host);
  return lowered == "127.0.0.1" + port || lowered == "localhost" + port ||
         lowered == config.address + port;
}

}  // namespace ferrowyn
