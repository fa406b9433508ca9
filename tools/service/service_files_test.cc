// The files a running launcher's device writes for its pages: a link
// planted in the data folder is never written through, default names never
// replace an earlier session's files, what a page leaves in progress is
// finished when it goes away or the launcher stops, a FIFO holds nobody up,
// each page has a quota and all pages together a budget, pages may not name
// the service's temporary files, and a killed launcher leaves only
// temporary files, which the next start removes.
#include <atomic>
#include <csignal>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tools/common/beneath_file.h"

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t FilesIn(const fs::path& folder) {
  std::error_code error;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, error), {}));
}

// Opens the session and starts a live video, so that the page may record.
void StartVideo(Page& page) {
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  ASSERT_TRUE(page.Publishes("LoginDeviceEx"));
  ASSERT_EQ(page.Result("LoginDeviceEx", LoginParams()), 0);
  ASSERT_EQ(page.Result("ConnectRealVideo", JsonObject({{"channel", 1}, {"stream", 0}})), true);
}

Json::Value Download(const std::string& name) {
  return JsonObject({{"fileInfo", R"({"file": "a"})"}, {"saveName", name}, {"format", "dav"}});
}

#ifndef _WIN32  // making links needs a privilege on Windows
TEST(ServiceFilesTest, LinksPlantedInTheDataFolderAreNeverWrittenThrough) {
  RunningService service;
  const fs::path data = service.data_dir();
  const fs::path outside = data.parent_path() / "outside";
  Page page(service.port());
  StartVideo(page);
  fs::create_directories(outside);
  fs::create_directories(data / "f");
  fs::create_directories(data / "downloads");
  std::error_code error;
  fs::create_symlink(outside / "probe", data / "probe", error);
  ASSERT_FALSE(error) << "no symbolic link could be made: " << error.message();
  fs::remove(data / "probe");

  struct Call {
    const char* method;
    Json::Value params;
    fs::path target;  // below the data folder
    Json::Value refused;
  };
  const Call calls[] = {
      {"WriteFile", JsonObject({{"path", "f/notes.txt"}, {"buffer", "x"}, {"mode", "w"}}),
       "f/notes.txt", false},
      {"CatchPicture", JsonObject({{"format", 0}, {"path", "f/snap.bmp"}}), "f/snap.bmp", false},
      {"SnapOnePicture", JsonObject({{"path", "f/snap"}, {"format", "jpg"}, {"flag", false}}),
       "f/snap.jpg", false},
      {"RecordVideo", JsonObject({{"path", "f/clip.rec"}, {"format", 1}, {"enable", true}}),
       "f/clip.rec", false},
      {"DownloadByRecordFile", Download("d.rec"), "downloads/d.rec", -6},
  };
  enum class Link { kDangling, kHard, kFolder };
  int planted = 0;
  for (Link link : {Link::kDangling, Link::kHard, Link::kFolder}) {
    for (const Call& call : calls) {
      const fs::path target = data / call.target;
      const fs::path lead = outside / ("lead-" + std::to_string(++planted));
      switch (link) {
        case Link::kDangling:
          fs::create_symlink(lead, target);
          break;
        case Link::kHard:
          std::ofstream(lead) << "secret";
          fs::create_hard_link(lead, target);
          break;
        case Link::kFolder:
          fs::create_directories(lead);
          fs::remove(target.parent_path());
          fs::create_directory_symlink(lead, target.parent_path());
          break;
      }
      const std::string what =
          std::string(call.method) + " through link kind " + std::to_string(static_cast<int>(link));
      EXPECT_EQ(page.Result(call.method, call.params), call.refused) << what;
      switch (link) {
        case Link::kDangling:
          EXPECT_FALSE(fs::exists(lead)) << what;
          fs::remove(target);
          break;
        case Link::kHard:
          EXPECT_EQ(Read(lead), "secret") << what;
          fs::remove(target);
          break;
        case Link::kFolder:
          EXPECT_EQ(FilesIn(lead), 0u) << what;
          fs::remove(target.parent_path());
          fs::create_directories(target.parent_path());
          break;
      }
    }
  }
}
#endif

#ifndef _WIN32  // links, FIFOs and owners as POSIX systems have them
// The data folder is read as it is written: a name swapped between a
// plain file, a link to a file outside and a FIFO while the service is asked
// for it never serves the outside file and never holds the network thread;
// a hard link to an outside file and another user's file are not served.
TEST(ServiceFilesTest, DataFilesAreReadWithoutFollowingAnySwap) {
  RunningService service;
  const fs::path data = service.data_dir();
  const fs::path outside = data.parent_path() / "outside";
  ASSERT_EQ(GetStatus(service.port(), "/"), 200) << "the service runs";
  fs::create_directories(outside);
  std::ofstream(outside / "secret") << "SECRET";
  std::ofstream(data / "race.txt") << "inside";
  fs::create_hard_link(outside / "secret", data / "hard.txt");
  std::ofstream(data / "theirs.txt") << "theirs";
  ASSERT_EQ(::chown((data / "theirs.txt").c_str(), 12345, 12345), 0)
      << "cannot give a file to another user: this test must run as root";
  {
    HttpClient client(service.port());
    EXPECT_EQ(client.Get("/data/hard.txt").result_int(), 404u);
    EXPECT_EQ(client.Get("/data/theirs.txt").result_int(), 404u);
  }

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (int round = 0; !stop; ++round) {
      const fs::path made = data / ("made-" + std::to_string(round % 3));
      std::error_code ignored;
      fs::remove(made, ignored);
      switch (round % 3) {
        case 0:
          std::ofstream(made) << "inside";
          break;
        case 1:
          fs::create_symlink(outside / "secret", made, ignored);
          break;
        case 2:
          ::mkfifo(made.c_str(), 0600);
          break;
      }
      fs::rename(made, data / "race.txt", ignored);
    }
  });
  // A bounded number of requests, each answered within the wait.
  int inside = 0;
  int leaked = 0;
  int unanswered = 0;
  HttpClient client(service.port());
  for (int i = 0; i < 1500 && unanswered == 0; ++i) {
    const auto response = client.Get("/data/race.txt");
    unanswered += response.result_int() == 0;
    inside += response.body() == "inside";
    leaked += response.body().find("SECRET") != std::string::npos;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(unanswered, 0) << "a request was never answered";
  EXPECT_EQ(leaked, 0) << "answers carried the outside file";
  EXPECT_GT(inside, 0) << "the file itself was never served";
  EXPECT_EQ(GetStatus(service.port(), "/"), 200) << "the network thread is held";
  service.Stop(SIGTERM);
}

// A NUL or another control character in a page path refuses it: cut at
// the NUL, the path would name another file.
TEST(ServiceFilesTest, PagePathsWithControlCharactersAreRefused) {
  RunningService service;
  Page page(service.port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  for (const std::string& path :
       {std::string("n\0.txt/../../../x", 17), std::string("a\nb.txt"), std::string("c\x7f")}) {
    const Json::Value answer = page.AnswerTo(
        page.Call("WriteFile", JsonObject({{"path", path}, {"buffer", "x"}, {"mode", "w"}})));
    // Refused as params that do not fit, or with the method's failure value.
    EXPECT_TRUE(answer["result"] == false || answer["error"]["code"] == -32602) << Compact(answer);
  }
  for (const auto& entry : fs::directory_iterator(service.data_dir()))
    ADD_FAILURE() << "written: " << entry.path();
}
#endif

TEST(ServiceFilesTest, TwoSessionsWithDefaultNamesKeepEachOthersFiles) {
  RunningService service;
  for (int session = 0; session < 2; ++session) {
    Page page(service.port());
    StartVideo(page);
    EXPECT_EQ(page.Result("CatchPicture", JsonObject({{"format", 0}, {"path", ""}})), true);
    EXPECT_EQ(
        page.Result("RecordVideo", JsonObject({{"path", ""}, {"format", 1}, {"enable", true}})),
        true);
    EXPECT_EQ(
        page.Result("RecordVideo", JsonObject({{"path", ""}, {"format", 1}, {"enable", false}})),
        true);
  }
  EXPECT_EQ(FilesIn(service.data_dir() / "pictures"), 2u);
  EXPECT_EQ(FilesIn(service.data_dir() / "recordings"), 2u);
}

// The temporary files of unfinished writes anywhere below `folder`.
std::size_t TemporariesIn(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    count += tools::IsTemporaryName(it->path().filename().string()) ? 1u : 0u;
  return count;
}

// Waits until `done` holds, within the usual bound.
template <typename Condition>
bool Eventually(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(ServiceFilesTest, WorkCutShortByThePageOrTheStopIsWrittenOut) {
  // A stop by SIGTERM, by SIGHUP as when the launcher's terminal closes, or
  // by the page's own call.
  enum class Cut { kPageGoesAway, kStop, kHangUp, kStopCall };
  for (Cut cut : {Cut::kPageGoesAway, Cut::kStop, Cut::kHangUp, Cut::kStopCall}) {
#ifdef _WIN32
    // No signal stops a windowless program.
    if (cut == Cut::kStop || cut == Cut::kHangUp) continue;
#endif
    SCOPED_TRACE(static_cast<int>(cut));
    RunningService service;
    const fs::path recording = service.data_dir() / "r.rec";
    const fs::path download = service.data_dir() / "downloads" / "d.rec";
    // The header and the test picture as the first frame.
    constexpr std::uintmax_t kFirstFrame = 4 + 54 + 352 * 288 * 3;
    {
      Page page(service.port());
      StartVideo(page);
      ASSERT_EQ(page.Result("RecordVideo",
                            JsonObject({{"path", "r.rec"}, {"format", 1}, {"enable", true}})),
                true);
      EXPECT_FALSE(fs::exists(recording)) << "a recording takes its name once complete";
      ASSERT_EQ(page.Result("DownloadByRecordFile", Download("d.rec")), 1);
      // The download takes 300 ms; the page never asks for its progress.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
#ifndef _WIN32
      if (cut == Cut::kStop) service.Stop(SIGTERM);
      if (cut == Cut::kHangUp) service.Stop(SIGHUP);
#endif
      if (cut == Cut::kStopCall) {
        EXPECT_EQ(page.Result("service.stop"), true);
        EXPECT_EQ(service.process().Wait(kWait), 0);
      }
    }
    const char* what = cut == Cut::kPageGoesAway ? "when the page went away" : "at the stop";
    EXPECT_TRUE(Eventually([&] {
      std::error_code error;
      return fs::file_size(recording, error) > kFirstFrame && !error;
    })) << what;
    EXPECT_TRUE(Eventually([&] { return Read(download) == "recording {\"file\": \"a\"}\n"; }))
        << what;
    EXPECT_TRUE(Eventually([&] { return TemporariesIn(service.data_dir()) == 0; }))
        << "a temporary file was left " << what;
  }
}

TEST(ServiceFilesTest, EachPageHasAQuotaOfBytesWritten) {
  RunningService service(Wharfgate::Testing::Environment{{"FERROWYN_PAGE_QUOTA_MIB", "1"}});
  const Json::Value picture = JsonObject({{"format", 0}, {"path", ""}});
  {
    Page page(service.port());
    StartVideo(page);
    // A picture is 304,182 bytes: three fit in 1 MiB, the fourth does not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.Result("CatchPicture", picture), true) << i;
    EXPECT_EQ(page.Result("CatchPicture", picture), false);
  }
  EXPECT_EQ(FilesIn(service.data_dir() / "pictures"), 3u);
  Page next(service.port());
  StartVideo(next);
  EXPECT_EQ(next.Result("CatchPicture", picture), true);
}

// Reconnecting resets a page's own quota, not the service's budget.
TEST(ServiceFilesTest, AllPagesTogetherHaveABudgetOfBytes) {
  RunningService service(Wharfgate::Testing::Environment{{"FERROWYN_WRITE_BUDGET_MIB", "1"}});
  const Json::Value picture = JsonObject({{"format", 0}, {"path", ""}});
  {
    Page page(service.port());
    StartVideo(page);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.Result("CatchPicture", picture), true) << i;
    EXPECT_EQ(page.Result("CatchPicture", picture), false);
  }
  Page next(service.port());
  StartVideo(next);
  EXPECT_EQ(next.Result("CatchPicture", picture), false);
  EXPECT_EQ(next.Result("RecordVideo", JsonObject({{"path", ""}, {"format", 1}, {"enable", true}})),
            false);
  EXPECT_EQ(FilesIn(service.data_dir() / "pictures"), 3u);
  EXPECT_EQ(FilesIn(service.data_dir() / "recordings"), 0u);
}

// Every file made counts, an empty one too; appending to a file there is
// makes none.
TEST(ServiceFilesTest, AllPagesTogetherHaveABudgetOfFiles) {
  RunningService service(Wharfgate::Testing::Environment{{"FERROWYN_WRITE_BUDGET_FILES", "3"}});
  const auto write = [](Page& page, const char* path, const char* mode) {
    return page.Result("WriteFile", JsonObject({{"path", path}, {"buffer", ""}, {"mode", mode}}));
  };
  {
    Page page(service.port());
    StartVideo(page);
    EXPECT_EQ(write(page, "e1", "w"), true);
    EXPECT_EQ(write(page, "e2", "a"), true);
    EXPECT_EQ(write(page, "e2", "a"), true) << "an append to a file there makes none";
    EXPECT_EQ(write(page, "e3", "w"), true);
  }
  Page next(service.port());
  StartVideo(next);
  EXPECT_EQ(write(next, "e4", "w"), false);
  EXPECT_EQ(write(next, "e5", "a"), false);
  EXPECT_EQ(next.Result("CatchPicture", JsonObject({{"format", 0}, {"path", ""}})), false);
  EXPECT_EQ(write(next, "e1", "a"), true);
  EXPECT_FALSE(fs::exists(service.data_dir() / "e4"));
  EXPECT_FALSE(fs::exists(service.data_dir() / "e5"));
}

// The service's temporary files are its own: a page that wrote such a name
// could take the name of another page's next file, or overwrite its
// unfinished one.
TEST(ServiceFilesTest, PagesMayNotNameTheServicesTemporaryFiles) {
  RunningService service;
  Page page(service.port());
  StartVideo(page);
  struct Call {
    const char* method;
    Json::Value params;
    Json::Value refused;
  };
  const Call calls[] = {
      {"WriteFile", JsonObject({{"path", ".ferrowyn-1-0.part"}, {"buffer", ""}, {"mode", "w"}}),
       false},
      {"WriteFile",
       JsonObject({{"path", "pictures/.ferrowyn-77-12.part"}, {"buffer", "x"}, {"mode", "a"}}),
       false},
      {"WriteFile",
       JsonObject({{"path", ".ferrowyn-5-5.part/notes.txt"}, {"buffer", "x"}, {"mode", "w"}}),
       false},
      {"CatchPicture", JsonObject({{"format", 0}, {"path", ".ferrowyn-2-3.part"}}), false},
      {"RecordVideo",
       JsonObject({{"path", "recordings/.ferrowyn-4-0.part"}, {"format", 1}, {"enable", true}}),
       false},
      {"DownloadByRecordFile", Download(".ferrowyn-9-9.part"), -6},
  };
  for (const Call& call : calls) {
    EXPECT_EQ(page.Result(call.method, call.params), call.refused)
        << call.method << " " << Compact(call.params);
  }
  EXPECT_EQ(TemporariesIn(service.data_dir()), 0u);
  EXPECT_FALSE(fs::exists(service.data_dir() / ".ferrowyn-5-5.part"));
  // Names that merely look alike are a page's to use.
  EXPECT_EQ(
      page.Result("WriteFile",
                  JsonObject({{"path", ".ferrowyn-x-1.part"}, {"buffer", "x"}, {"mode", "w"}})),
      true);
}

#ifndef _WIN32
TEST(ServiceFilesTest, AFifoInTheDataFolderHoldsNoPageUp) {
  RunningService service;
  Page page(service.port());
  StartVideo(page);
  Page other(service.port());
  StartVideo(other);
  const fs::path fifo = service.data_dir() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Call {
    const char* method;
    Json::Value params;
  };
  const Call calls[] = {
      {"WriteFile", JsonObject({{"path", "pipe"}, {"buffer", "x"}, {"mode", "w"}})},
      {"WriteFile", JsonObject({{"path", "pipe"}, {"buffer", "x"}, {"mode", "a"}})},
      {"CatchPicture", JsonObject({{"format", 0}, {"path", "pipe"}})},
      {"PostOneHttpRequest", JsonObject({{"url", "http://x/?s=1"},
                                         {"fileName", "pipe"},
                                         {"contentType", ""},
                                         {"sessionID", "1"},
                                         {"event", ""}})},
      {"RequestOneCGIInteraction",
       JsonObject({{"url", "http://x/?s=1"}, {"fileName", "pipe"}, {"event", ""}})},
  };
  for (const Call& call : calls) {
    const int id = page.Call(call.method, call.params);
    // The other page is answered meanwhile, and so is this one.
    EXPECT_EQ(other.Result("SetVideoWndNum", JsonObject({{"num", 4}})), true) << call.method;
    EXPECT_TRUE(page.AnswerTo(id).isMember("result")) << call.method;
    if (::testing::Test::HasFailure()) {
      // A call waits on the FIFO: let it go, so that the launcher can stop.
      const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      break;
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ServiceFilesTest, AKilledLauncherLeavesNoFileHalfWrittenAndTheNextStartSweeps) {
  TemporaryDirectory data;
  const Wharfgate::Testing::Environment environment = {{"FERROWYN_DATA_DIR", data.path().string()},
                                                       {"FERROWYN_DOWNLOAD_MS", "60000"}};
  const auto temporaries = [&data] {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data.path()))
      count += tools::IsTemporaryName(entry.path().filename().string()) ? 1u : 0u;
    return count;
  };
  {
    RunningService service(environment);
    Page page(service.port());
    StartVideo(page);
    ASSERT_EQ(page.Result("RecordVideo",
                          JsonObject({{"path", "r.rec"}, {"format", 1}, {"enable", true}})),
              true);
    ASSERT_EQ(page.Result("DownloadByRecordFile", Download("d.rec")), 1);
    service.process().Kill();
    service.process().Wait(kWait);
  }
  EXPECT_FALSE(fs::exists(data.path() / "r.rec"));
  EXPECT_FALSE(fs::exists(data.path() / "downloads" / "d.rec"));
  EXPECT_EQ(temporaries(), 2u);
  RunningService next(environment);
  EXPECT_EQ(GetStatus(next.port(), "/status"), 200);
  EXPECT_EQ(temporaries(), 0u);
}
#endif

}  // namespace
}  // namespace ferrowyn
