/*
 * Starts test programs and waits on them, through CreateProcessA and process handles on Windows
 * and through posix_spawn and a polling waitpid elsewhere. Start passes the current environment
 * with the test's variables replacing those of the same name. Each implementation's destructor
 * calls KillIfRunning, which relies on the virtual Wait and Kill. RunToEnd, KillIfRunning and
 * WaitUntil wait at most kPatience, which is read once from the environment.
 */
#include "testing/test_process.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <string.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace Wharfgate::Testing {
namespace {

constexpr std::chrono::milliseconds kPollInterval{2};

#ifdef _WIN32

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

// The current environment with `overrides` replacing or adding variables,
// as the block CreateProcessA takes.
std::string EnvironmentBlock(const Environment& overrides) {
  std::string block;
  char* strings = ::GetEnvironmentStringsA();
  // The block is a run of NUL-terminated entries ended by an empty one, so the loop stops at the
  // first entry that starts with NUL.
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string text(entry);
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
      // Names match case-blind on "NAME=", as Windows names do, so an override of Path drops the
      // inherited PATH.
      replaced = replaced || _strnicmp(text.c_str(), (name + "=").c_str(), name.size() + 1) == 0;
    }
    if (!replaced) block += text + '\0';
  }
  ::FreeEnvironmentStringsA(strings);
  // Overrides follow the inherited entries; the extra NUL added on return ends the block.
  for (const auto& [name, value] : overrides) block += name + "=" + value + '\0';
  return block + '\0';
}

class WindowsChild : public ChildProcess {
 public:
  explicit WindowsChild(PROCESS_INFORMATION info) : info_(info) {}
  // Called here rather than in the base destructor, since Wait and Kill are virtual and reach this
  // class only while its destructor runs.
  ~WindowsChild() override {
    KillIfRunning();
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }

  std::optional<int> Wait(std::chrono::milliseconds timeout) override {
    // A timeout and a failed wait both give nothing; only a signalled handle gives a code.
    if (::WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) !=
        WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<int>(code);
  }

  void Kill() override { ::TerminateProcess(info_.hProcess, 1); }

 private:
  PROCESS_INFORMATION info_;
};

#else

class PosixChild : public ChildProcess {
 public:
  explicit PosixChild(pid_t pid) : pid_(pid) {}
  ~PosixChild() override { KillIfRunning(); }

  std::optional<int> Wait(std::chrono::milliseconds timeout) override {
    // A child is reaped only once, so its status is kept for later calls and for Signal.
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        // Death by a signal gives 128 plus its number, so SIGKILL gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      // A result of 0 means the child still runs, so the loop sleeps 2 ms and tries again; a
      // waitpid error ends the wait with nothing.
      if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  void Kill() override { Signal(SIGKILL); }

  void Signal(int signal) override {
    // After reaping, the pid may be reused, so no signal is sent.
    if (!status_) ::kill(pid_, signal);
  }

  long ProcessId() const override { return pid_; }

 private:
  pid_t pid_;
  std::optional<int> status_;
};

#endif

}  // namespace

std::chrono::milliseconds PatienceFromEnvironment() {
  const std::chrono::milliseconds fallback{20000};
  const char* text = std::getenv("SHIMWELL_TEST_PATIENCE_MS");
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // Trailing text, as in "5s", or a value of zero or less also falls back.
  if (*end != '\0' || value <= 0) return fallback;
  return std::chrono::milliseconds(value);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments,
                                                  const Environment& environment) {
#ifdef _WIN32
  std::string command_line = "\"" + program.string() + "\"";
  if (!arguments.empty()) command_line += " " + JoinArguments(arguments);
  std::string block = EnvironmentBlock(environment);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessA may write into the command line, so it gets a writable buffer.
  if (!::CreateProcessA(program.string().c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                        block.data(), nullptr, &startup, &info)) {
    return nullptr;
  }
  return std::make_unique<WindowsChild>(info);
#else
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : environment) {
      replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) texts.push_back(text);
  }
  for (const auto& [name, value] : environment) texts.push_back(name + "=" + value);

  std::vector<char*> argv;
  std::vector<char*> envp;
  // texts holds the program, the arguments, then the environment, so the first arguments.size() +
  // 1 entries form argv; with two arguments, indexes 0 to 2 go to argv.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    (i <= arguments.size() ? argv : envp).push_back(texts[i].data());
  }
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn takes the path as given, with no PATH search.
  if (::posix_spawn(&pid, texts[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    return nullptr;
  }
  return std::make_unique<PosixChild>(pid);
#endif
}

void ChildProcess::KillIfRunning() {
  if (Wait(std::chrono::milliseconds(0))) return;
  Kill();
  // Waits for the killed program to end, which on POSIX also reaps it.
  Wait(kPatience);
}

int RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const Environment& environment) {
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(program, arguments, environment);
  // Also -1 when the program could not be started.
  if (!child) return -1;
  return child->Wait(kPatience).value_or(-1);
}

TemporaryDirectory::TemporaryDirectory() {
  static std::atomic<int> counter{0};
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = ::getpid();
#endif
  // The process id and a per-process counter keep directories apart, e.g. "wharfgate-test-4242-0"
  // then "-1".
  path_ = std::filesystem::temp_directory_path() /
          ("wharfgate-test-" + std::to_string(process) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  // Private whatever the umask: tests use it as the launcher's runtime folder.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The condition is tried before the deadline is checked, so it always runs at least once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace Wharfgate::Testing
