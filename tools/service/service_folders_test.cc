// The running service's data and recording folders: a folder another user
// could change (a link, a folder on the way that others may write) or read
// is refused at the start in one line, the folders are held by handle so
// that one renamed away and replaced by a link later changes nothing, what
// the service makes is the user's alone whatever the umask, and one data
// folder serves one copy of the service at a time.
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;
using Wharfgate::Testing::Environment;
using Lines = std::vector<std::string>;

#ifndef _WIN32
// Runs the launcher with `environment` to its end, expects exit code 0 and
// returns the lines it wrote to standard error, shared with the test for
// the time.
Lines RunForMessages(const Environment& environment) {
  // Each run gets its own XDG_RUNTIME_DIR, so a second launcher shares nothing with a running copy
  // but the folders named in `environment`.
  TemporaryDirectory runtime;
  Environment all = {{"XDG_RUNTIME_DIR", runtime.path().string()}};
  all.insert(all.end(), environment.begin(), environment.end());
  const fs::path messages = runtime.path() / "messages";
  // Standard error is process-wide, so it is pointed at the file only for the launcher's run and
  // restored from `saved` afterwards.
  const int saved = ::dup(STDERR_FILENO);
  // The file's own descriptor is close-on-exec, but dup2 clears that flag on descriptor 2, so the
  // launcher inherits standard error and not the extra descriptor.
  const int file = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(file, 0);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  // A refused start still ends with code 0 here; the refusal shows only in the lines read back.
  EXPECT_EQ(Wharfgate::Testing::RunToEnd(WHARFGATE_PATH, {std::to_string(FreePort())}, all), 0)
      << "the launcher ends";
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  // The file is read only after standard error is restored, so the test's own failure messages
  // never land in it.
  return Wharfgate::Testing::ReadLines(messages);
}

// lstat reports a link itself, not its target, and the mask drops the file-type bits, so a folder
// of mode 040700 compares as 0700.
mode_t Mode(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The path is relative to the data folder; the later test finds "after.txt" directly under the
// data folder.
void WriteFile(Page& page, const std::string& path) {
  EXPECT_EQ(page.Result("WriteFile", JsonObject({{"path", path}, {"buffer", "x"}, {"mode", "w"}})),
            true)
      << path;
}

TEST(ServiceFoldersTest, AFolderAnotherUserCouldChangeOrReadIsRefusedInOneLine) {
  TemporaryDirectory dir;
  const fs::path base = dir.path();
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* variable;
    fs::path folder;
    std::string line;
  };
  const std::string data_unsafe = ", so the data folder is not safe there";
  const std::string records_unsafe = ", so the recording folder is not safe there";
  // Each line names the first unsafe folder on the way: the link itself, or the writable parent
  // rather than the folder below it, which is not made beforehand.
  const Case cases[] = {
      {"a data folder that is a link",
       [&] {
         fs::create_directories(base / "real");
         // The target is owner-only, so only the link can be the fault.
         fs::permissions(base / "real", fs::perms::owner_all);
         fs::create_directory_symlink(base / "real", base / "data");
       },
       "FERROWYN_DATA_DIR", base / "data",
       (base / "data").string() + " is a link or not a folder" + data_unsafe},
      {"a parent that others may write",
       [&] {
         fs::create_directories(base / "open");
         // perms::all is 0777, so others may write "open".
         fs::permissions(base / "open", fs::perms::all);
       },
       "FERROWYN_DATA_DIR", base / "open/data",
       (base / "open").string() + " may be written by other users" + data_unsafe},
      {"a data folder others may read and enter",
       [&] {
         fs::create_directories(base / "data");
         ASSERT_EQ(::chmod((base / "data").c_str(), 0755), 0);
       },
       "FERROWYN_DATA_DIR", base / "data",
       (base / "data").string() + " is open to other users (it must have mode 0700)" + data_unsafe},
      {"a recording folder that is a link",
       [&] {
         fs::create_directories(base / "real");
         fs::permissions(base / "real", fs::perms::owner_all);
         fs::create_directory_symlink(base / "real", base / "records");
       },
       "FERROWYN_RECORD", base / "records",
       (base / "records").string() + " is a link or not a folder" + records_unsafe},
      {"a recording folder below a parent that others may write",
       [&] {
         fs::create_directories(base / "open");
         fs::permissions(base / "open", fs::perms::all);
       },
       "FERROWYN_RECORD", base / "open/records",
       (base / "open").string() + " may be written by other users" + records_unsafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse the names "real", "data" and "open", so the base is emptied before each one
    // is planted.
    for (const auto& entry : fs::directory_iterator(base)) fs::remove_all(entry.path());
    c.plant();
    // The recording cases still need an acceptable data folder; the data cases overwrite this
    // first entry instead of adding a second.
    Environment environment = {{"FERROWYN_DATA_DIR", (base / "own-data").string()}};
    if (c.variable == std::string("FERROWYN_DATA_DIR")) {
      environment[0].second = c.folder.string();
    } else {
      environment.emplace_back(c.variable, c.folder.string());
    }
    EXPECT_EQ(RunForMessages(environment), Lines{"Ferrowyn: not started: " + c.line});
  }
}

TEST(ServiceFoldersTest, TwoCopiesNeverServeOneDataFolder) {
  TemporaryDirectory dir;
  const fs::path data = dir.path() / "data";
  RunningService first(Environment{{"FERROWYN_DATA_DIR", data.string()}});
  // The first copy must already be serving, so that it holds the data folder before the second
  // launcher starts.
  ASSERT_EQ(GetStatus(first.port(), "/status"), 200);
  // Another login's copy: a guard of its own, the same data folder.
  EXPECT_EQ(RunForMessages({{"FERROWYN_DATA_DIR", data.string()}}),
            Lines{"Ferrowyn: not started: another copy of the service uses the data folder " +
                  data.string()});
  // A refused second copy must not disturb the first.
  EXPECT_EQ(GetStatus(first.port(), "/status"), 200) << "the first copy still serves";
}

TEST(ServiceFoldersTest, AFolderRenamedAwayAndReplacedByALinkChangesNothing) {
  TemporaryDirectory dir;
  const fs::path data = dir.path() / "data";
  const fs::path records = dir.path() / "records";
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  RunningService service(
      Environment{{"FERROWYN_DATA_DIR", data.string()}, {"FERROWYN_RECORD", records.string()}});
  {
    Page page(service.port());
    ASSERT_EQ(page.Open(), 101);
    page.OpenSession();
    WriteFile(page, "before.txt");
  }
  // The first page is gone before the swap, so the next session reaches the folders only through
  // what the service already holds.
  service.AwaitNoPages();
  // Another user with a hold on the folder above would do this.
  for (const char* name : {"data", "records"}) {
    // Each folder keeps its contents under a new name, and a link to "outside" takes its old path;
    // a service that reopened by path would follow the link.
    fs::rename(dir.path() / name, dir.path() / (std::string(name) + ".moved"));
    fs::create_directory_symlink(outside, dir.path() / name);
  }

  Page page(service.port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  WriteFile(page, "after.txt");
  EXPECT_TRUE(fs::exists(dir.path() / "data.moved/after.txt"));
  // The second session records as session-2, the first as session-1, in the folder that was moved
  // away.
  EXPECT_TRUE(fs::exists(dir.path() / "records.moved/session-2.script"));
  // The secret is reachable through the link, so a 404 shows that /data/ still serves the moved
  // folder.
  EXPECT_EQ(HttpClient(service.port()).Get("/data/secret.txt").result_int(), 404u);
  EXPECT_EQ(HttpClient(service.port()).Get("/data/after.txt").body(), "x");
  service.Stop(SIGTERM);
  Lines outside_files;
  for (const auto& entry : fs::directory_iterator(outside))
    outside_files.push_back(entry.path().filename().string());
  EXPECT_EQ(outside_files, Lines{"secret.txt"}) << "nothing went through the links";
}

TEST(ServiceFoldersTest, WhatTheServiceMakesIsTheUsersAloneWhateverTheUmask) {
  TemporaryDirectory dir;
  const fs::path data = dir.path() / "data";
  const fs::path records = dir.path() / "records";
  // The child inherits the umask in force at its start; umask 0 would leave new folders 0777 and
  // files 0666 unless the service sets modes itself.
  const mode_t saved = ::umask(0);
  RunningService service(
      Environment{{"FERROWYN_DATA_DIR", data.string()}, {"FERROWYN_RECORD", records.string()}});
  ::umask(saved);
  Page page(service.port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  WriteFile(page, "sub/notes.txt");
  // "sub" does not exist before the write, so its 0700 shows that folders made along a file's path
  // are owner-only too.
  EXPECT_EQ(Mode(data), 0700u);
  EXPECT_EQ(Mode(data / "sub"), 0700u);
  EXPECT_EQ(Mode(data / "sub/notes.txt"), 0600u);
  EXPECT_EQ(Mode(records), 0700u);
  EXPECT_EQ(Mode(records / "session-1.script"), 0600u);
}
#endif

}  // namespace
}  // namespace ferrowyn
