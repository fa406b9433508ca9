// Modules on POSIX: dlopen by full path, never through a search path.  The
// launcher is linked so that a module's own dependencies are found beside
// it (see platform/CMakeLists.txt).

#include <dlfcn.h>

#include <string>

#include "platform/platform.h"

namespace Platform {

const char kModuleSuffix[] = ".so";

ModuleHandle OpenModule(const std::string& path) {
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* ModuleExport(ModuleHandle module, const char* name) { return ::dlsym(module, name); }

void CloseModule(ModuleHandle module) { ::dlclose(module); }

std::string RemoveFileSpec(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace Platform
