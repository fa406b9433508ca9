// Loading a plug-in library by path, and the four entry points it exports.
#ifndef SHIMWELL_TOOLS_HOSTSIM_PLUGIN_LOADER_H_
#define SHIMWELL_TOOLS_HOSTSIM_PLUGIN_LOADER_H_

#include <memory>
#include <string>

#include "host/host_context.h"

namespace hostsim {

struct PluginExports {
  void (*CheckModule)() = nullptr;
  void (*InitModule)(void* argument) = nullptr;
  bool (*LoadImplObjects)(OrvikComponentInterface::HostContext* context, void* argument) = nullptr;
  void (*ClearModule)(void* argument) = nullptr;
};

class LoadedPlugin;

// Loads the library at `path` and finds its four exports.  Returns null, with
// the reason in `error`, when it cannot be loaded or lacks an export.
std::unique_ptr<LoadedPlugin> LoadPlugin(const std::string& path, std::string* error);

// A loaded plug-in library; unloaded when destroyed.  Everything the plug-in
// handed to a Host must be released before that (destroy the Host first).
class LoadedPlugin {
 public:
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  const PluginExports& exports() const { return exports_; }

 private:
  friend std::unique_ptr<LoadedPlugin> LoadPlugin(const std::string& path, std::string* error);
  explicit LoadedPlugin(void* handle) : handle_(handle) {}
  void* handle_;
  PluginExports exports_;
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_PLUGIN_LOADER_H_
