// Recording page sessions through the running service: two pages at once, a
// page that goes and comes back, a download, a recording, shapes, and the
// service stopped while calls are under way.  Each session leaves its pair
// of files in the recordings folder; the replay test
// (recorded_sessions_replay) runs each script through shimwell-host and
// compares its output with the expected file byte for byte.
#include <csignal>
#include <fstream>
#include <iterator>

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;
using Wharfgate::Testing::Environment;

constexpr char kSecret[] = "Wr0ng-S3cret!";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Json::Value Login(const char* password) {
  Json::Value params = LoginParams();
  params["password"] = password;
  return params;
}

TEST(ServiceRecordTest, EverySessionOfABusyRunIsRecordedWithoutItsPassword) {
  const fs::path records = fs::path(SHIMWELL_RECORDINGS_DIR) / "service";
  fs::remove_all(records);
  RunningService service(Environment{{"FERROWYN_RECORD", records.string()}});
  const Json::Value video = JsonObject({{"channel", 1}, {"stream", 0}});

  auto first = std::make_unique<Page>(service.port());
  auto second = std::make_unique<Page>(service.port());
  for (Page* page : {first.get(), second.get()}) {
    ASSERT_EQ(page->Open(), 101);
    page->OpenSession();
    page->Result("session.createView");
  }
  EXPECT_EQ(first->Result("LoginDeviceEx", Login(kSecret)), -1);
  EXPECT_EQ(first->Result("LoginDeviceEx", LoginParams()), 0);
  EXPECT_EQ(second->Result("LoginDeviceEx", LoginParams()), 0);
  EXPECT_EQ(first->Result("ConnectRealVideo", video), true);
  EXPECT_EQ(second->Result("ConnectRealVideo", video), true);
  first->Result("RecordVideo", JsonObject({{"path", ""}, {"format", "dav"}, {"enable", true}}));
  first->Result("SetVideoWndNum", JsonObject({{"num", 4}}));
  first->Result("host.selectView", JsonObject({{"view", 1}}));
  first->Result("ConnectRealVideo", video);
  EXPECT_EQ(
      first->Result(
          "DownloadByRecordFile",
          JsonObject({{"fileInfo", R"({"file": "a"})"}, {"saveName", "a.rec"}, {"format", "dav"}})),
      1);
  for (int i = 0; i < 3; ++i) {
    first->Result("GetPlaybackMsg", JsonObject({{"lcmd", 0}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  first->Result("EnableVideoAnalyseModule", JsonObject({{"flag", true}}));
  EXPECT_GT(first
                ->Result("CreateMainVideoAnalyseShape",
                         JsonObject({{"winID", 1},
                                     {"eventName", "Cross"},
                                     {"shapeType", "Rect"},
                                     {"makedName", "Rect"},
                                     {"data", R"({"Rect": [[10, 20], [300, 200]]})"},
                                     {"param", ""}}))
                .asInt(),
            0);
  first->Result("RegionClip", JsonObject({{"width", 704},
                                          {"height", 576},
                                          {"left", 1},
                                          {"top", 2},
                                          {"right", 30},
                                          {"buttom", 40}}));

  // The second page goes away mid-session and comes back as a new one.
  second->Call("ConnectRealVideo", video);
  second.reset();
  second = std::make_unique<Page>(service.port());
  ASSERT_EQ(second->Open(), 101);
  second->OpenSession();
  EXPECT_EQ(second->Result("LoginDeviceEx", LoginParams()), 0);

  // The service stops with calls of both pages under way.
  for (int i = 0; i < 5; ++i) {
    first->Call("ConnectRealVideo", video);
    second->Call("host.selectView", JsonObject({{"view", 0}}));
  }
  service.Stop(SIGTERM);

  int sessions = 0;
  for (const auto& entry : fs::directory_iterator(records)) {
    const std::string text = ReadFile(entry.path());
    EXPECT_EQ(text.find(kSecret), std::string::npos) << entry.path() << " holds the password";
    EXPECT_EQ(text.find(R"(\"password\":\"admin\")"), std::string::npos) << entry.path();
    if (entry.path().extension() == ".script") ++sessions;
  }
  EXPECT_EQ(sessions, 3) << "two pages and the one that came back";
}

}  // namespace
}  // namespace ferrowyn
