// Which file a loaded module (program or library) was loaded from: a
// library of its own, so that a service module can ask about itself without
// taking in the launcher's platform layer.
#ifndef SHIMWELL_PLATFORM_MODULE_FILE_H_
#define SHIMWELL_PLATFORM_MODULE_FILE_H_

#include <string>

namespace Platform {

// The full file name of the module (program or library) whose image holds
// `address`; empty when it cannot be found.
std::string FileNameOfModuleAt(const void* address);

}  // namespace Platform

#endif  // SHIMWELL_PLATFORM_MODULE_FILE_H_
