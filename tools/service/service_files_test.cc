// The files a running launcher's device writes for its pages: a link
// planted in the data folder is never written through, default names never
// replace an earlier session's files, and what a page leaves in progress is
// finished when it goes away or the launcher stops.
#include <csignal>
#include <fstream>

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
