// The service module's two exports, as the launcher calls them.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/module_file.h"
#include "platform/post_task.h"
#include "tools/common/beneath_file.h"
#include "tools/hostsim/plugin_loader.h"
#include "tools/service/server.h"
#include "tools/service/service_config.h"

#ifdef _WIN32
#define FERROWYN_EXPORT extern "C" __declspec(dllexport)
#else
#define FERROWYN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The folder this module was loaded from.
std::filesystem::path ModuleDir() {
  return std::filesystem::path(
             Platform::FileNameOfModuleAt(reinterpret_cast<const void*>(&ModuleDir)))
      .parent_path();
}

// All live on the main thread, from a successful start to the stop.  The
// folders stay held from the first start that opened them: the launcher
// asks again on its next port when one is taken.
std::unique_ptr<hostsim::LoadedPlugin> g_plugin;
std::unique_ptr<ferrowyn::ServiceFolders> g_folders;
std::unique_ptr<ferrowyn::Server> g_server;

// Says once why the service cannot start on any port and ends the
// launcher's wait: asking again on another port changes nothing.
void Refuse(const std::string& refusal) {
  static bool told = false;
  if (std::exchange(told, true)) return;
  std::fprintf(stderr, "Ferrowyn: not started: %s\n", refusal.c_str());
  static_cast<void>(Platform::PostQuit(Platform::CurrentThreadId()));
}

}  // namespace

FERROWYN_EXPORT int StartHttpSvr(const char* address, int port, int /*reserved*/) {
  // A port the socket cannot hold is refused, not cut to 16 bits: the cut
  // one would be somebody else's, and the announced one would not answer.
  if (g_server || address == nullptr || port < 1 || port > 65535) return 0;
  const ferrowyn::ServiceConfig config =
      ferrowyn::ConfigFromEnvironment(address, port, ModuleDir());
  if (!g_plugin) {
    std::string error;
    g_plugin = hostsim::LoadPlugin(config.plugin_path.string(), &error);
    if (!g_plugin) {
      std::fprintf(stderr, "Ferrowyn: cannot load the plug-in: %s\n", error.c_str());
      return 0;
    }
  }
  if (!g_folders) {
    std::string refusal;
    g_folders = ferrowyn::OpenServiceFolders(config, &refusal);
    if (!g_folders) {
      Refuse(refusal);
      return 0;
    }
    // Files a killed earlier run left half written never reached their
    // names.
    tools::SweepTemporaries(config.data_dir);
  }
  std::string error;
  g_server =
      ferrowyn::Server::Start(config, g_plugin->exports(), Platform::CurrentThreadId(), &error);
  if (!g_server) {
    std::fprintf(stderr, "Ferrowyn: cannot listen on %s:%d: %s\n", address, port, error.c_str());
    return 0;
  }
  std::printf("Ferrowyn: open http://%s:%d/ in a browser (data in %s)\n", address, port,
              config.data_dir.string().c_str());
  std::fflush(stdout);
  return 1;
}

FERROWYN_EXPORT int StopHttpSvr(int /*port*/) {
  if (g_server) g_server->Stop();
  g_server.reset();
  g_plugin.reset();
  g_folders.reset();
  return 0;
}
