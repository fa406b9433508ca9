#include "launcher/wharfgate.h"

#include <string>

#include "launcher/first_port.h"
#include "launcher/module_loader.h"
#include "launcher/service_module.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

namespace Wharfgate {
namespace {

template <typename Proc>
Proc FindExport(Platform::ModuleHandle module, const char* name) {
  return reinterpret_cast<Proc>(Platform::ModuleExport(module, name));
}

// Tries up to kPortsToProbe ports from `first`; returns the port that
// started, or first + kPortsToProbe when none did (`*started` says which).
int ProbePorts(StartHttpSvrProc start, int first, bool* started) {
  int port = first;
  for (int i = 0; i < kPortsToProbe; ++i) {
    *started = start("127.0.0.1", port, 0) != 0;
    if (*started) break;
    port = PortAfter(port, 1);
  }
  return port;
}

// The line for a copy that finds another one running, with the address it
// serves when that copy recorded its port.
std::string AnotherCopyRuns(int served_port) {
  const std::string line = "Wharfgate: another copy is already running";
  if (served_port == 0) return line + "; it has not said which port it serves";
  return line + "; open http://127.0.0.1:" + std::to_string(served_port) + "/ in a browser";
}

// Runs the tasks posted to the main thread until a quit message or an error.
void RunTaskLoop() {
  Platform::Message message;
  while (Platform::NextMessage(&message) > 0) {
    if (message.id != Platform::kTaskMessage) {
      Platform::DispatchToWindow(message);
      continue;
    }
    auto* task = reinterpret_cast<Platform::ITask*>(message.lparam);
    if (task == nullptr) continue;
    task->Run();
    task->Release();
  }
}

}  // namespace

int RunWharfgate(const std::string& command_line) {
  Platform::GuardReport guard;
  switch (Platform::CreateInstanceGuard(kInstanceGuardName, &guard)) {
    case Platform::GuardResult::kAlreadyRunning:
      Platform::TellUser(AnotherCopyRuns(guard.served_port));
      return Platform::kExitSuccess;
    case Platform::GuardResult::kRefused:
      // Another user could stop this copy or point the next one elsewhere.
      Platform::TellUser("Wharfgate: not started: " + guard.refusal +
                         ", so the single-instance guard is not safe there");
      return Platform::kExitSuccess;
    case Platform::GuardResult::kFirst:
    case Platform::GuardResult::kUnguarded:
      break;
  }
  // Before the service is loaded: its threads may post from that moment on.
  Platform::EnsureMessageQueue();
  Platform::QuitOnTerminationSignals();

  ModuleLoader& loader = ModuleLoader::Instance();
  Platform::ModuleHandle service = loader.Load("Ferrowyn");
  if (service == nullptr) service = loader.Load("Pellimar");
  if (service == nullptr) return Platform::kExitSuccess;

  const auto start = FindExport<StartHttpSvrProc>(service, kStartHttpSvr);
  if (start == nullptr) return Platform::kExitSuccess;
  const int first = FirstPort(command_line);
  // The service refuses such a port and the launcher waits as when every
  // port is taken; the user learns why at once.
  if (first > kHighestPort) {
    Platform::TellUser("Wharfgate: port " + std::to_string(first) +
                       " is out of range: ports go from 1 to " + std::to_string(kHighestPort));
  }
  bool started = false;
  const int port = ProbePorts(start, first, &started);
  if (started) Platform::RecordServedPort(kInstanceGuardName, port);

  RunTaskLoop();

  if (const auto stop = FindExport<StopHttpSvrProc>(service, kStopHttpSvr)) stop(port);
  return Platform::kExitSuccess;
}

}  // namespace Wharfgate
