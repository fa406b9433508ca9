/*
 * Loads a shared library with the platform's loader and fills the LoadedPlugin's PluginExports
 * with its four named entry points. All four lookups run even after one fails, so the error names
 * every missing export at once. On any failure the result is null and `error` holds the reason.
 */
#include "tools/hostsim/plugin_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace hostsim {
namespace {

#ifdef _WIN32
void* OpenLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LastError() { return "error " + std::to_string(GetLastError()); }
#else
// A bare file name is taken from the current folder, as a user means it,
// not searched for along the library path.
void* OpenLibrary(const std::string& path) {
  // A path without a slash gets "./" in front, so "plugin.so" opens "./plugin.so" while
  // "lib/plugin.so" is passed unchanged; the Windows branch does no such rewrite.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves the library's symbols at load time, so an unresolved one fails here rather
  // than at the first call into the plug-in.
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* FindSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseLibrary(void* handle) { dlclose(handle); }
std::string LastError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}
#endif

// Looks `name` up into `function`; false when the library lacks it.
template <typename F>
bool FindExport(void* handle, const char* name, F* function, std::string* missing) {
  void* symbol = FindSymbol(handle, name);
  if (symbol == nullptr) {
    // Builds a comma-separated list: lacking InitModule and then ClearModule gives "InitModule,
    // ClearModule".
    if (!missing->empty()) *missing += ", ";
    *missing += name;
    return false;
  }
  *function = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

std::unique_ptr<LoadedPlugin> LoadPlugin(const std::string& path, std::string* error) {
  void* handle = OpenLibrary(path);
  if (handle == nullptr) {
    *error = "cannot load " + path + ": " + LastError();
    return nullptr;
  }
  // Owned before the lookups, so the early return below destroys it and the destructor closes the
  // library handle.
  std::unique_ptr<LoadedPlugin> library(new LoadedPlugin(handle));
  PluginExports& e = library->exports_;
  std::string missing;
  FindExport(handle, "CheckModule", &e.CheckModule, &missing);
  FindExport(handle, "InitModule", &e.InitModule, &missing);
  FindExport(handle, "LoadImplObjects", &e.LoadImplObjects, &missing);
  FindExport(handle, "ClearModule", &e.ClearModule, &missing);
  // An incomplete set of exports is refused outright, so a returned plug-in has all four pointers
  // set.
  if (!missing.empty()) {
    *error = path + " lacks the export(s) " + missing;
    return nullptr;
  }
  return library;
}

LoadedPlugin::~LoadedPlugin() { CloseLibrary(handle_); }

}  // namespace hostsim
