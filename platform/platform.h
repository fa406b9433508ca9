#ifndef SHIMWELL_PLATFORM_PLATFORM_H_
#define SHIMWELL_PLATFORM_PLATFORM_H_

// The operating-system calls of the launcher behind one interface: the Win32
// calls on Windows (platform_win.cc), their POSIX counterparts elsewhere.

#include <cstdint>
#include <string>

#include "platform/module_file.h"
#include "platform/post_task.h"

namespace Platform {

// --- Single instance -------------------------------------------------------

enum class GuardResult {
  kFirst,           // this process holds the guard until it ends
  kAlreadyRunning,  // another process holds it
  kUnguarded,       // the guard could not be created
  kRefused,         // the guard's place may be changed by another user
};

// What CreateInstanceGuard found out besides its result.
struct GuardReport {
  std::string refusal;  // kRefused: why, in words
  int served_port = 0;  // kAlreadyRunning: the port the running copy serves; 0 unknown
};

// Creates the process-wide guard `name`, not owned by any thread.  The
// guard is released by the system when the process ends.  `report` may be
// null.
GuardResult CreateInstanceGuard(const char* name, GuardReport* report = nullptr);

// Records beside the guard `name`, held by this process, the port its
// service listens on, for a later copy to tell the user.  Does nothing when
// the guard is not held, and on Windows.
void RecordServedPort(const char* name, int port);

// Tells the user one line on standard error.  The windowless Windows
// program stays silent.
void TellUser(const std::string& line);

// --- Message queue of the calling thread -----------------------------------

struct Message {
  std::uintptr_t window = 0;
  std::uint32_t id = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::uint32_t time = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Gives the calling thread its message queue now, so that messages posted
// to it before its first NextMessage are kept.
void EnsureMessageQueue();

// Waits for the next message of the calling thread: 1 for a message, 0 for
// kQuitMessage, -1 on error.
int NextMessage(Message* message);

// Hands a message to the window procedure it is meant for.
void DispatchToWindow(const Message& message);

// Makes SIGINT, SIGTERM and SIGHUP post kQuitMessage to the calling thread, so that
// its loop ends as if the service had asked.  Does nothing on Windows.
void QuitOnTerminationSignals();

// --- Modules ---------------------------------------------------------------

using ModuleHandle = void*;

// The file name ending of loadable modules: ".dll" or ".so".
extern const char kModuleSuffix[];

// Loads the module at `path`; its own dependencies are looked for in its
// directory first.  Null on failure.
ModuleHandle OpenModule(const std::string& path);

// The address of the export `name`, or null.
void* ModuleExport(ModuleHandle module, const char* name);

void CloseModule(ModuleHandle module);

// `path` without its last component and without the separator before it.
std::string RemoveFileSpec(const std::string& path);

}  // namespace Platform

#endif  // SHIMWELL_PLATFORM_PLATFORM_H_
