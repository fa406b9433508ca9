// Runs the real launcher, copied into a temporary directory beside the test
// service module, and checks what the module recorded.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/wharfgate.h"
#include "platform/platform.h"
#include "testing/test_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#endif

namespace Wharfgate {
namespace {

namespace fs = std::filesystem;
using Testing::ChildProcess;
using Testing::Environment;
using Lines = std::vector<std::string>;

std::string Start(int port) { return "start 127.0.0.1 " + std::to_string(port) + " 0"; }
std::string Stop(int port) { return "stop " + std::to_string(port); }

// The start lines of ports first .. first + count - 1.
Lines Starts(int first, int count) {
  // Starts(23500, 9) gives the start lines for 23500 through 23508.
  Lines lines;
  for (int port = first; port < first + count; ++port) lines.push_back(Start(port));
  return lines;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The launcher under test: this build's, or another build of it (the
// shipped one, unpacked from its package) named by WHARFGATE_UNDER_TEST.
fs::path LauncherUnderTest() {
  // An empty WHARFGATE_UNDER_TEST counts as unset.
  const char* other = std::getenv("WHARFGATE_UNDER_TEST");
  return other != nullptr && *other != '\0' ? fs::path(other) : fs::path(WHARFGATE_PATH);
}

// One launcher copy in its own directory, with its own instance guard.
class LauncherTest : public ::testing::Test {
 protected:
  // The launcher is copied so that its directory holds only the modules a test installs, since
  // ModuleLoader loads from the launcher's own directory.
  LauncherTest() {
    const fs::path launcher = LauncherUnderTest();
    launcher_ = dir_.path() / launcher.filename();
    fs::copy_file(launcher, launcher_);
  }

  // Copies a built module beside the launcher as module `name`, or under its
  // own file name when `name` is empty.
  void Install(const char* built, const std::string& name) {
    // A dependency keeps its built file name, because the service module looks for it under that
    // name.
    const fs::path target =
        name.empty() ? fs::path(built).filename() : fs::path(name + Platform::kModuleSuffix);
    fs::copy_file(built, dir_.path() / target);
  }

  // Removes everything but the launcher.
  void Clear() {
    // This also removes the records and the guard file from earlier cases, because the guard
    // folder is `dir_` (see ServiceEnvironment).
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path() != launcher_) fs::remove_all(entry.path());
    }
  }

  void InstallService() { Install(TEST_SERVICE_PATH, "Ferrowyn"); }

  fs::path File(const std::string& name) const { return dir_.path() / name; }

  // WHARFGATE_TEST_START_OK_AT is the StartHttpSvr call that succeeds, and "0" means none does.
  // WHARFGATE_TEST_POSTS lists what the module posts to the main thread, and its "wait" waits for
  // the `go` file. XDG_RUNTIME_DIR makes `dir_` the POSIX guard folder, so each test has its own
  // guard, at File(kInstanceGuardName).
  Environment ServiceEnvironment(const std::string& record, const std::string& start_ok_at,
                                 const std::string& posts) const {
    return {
        {"WHARFGATE_TEST_RECORD", File(record).string()},
        {"WHARFGATE_TEST_START_OK_AT", start_ok_at},
        {"WHARFGATE_TEST_POSTS", posts},
        {"WHARFGATE_TEST_GO", File("go").string()},
        {"XDG_RUNTIME_DIR", dir_.path().string()},
    };
  }

  std::unique_ptr<ChildProcess> Launch(const std::vector<std::string>& arguments,
                                       const Environment& environment) const {
    auto child = ChildProcess::Start(launcher_, arguments, environment);
    EXPECT_NE(child, nullptr);
    return child;
  }

  // Runs the launcher to its end and expects exit code 0.
  void Run(const std::vector<std::string>& arguments, const Environment& environment) const {
    EXPECT_EQ(Testing::RunToEnd(launcher_, arguments, environment), 0);
  }

  Lines Record(const std::string& record = "record") const {
    return Testing::ReadLines(File(record));
  }

#ifndef _WIN32
  // Runs the launcher to its end, expects exit code 0 and returns the lines
  // it wrote to standard error, which it shares with the test for the time.
  Lines RunForMessages(const std::vector<std::string>& arguments,
                       const Environment& environment) const {
    const fs::path messages = File("messages");
    // The test's own standard error is saved so it can be restored after the run.
    const int saved = ::dup(STDERR_FILENO);
    // O_CLOEXEC is set only on this descriptor. The copy that dup2 makes at descriptor 2 does not
    // carry the flag, so the launcher inherits it as its standard error.
    const int file = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    Run(arguments, environment);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return Testing::ReadLines(messages);
  }
#endif

  // Waits until the record holds `line`.
  bool WaitForLine(const std::string& line, const std::string& record = "record") const {
    // The record is re-read on every poll, because the running launcher's module keeps appending
    // to it.
    return Testing::WaitUntil([&] {
      const Lines lines = Record(record);
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }

  Testing::TemporaryDirectory dir_;
  fs::path launcher_;
};

TEST_F(LauncherTest, ProbesNinePortsFromTheCommandLinePort) {
  struct Case {
    std::vector<std::string> arguments;
    const char* start_ok_at;
    int first;
    int starts;
    int stop;
  };
  const Case cases[] = {
      {{"scheme://23500/path"}, "0", 23500, 9, 23509},
      {{"23500"}, "0", 23500, 9, 23509},
      {{"scheme://23500", "more", "words"}, "0", 23500, 9, 23509},
      {{}, "0", 23410, 9, 23419},
      {{"no-digits"}, "0", 23410, 9, 23419},
      {{"-5"}, "0", 23410, 9, 23419},
      {{"scheme://host:23500"}, "0", 23410, 9, 23419},
      {{"23500"}, "3", 23500, 3, 23502},
      {{"23500"}, "1", 23500, 1, 23500},
  };
  for (const Case& c : cases) {
    std::string trace = "start succeeds at call " + std::string(c.start_ok_at) + ", arguments:";
    for (const std::string& argument : c.arguments) trace += " [" + argument + "]";
    SCOPED_TRACE(trace);
    // Clearing removes the previous case's record and guard file before the next case runs.
    Clear();
    InstallService();

    Run(c.arguments, ServiceEnvironment("record", c.start_ok_at, "quit"));

    EXPECT_EQ(
        Record(),
        Concat({{"load Ferrowyn"}, Starts(c.first, c.starts), {Stop(c.stop), "unload Ferrowyn"}}));
  }
}

// Null posts are skipped, and the window message goes to DispatchToWindow and is not run as a
// task. The three tasks are numbered in posting order. Each is run and then released on the main
// thread, and "quit" ends the loop.
TEST_F(LauncherTest, RunsEachTaskOnceOnTheMainThreadInPostingOrder) {
  InstallService();
  Run({}, ServiceEnvironment("record", "1", "null,task,message,task,null,task,quit"));

  EXPECT_EQ(Record(), (Lines{"load Ferrowyn", Start(23410), "run 1 main", "release 1 main",
                             "run 2 main", "release 2 main", "run 3 main", "release 3 main",
                             Stop(23410), "unload Ferrowyn"}));
}

TEST_F(LauncherTest, SecondCopyEndsAtOnceAndLeavesTheFirstAlone) {
  InstallService();
  auto first = Launch({"23500"}, ServiceEnvironment("record", "1", "wait,task,quit"));
  // The guard is taken before the module loads, so once the first start is recorded the first copy
  // holds it.
  ASSERT_TRUE(WaitForLine(Start(23500)));

#ifdef _WIN32
  Run({"23600"}, ServiceEnvironment("second", "1", "quit"));
#else
  // The first copy records its port in the guard file once it serves.
  ASSERT_TRUE(Testing::WaitUntil([&] { return Record(kInstanceGuardName) == Lines{"23500"}; }));
  EXPECT_EQ(RunForMessages({"23600"}, ServiceEnvironment("second", "1", "quit")),
            Lines{"Wharfgate: another copy is already running; "
                  "open http://127.0.0.1:23500/ in a browser"});
#endif
  // The second copy ends at the guard, before loading any module, so it records nothing.
  EXPECT_EQ(Record("second"), Lines{});
  // No value from a zero wait means the first copy is still running.
  EXPECT_FALSE(first->Wait(std::chrono::milliseconds(0)).has_value());

  // Creating `go` ends the first copy's "wait", and it then posts its task and "quit".
  std::ofstream(File("go")).put('\n');
  EXPECT_EQ(first->Wait(Testing::kPatience), 0);
  EXPECT_EQ(Record(), (Lines{"load Ferrowyn", Start(23500), "run 1 main", "release 1 main",
                             Stop(23500), "unload Ferrowyn"}));
}

// The kernel drops the lock when the killed copy dies, so the next copy gets the guard and serves
// on 23410 again.
TEST_F(LauncherTest, GuardOfAKilledCopyIsReleased) {
  InstallService();
  auto first = Launch({}, ServiceEnvironment("record", "1", "wait"));
  ASSERT_TRUE(WaitForLine(Start(23410)));
  first->Kill();
  ASSERT_TRUE(first->Wait(Testing::kPatience).has_value());

  Run({}, ServiceEnvironment("second", "1", "quit"));
  EXPECT_EQ(Record("second"),
            (Lines{"load Ferrowyn", Start(23410), Stop(23410), "unload Ferrowyn"}));
}

// Pellimar is tried only when loading Ferrowyn gives null. A Ferrowyn without StartHttpSvr
// therefore ends the run with no fallback, and its unload still comes from ModuleLoader at exit.
TEST_F(LauncherTest, ChoosesAndDrivesTheServiceModule) {
  struct Installed {
    const char* built;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Installed> modules;
    Environment extra;
    Lines record;
  };
  const Lines ferrowyn_ran = {"load Ferrowyn", Start(23410), Stop(23410), "unload Ferrowyn"};
  const Case cases[] = {
      {"both present: Ferrowyn only",
       {{TEST_SERVICE_PATH, "Ferrowyn"}, {TEST_SERVICE_PATH, "Pellimar"}},
       {},
       ferrowyn_ran},
      {"Ferrowyn missing: Pellimar",
       {{TEST_SERVICE_PATH, "Pellimar"}},
       {},
       {"load Pellimar", Start(23410), Stop(23410), "unload Pellimar"}},
      {"both missing: nothing", {}, {}, {}},
      {"no StartHttpSvr: nothing called, no fallback",
       {{TEST_SERVICE_WITHOUT_START_PATH, "Ferrowyn"}, {TEST_SERVICE_PATH, "Pellimar"}},
       {},
       {"load Ferrowyn", "unload Ferrowyn"}},
      {"no StopHttpSvr: the stop is skipped",
       {{TEST_SERVICE_WITHOUT_STOP_PATH, "Ferrowyn"}},
       {{"WHARFGATE_TEST_POST_INLINE", "1"}},
       {"load Ferrowyn", Start(23410), "unload Ferrowyn"}},
      {"the module's dependency is found beside it",
       {{TEST_SERVICE_WITH_DEPENDENCY_PATH, "Ferrowyn"}, {TEST_SERVICE_DEPENDENCY_PATH, ""}},
       {},
       {"load Ferrowyn", "dependency 7", Start(23410), Stop(23410), "unload Ferrowyn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    for (const Installed& module : c.modules) Install(module.built, module.name);
    Environment environment = ServiceEnvironment("record", "1", "quit");
    // The extra variables are appended after the common ones.
    environment.insert(environment.end(), c.extra.begin(), c.extra.end());

    Run({}, environment);

    EXPECT_EQ(Record(), c.record);
  }
}

#ifndef _WIN32
// Another user's guard file is refused even while it is locked, so the launcher reports the
// refusal instead of "already running". chown needs root.
TEST_F(LauncherTest, AGuardFileOfAnotherUserIsRefusedWithItsReason) {
  InstallService();
  const fs::path guard = File(kInstanceGuardName);
  std::ofstream(guard).put('\n');
  constexpr uid_t kOtherUser = 12345;
  ASSERT_EQ(::chown(guard.c_str(), kOtherUser, kOtherUser), 0)
      << "cannot give the guard file to another user: this test must run as root";
  const int held = ::open(guard.c_str(), O_RDONLY | O_CLOEXEC);
  // The test holds the lock itself, so the refusal is shown not to depend on the lock being free.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(RunForMessages({}, ServiceEnvironment("record", "1", "quit")),
            Lines{"Wharfgate: not started: " + guard.string() +
                  " belongs to user 12345, so the single-instance guard is not safe there"});
  EXPECT_EQ(Record(), Lines{});
  ::close(held);
}

// 70000 exceeds kHighestPort. With "0" every start fails, so this line is the only message on
// standard error.
TEST_F(LauncherTest, AFirstPortOutOfRangeIsNamedInOneLine) {
  InstallService();
  EXPECT_EQ(RunForMessages({"70000"}, ServiceEnvironment("record", "0", "quit")),
            Lines{"Wharfgate: port 70000 is out of range: ports go from 1 to 65535"});
}

// With "2" the start on 23410 fails and the one on 23411 succeeds. The empty post list means only
// a signal can end the loop, so the stop must get 23411, the port in use.
TEST_F(LauncherTest, TerminationSignalsStopTheServiceOnThePortInUse) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    Clear();
    InstallService();
    auto launcher = Launch({}, ServiceEnvironment("record", "2", ""));
    // Waiting for the successful start ensures the signal arrives after the launcher has set
    // QuitOnTerminationSignals.
    ASSERT_TRUE(WaitForLine(Start(23411)));
    launcher->Signal(signal);
    EXPECT_EQ(launcher->Wait(Testing::kPatience), 0);
    EXPECT_EQ(Record(),
              (Lines{"load Ferrowyn", Start(23410), Start(23411), Stop(23411), "unload Ferrowyn"}));
  }
}
#endif

}  // namespace
}  // namespace Wharfgate
