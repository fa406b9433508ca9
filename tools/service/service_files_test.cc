// The files a running launcher's device writes for its pages: a link
// planted in the data folder is never written through, default names never
// replace an earlier session's files, and what a page leaves in progress is
// finished when it goes away or the launcher stops.
#include <atomic>
#include <csignal>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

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
  ASSERT_EQ(page.Result("ConnectRealVideo", Page::Params({{"channel", 1}, {"stream", 0}})), true);
}

Json::Value Download(const std::string& name) {
  return Page::Params({{"fileInfo", R"({"file": "a"})"}, {"saveName", name}, {"format", "dav"}});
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
      {"WriteFile", Page::Params({{"path", "f/notes.txt"}, {"buffer", "x"}, {"mode", "w"}}),
       "f/notes.txt", false},
      {"CatchPicture", Page::Params({{"format", 0}, {"path", "f/snap.bmp"}}), "f/snap.bmp", false},
      {"SnapOnePicture", Page::Params({{"path", "f/snap"}, {"format", "jpg"}, {"flag", false}}),
       "f/snap.jpg", false},
      {"RecordVideo", Page::Params({{"path", "f/clip.rec"}, {"format", 1}, {"enable", true}}),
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
        page.Call("WriteFile", Page::Params({{"path", path}, {"buffer", "x"}, {"mode", "w"}})));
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
    EXPECT_EQ(page.Result("CatchPicture", Page::Params({{"format", 0}, {"path", ""}})), true);
    EXPECT_EQ(
        page.Result("RecordVideo", Page::Params({{"path", ""}, {"format", 1}, {"enable", true}})),
        true);
    EXPECT_EQ(
        page.Result("RecordVideo", Page::Params({{"path", ""}, {"format", 1}, {"enable", false}})),
        true);
  }
  EXPECT_EQ(FilesIn(service.data_dir() / "pictures"), 2u);
  EXPECT_EQ(FilesIn(service.data_dir() / "recordings"), 2u);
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
  enum class Cut { kPageGoesAway, kStop };
  for (Cut cut : {Cut::kPageGoesAway, Cut::kStop}) {
#ifdef _WIN32
    if (cut == Cut::kStop) continue;  // no signal stops a windowless program
#endif
    RunningService service;
    const fs::path recording = service.data_dir() / "r.rec";
    const fs::path download = service.data_dir() / "downloads" / "d.rec";
    std::uintmax_t header = 0;
    {
      Page page(service.port());
      StartVideo(page);
      ASSERT_EQ(page.Result("RecordVideo",
                            Page::Params({{"path", "r.rec"}, {"format", 1}, {"enable", true}})),
                true);
      header = fs::file_size(recording);
      ASSERT_EQ(page.Result("DownloadByRecordFile", Download("d.rec")), 1);
      // The download takes 300 ms; the page never asks for its progress.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (cut == Cut::kStop) service.Stop(SIGTERM);
    }
    const char* what = cut == Cut::kStop ? "at the stop" : "when the page went away";
    EXPECT_TRUE(Eventually([&] { return fs::file_size(recording) > header; })) << what;
    EXPECT_TRUE(Eventually([&] { return Read(download) == "recording {\"file\": \"a\"}\n"; }))
        << what;
  }
}

}  // namespace
}  // namespace ferrowyn
