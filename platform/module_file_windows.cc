/*
 * Finds a module's file on Windows: the allocation base of the region holding the address serves
 * as the module handle for GetModuleFileNameA.
 */
#include "platform/module_file.h"

#include <windows.h>

#include <string>

namespace Platform {

std::string FileNameOfModuleAt(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  if (::VirtualQuery(address, &region, sizeof region) == 0) return std::string();
  char name[MAX_PATH] = {};
  ::GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), name, MAX_PATH);
  return name;
}

}  // namespace Platform
