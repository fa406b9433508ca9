/*
 * Tests a device that takes JSON method calls as text through Handle, answers with a "result",
 * queues notices, and writes files under a data directory. DeviceTest gives each test a fresh
 * directory and a clock that moves only when a test adds to now_, so download progress follows the
 * test's own time steps. Call wraps a method and its params into one request and unwraps the
 * result, and most tests pair each call with TakeNotices or with checks of the files left behind.
 * DeviceFilesTest adds a folder beside the data directory for link checks. DeviceWorkerTest queues
 * the device's posted tasks for the test to run, and FullDisk runs checks in a forked child that
 * cannot write.
 */
#include "tools/device/device.h"
#include "tools/device/kept_cost.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include "testing/json_object.h"

namespace device {
namespace {

using tools::test::JsonObject;

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A recording's header and the test picture as its first frame.
constexpr std::uintmax_t kFirstFrameBytes = 4 + 54 + 352 * 288 * 3;

// Each test owns a directory named after the test, so tests never share files, and a Device built
// on it whose clock reads now_.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    dir_ =
        fs::temp_directory_path() /
        ("device-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Emptied before it is made, so files left by an earlier failed run of the same test cannot
    // change any result.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // canonical needs an existing path, so it comes after create_directories; dir_ then holds no
    // links or relative parts, and paths built from it match what the tests look for.
    dir_ = fs::canonical(dir_);
    DeviceOptions options;
    options.data_dir = dir_;
    // With now_ moved by hand, a download reads 50 after 500 ms and 100 from 1000 ms on.
    options.download_time = milliseconds(1000);
    // The lambda reads now_ at each call, so a test moves the device's time by adding to now_;
    // now_ and dir_ are set before the Device is made.
    options.clock = [this] { return now_; };
    device_ = std::make_unique<Device>(options);
  }
  ~DeviceTest() override {
    // The device first: it holds its downloads' files open, and Windows
    // removes no open file.
    device_.reset();
    // Removed only after the device is gone, as the comment above requires.
    fs::remove_all(dir_);
  }

  // The "result" of a request, or null for the empty reply.
  Json::Value Call(const std::string& method, const Json::Value& params = Json::Value()) {
    // Builds {"method": ..., "params": ...}; params is null when a method takes none.
    Json::Value request;
    request["method"] = method;
    request["params"] = params;
    const std::string reply =
        device_->Handle(Json::writeString(Json::StreamWriterBuilder(), request));
    // The device answers a request it refuses as malformed with an empty string; a null value then
    // reads as 0, false or "" to the callers' asInt, asBool and asString.
    if (reply.empty()) return Json::Value();
    Json::Value value;
    std::string errors;
    std::istringstream in(reply);
    // EXPECT and not ASSERT, since gtest's ASSERT only works in a function that returns void; the
    // reply is printed when it is not JSON.
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << reply;
    return value["result"];
  }
  // A login that is accepted returns a positive handle; the refusals return the named error codes
  // checked in LoginResultsAndHandles.
  void Login() {
    // This ASSERT only leaves Login, not the calling test, so tests that need the login go on
    // after a failure here.
    ASSERT_GT(Call("LoginDevice", JsonObject({{"ip", "10.0.0.2"},
                                              {"svrPort", 80},
                                              {"userName", kUser},
                                              {"password", kPassword}}))
                  .asInt(),
              0);
  }
  // Taking the notices empties the queue, so each call sees only what came after the previous
  // take; tests call TakeNotices alone to drop notices they do not check.
  std::vector<std::string> NoticeNames() {
    std::vector<std::string> names;
    for (const Notice& notice : device_->TakeNotices()) names.push_back(notice.name);
    return names;
  }

  fs::path dir_;
  // Starts at the clock's zero; only the steps the tests add to it matter.
  std::chrono::steady_clock::time_point now_{};
  std::unique_ptr<Device> device_;
};

// Tries one good login and four refused ones, each by one wrong field: password, user, empty ip,
// port 0.
TEST_F(DeviceTest, LoginResultsAndHandles) {
  struct Case {
    const char* ip;
    int port;
    const char* user;
    const char* password;
    int expected;  // 1 for "a new positive handle"
  };
  const Case cases[] = {
      {"10.0.0.2", 80, kUser, kPassword, 1},
      {"10.0.0.2", 80, kUser, "wrong", kWrongPassword},
      {"10.0.0.2", 80, "guest", kPassword, kUnknownUser},
      {"", 80, kUser, kPassword, kUnreachable},
      {"10.0.0.2", 0, kUser, kPassword, kUnreachable},
  };
  // Starts at 0 so the first good login must give a positive handle, and any later one a larger
  // handle.
  int last_handle = 0;
  for (const Case& c : cases) {
    const int result = Call("LoginDevice", JsonObject({{"ip", c.ip},
                                                       {"svrPort", c.port},
                                                       {"userName", c.user},
                                                       {"password", c.password},
                                                       {"specCap", 0}}))
                           .asInt();
    // An expected value of 1 marks a case that must succeed; it is compared by order, not by
    // value.
    if (c.expected == 1) {
      EXPECT_GT(result, last_handle);
      last_handle = result;
    } else {
      EXPECT_EQ(result, c.expected) << c.user << "/" << c.password;
    }
  }
  // The refused attempts did not end the earlier login.
  EXPECT_TRUE(device_->logged_in());
  // The first logout ends the login that is still open after the refusals; the second finds none
  // and returns false.
  EXPECT_TRUE(Call("LogoutDevice", 0).asBool());
  EXPECT_FALSE(Call("LogoutDevice", 0).asBool());
}

TEST_F(DeviceTest, LiveVideoNeedsALoginAndGivesPlayersPerView) {
  const Json::Value channel = JsonObject({{"channel", 1}, {"stream", 0}, {"protocol", 0}});
  // Before any login a connection is refused with -1.
  EXPECT_EQ(Call("ConnectRealVideo", channel).asInt(), -1);
  Login();
  const int first = Call("ConnectRealVideo", channel).asInt();
  EXPECT_GT(first, 0);
  // A connection queues exactly one player-state notice whose first argument is the new player's
  // handle.
  auto notices = device_->TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::kPlayerState);
  EXPECT_EQ(notices[0].args[0].asInt(), first);

  // Switching to four views queues one notice about the changed play regions, taken as its name.
  EXPECT_TRUE(Call("SwicthMultiWndNum", JsonObject({{"num", 4}})).asBool());
  EXPECT_EQ(NoticeNames(), std::vector<std::string>{"videoPlayWinRegionChangeSignal"});
  // View 2 becomes current, so the next player is kept under key 2 while the first stays under
  // view 0.
  device_->SelectView(2);
  device_->TakeNotices();
  const int second = Call("ConnectRealVideo", channel).asInt();
  // Players are kept per view: {0: first, 2: second}.
  EXPECT_EQ(device_->view().players, (std::map<int, int>{{0, first}, {2, second}}));

  // Both players started at time 0, so 75 s later GetPlayTime reads 0 h, 1 min, 15 s as
  // "00:01:15".
  now_ += std::chrono::seconds(75);
  EXPECT_EQ(Call("GetPlayTime").asString(), "00:01:15");
  // Fewer views drop the players of the views that went away.
  EXPECT_TRUE(Call("SwicthMultiWndNum", JsonObject({{"num", 1}})).asBool());
  EXPECT_EQ(device_->view().players, (std::map<int, int>{{0, first}}));
  // A view count of 0 is refused.
  EXPECT_FALSE(Call("SwicthMultiWndNum", JsonObject({{"num", 0}})).asBool());
}

TEST_F(DeviceTest, DownloadProgressGrowsWithTimeAndWritesTheFile) {
  // The file description is itself JSON text; "format" names the container of the saved file.
  const unsigned id = Call("DownloadByFile", JsonObject({{"fileInfo", R"({"file": "a"})"},
                                                         {"path", ""},
                                                         {"savedName", "a.rec"},
                                                         {"format", "dav"}}))
                          .asUInt();
  ASSERT_GT(id, 0u);
  const Json::Value query = JsonObject({{"requestID", id}});
  // Progress is time since the start over download_time: 0 ms of 1000 gives 0, and 500 ms gives
  // 50.
  EXPECT_EQ(Call("GetDownoadProgress", query).asInt(), 0);
  now_ += milliseconds(500);
  EXPECT_EQ(Call("GetDownoadProgress", query).asInt(), 50);
  // The file takes its name only once it is complete.
  EXPECT_FALSE(fs::exists(dir_ / "downloads" / "a.rec"));
  // At 1100 ms the progress stops at 100, not 110, and only then is the file under its own name.
  now_ += milliseconds(600);
  EXPECT_EQ(Call("GetDownoadProgress", query).asInt(), 100);
  EXPECT_TRUE(fs::exists(dir_ / "downloads" / "a.rec"));
  // Once at 100 the download can no longer be stopped.
  EXPECT_FALSE(Call("StopDownloadEx", query).asBool()) << "a finished download cannot be stopped";
  // An id the device never gave reads as -1.
  EXPECT_EQ(Call("GetDownoadProgress", JsonObject({{"requestID", 999}})).asInt(), -1);
}

TEST_F(DeviceTest, BadDownloadsFailOrAreRefused) {
  // A bad file description gets an id that fails at once.
  const unsigned bad =
      Call("DownloadByFile", JsonObject({{"fileInfo", "not a description"}, {"savedName", "b"}}))
          .asUInt();
  // A description that is not JSON still gets a nonzero id, so the page can match the error to its
  // request.
  EXPECT_GT(bad, 0u);
  // The failure arrives as one DownLoadError notice, and the id then reads -1 like an unknown one.
  EXPECT_EQ(NoticeNames(), std::vector<std::string>{"DownLoadError"});
  EXPECT_EQ(Call("GetDownoadProgress", JsonObject({{"requestID", bad}})).asInt(), -1);
  // A target outside the data directory is refused with 0 and never written.
  const Json::Value escapes[] = {
      JsonObject({{"fileInfo", "{}"}, {"path", "../.."}, {"saveName", "x.rec"}}),
      JsonObject({{"fileInfo", "{}"}, {"path", ""}, {"saveName", "../x.rec"}}),
  };
  // Both escapes are refused with 0: a folder that climbs out of the data directory, and a name
  // that does.
  for (const Json::Value& params : escapes)
    EXPECT_EQ(Call("DownloadByFileEx", params).asUInt(), 0u);
  // A stopped download is gone.
  const unsigned running =
      Call("DownloadByTime",
           JsonObject({{"startTime", "2024-01-01 10:00:00"}, {"endTime", "2024-01-01 11:00:00"}}))
          .asUInt();
  // A running download can be stopped, and after that its id reads -1.
  EXPECT_TRUE(Call("StopDownloadEx", JsonObject({{"requestID", running}})).asBool());
  EXPECT_EQ(Call("GetDownoadProgress", JsonObject({{"requestID", running}})).asInt(), -1);
}

TEST_F(DeviceTest, PicturesAndFilesStayInsideTheDataDirectory) {
  EXPECT_TRUE(Call("CrabOnePictureByName",
                   JsonObject({{"format", 1}, {"path", "snaps/a.jpg"}, {"open", true}}))
                  .asBool());
  // A path from the page is taken below the data directory; "open" asks for the picture to be
  // opened as well.
  EXPECT_GT(fs::file_size(dir_ / "snaps" / "a.jpg"), 0u);
  EXPECT_EQ(NoticeNames(), std::vector<std::string>{"CatchOnePicture"});
  // With an empty path the picture takes a default name in "pictures", counted from 1.
  EXPECT_TRUE(Call("CrabOnePicture", JsonObject({{"format", 0}, {"path", ""}})).asBool());
  EXPECT_TRUE(fs::exists(dir_ / "pictures" / "picture-1.bmp"));
  const auto caught = device_->TakeNotices();
  ASSERT_EQ(caught.size(), 1u);
  // The notice's second argument names the file from the data directory, never as an absolute
  // path.
  EXPECT_EQ(caught[0].args[1].asString(), "pictures/picture-1.bmp") << "named from the data folder";

  // Each pair is a method and its params; each tries a path outside the data directory or an empty
  // name.
  const Json::Value refused[][2] = {
      {"CrabOnePicture", JsonObject({{"path", "../evil.jpg"}})},
      {"WriteFile", JsonObject({{"fileName", "/tmp/evil.txt"}, {"data", "x"}})},
      {"WriteFile", JsonObject({{"fileName", ""}, {"data", "x"}})},
      {"SetStoragePath", JsonObject({{"type", 0}, {"path", "../../x"}})},
      {"ExportConfigFile", JsonObject({{"sessionID", "1"}, {"fileName", "..\\evil.json"}})},
      {"ImportConfigFile", JsonObject({{"sessionID", "1"}, {"fileName", "../x.json"}})},
  };
  // Each refused call returns false, writes nothing beside the data directory and queues no
  // notice.
  for (const auto& [method, params] : refused)
    EXPECT_FALSE(Call(method.asString(), params).asBool()) << method;
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "evil.jpg"));
  EXPECT_TRUE(device_->TakeNotices().empty());

  // Mode "w" writes the file afresh and mode "a" appends to it, so "ab" then "cd" reads back as
  // "abcd".
  EXPECT_TRUE(
      Call("WriteFile", JsonObject({{"fileName", "notes.txt"}, {"data", "ab"}, {"mode", "w"}}))
          .asBool());
  EXPECT_TRUE(
      Call("WriteFile", JsonObject({{"fileName", "notes.txt"}, {"data", "cd"}, {"mode", "a"}}))
          .asBool());
  std::ifstream notes(dir_ / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "abcd");
}

TEST_F(DeviceTest, ExportedConfigurationImportsAgain) {
  // Sets a value so the exported configuration holds a setting and is not empty.
  Call("AdjustImageParams", JsonObject({{"brightness", 40}}));
  EXPECT_TRUE(
      Call("ExportConfigFile", JsonObject({{"sessionID", "7"}, {"fileName", "config.json"}}))
          .asBool());
  EXPECT_TRUE(
      Call("ImportConfigFile", JsonObject({{"sessionID", "7"}, {"fileName", "config.json"}}))
          .asBool());
  // Importing a missing file still returns true: the call is taken on and its outcome comes as a
  // notice.
  EXPECT_TRUE(
      Call("ImportConfigFile", JsonObject({{"sessionID", "7"}, {"fileName", "missing.json"}}))
          .asBool());
  // Three notices, one per call: the export's, then the two imports', each with its own "success".
  const auto notices = device_->TakeNotices();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].name, "ConfigFileExported");
  EXPECT_TRUE(notices[0].args["success"].asBool());
  EXPECT_TRUE(notices[1].args["success"].asBool());
  EXPECT_FALSE(notices[2].args["success"].asBool());
}

TEST_F(DeviceTest, DialogsAnswerWithTheirEvents) {
  // a.txt does not match the filter *.json, so the only file the open dialog can answer with is
  // b.json.
  Call("WriteFile", JsonObject({{"fileName", "b.json"}, {"data", "{}"}}));
  Call("WriteFile", JsonObject({{"fileName", "a.txt"}, {"data", ""}}));
  EXPECT_TRUE(Call("SelectOpenFile", JsonObject({{"filter", "Config (*.json)|*.json"}})).asBool());
  // The save dialog answers with the default name, given from the data folder.
  EXPECT_TRUE(
      Call("SelectSaveFile", JsonObject({{"filter", ""}, {"defaultName", "out.json"}})).asBool());
  EXPECT_TRUE(Call("SelectDirectory").asBool());
  const auto notices = device_->TakeNotices();
  ASSERT_EQ(notices.size(), 3u);
  // Paths from the data folder: the page never learns where it lies.
  EXPECT_EQ(notices[0].args["FileName"].asString(), "b.json");
  EXPECT_EQ(notices[1].args["FileName"].asString(), "out.json");
  EXPECT_EQ(notices[2].name, "SelectedDirectory");
  // The directory dialog answers with ".", the data folder itself.
  EXPECT_EQ(notices[2].args["PathName"].asString(), ".");
}

TEST_F(DeviceTest, DisplayModesReportOnlyAChangeOfMode) {
  struct Step {
    const char* method;
    const char* mode;
    std::vector<std::string> notices;
  };
  // Only a change of picture mode queues ModeChangedSignal: Original while original, or Quad while
  // corrected, queues nothing.
  const Step steps[] = {
      {"SetFeShowMode", "Original", {}},  // the picture starts original
      {"SetFeShowMode", "Panorama", {"ModeChangedSignal"}},
      {"SetShowMultiScreenMode", "Quad", {}},  // still a corrected picture
      {"SetFeShowMode", "Original", {"ModeChangedSignal"}},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(Call(step.method, JsonObject({{"mode", step.mode}})).asBool());
    // Notices are taken after each step, so each step's list holds only what that step queued.
    EXPECT_EQ(NoticeNames(), step.notices) << step.method << " " << step.mode;
  }
  device_->ChangeMode(0);  // the person at the host always gets the signal
  EXPECT_EQ(NoticeNames(), std::vector<std::string>{"ModeChangedSignal"});
}

TEST_F(DeviceTest, AnalysisShapesReadBackWhatWasStored) {
  // A container id is a non-empty string; shapes are made inside it.
  const std::string container = Call("CreateVideoAnalyseContainer").asString();
  ASSERT_FALSE(container.empty());
  const std::string main =
      Call("CreateMainVideoAnalyseShape", JsonObject({{"containerID", container},
                                                      {"eventName", "Count"},
                                                      {"shapeType", "PixelRectangle"},
                                                      {"markedName", "pc"},
                                                      {"data", R"({"PixelRectangle": [300, 200]})"},
                                                      {"param", ""}}))
          .asString();
  // Main and sub-shapes share one count: the first shape is "1" and its sub-shape "2".
  EXPECT_EQ(main, "1");
  const std::string sub =
      Call("AddSubVideoAnalyseShape", JsonObject({{"containerID", container},
                                                  {"mainShapeID", main},
                                                  {"markedName", "Rectangle"},
                                                  {"data", R"({"Rectangle": [30, 60]})"}}))
          .asString();
  EXPECT_EQ(sub, "2");
  // The main shape's configuration comes back as JSON text holding its own data and its
  // sub-shape's, checked by one value from each.
  Json::Value config;
  std::istringstream in(Call("GetVideoAnalyseShapeConfigData",
                             JsonObject({{"containerID", container}, {"shapeID", main}}))
                            .asString());
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &config, nullptr));
  EXPECT_EQ(config["PixelRectangle"][1][0].asInt(), 300);
  EXPECT_EQ(config["Rectangle"][1].asInt(), 60);

  EXPECT_TRUE(Call("ShowVideoAnalyseShape",
                   JsonObject({{"containerID", container}, {"shapeID", sub}, {"flag", true}}))
                  .asBool());
  // An unknown container makes the call fail even for a shape that exists.
  EXPECT_FALSE(
      Call("ShowVideoAnalyseShape", JsonObject({{"containerID", "nope"}, {"shapeID", sub}}))
          .asBool());
  EXPECT_TRUE(
      Call("DeleteVideoAnalyseShape", JsonObject({{"containerID", container}, {"shapeID", main}}))
          .asBool());
  EXPECT_FALSE(
      Call("ShowVideoAnalyseShape", JsonObject({{"containerID", container}, {"shapeID", sub}}))
          .asBool())
      << "deleting a main shape deletes its sub-shapes";
  // Exactly two VideoAnalyzeConfig notices come from these calls.
  EXPECT_EQ(NoticeNames(), (std::vector<std::string>{"VideoAnalyzeConfig", "VideoAnalyzeConfig"}));
}

TEST_F(DeviceTest, AnalysisDisplayShowsEachShapeOnItsViewWithItsState) {
  // Before any container is enabled the display reads as disabled.
  EXPECT_EQ(device_->AnalysisDisplay()["enabled"], false);
  const std::string container = Call("CreateVideoAnalyseContainer").asString();
  EXPECT_TRUE(
      Call("EnableVideoAnalyseContainer", JsonObject({{"containerID", container}, {"flag", true}}))
          .asBool());
  ASSERT_TRUE(Call("SwicthMultiWndNum", JsonObject({{"num", 4}})).asBool());
  // The shape made next is drawn on view 2, the view current when it is made.
  device_->SelectView(2);
  const std::string main = Call("CreateMainVideoAnalyseShape",
                                JsonObject({{"containerID", container},
                                            {"shapeType", "Rect"},
                                            {"markedName", "Rect"},
                                            {"data", R"({"Rectangle": [[10, 20], [110, 220]]})"}}))
                               .asString();
  // View 0 is current when the sub-shape is made, yet it is drawn on its main shape's view.
  device_->SelectView(0);
  const std::string sub = Call("AddSubVideoAnalyseShape", JsonObject({{"containerID", container},
                                                                      {"mainShapeID", main},
                                                                      {"markedName", "Rectangle"},
                                                                      {"data", "{}"}}))
                              .asString();
  // Hides the main shape, selects it and sets its colour, so its entry shows each state.
  Call("ShowVideoAnalyseShape",
       JsonObject({{"containerID", container}, {"shapeID", main}, {"flag", false}}));
  Call("SelectVideoAnalyseShape",
       JsonObject({{"containerID", container}, {"shapeID", main}, {"flag", true}}));
  Call("SetVideoAnalyseShapeColor", JsonObject({{"containerID", container},
                                                {"shapeID", main},
                                                {"red", 255},
                                                {"green", 0},
                                                {"blue", 9},
                                                {"sel", false}}));

  const Json::Value display = device_->AnalysisDisplay();
  EXPECT_EQ(display["enabled"], true);
  const Json::Value& shape = display["shapes"][main];
  // Each shape in the display carries its view, type, data, shown and selected states, and its
  // colour as [red, green, blue].
  EXPECT_EQ(shape["view"], 2) << "drawn on the view that was current";
  EXPECT_EQ(shape["shapeType"], "Rect");
  EXPECT_EQ(shape["data"]["Rectangle"][1][1], 220);
  EXPECT_EQ(shape["shown"], false);
  EXPECT_EQ(shape["selected"], true);
  Json::Value colour(Json::arrayValue);
  for (int part : {255, 0, 9}) colour.append(part);
  EXPECT_EQ(shape["color"], colour);
  // The sub-shape's own states stay at their starting values: shown, and no colour.
  EXPECT_EQ(display["shapes"][sub]["view"], 2) << "a sub-shape goes with its main shape";
  EXPECT_EQ(display["shapes"][sub]["shown"], true);
  EXPECT_TRUE(display["shapes"][sub]["color"].isNull());
  Call("DeleteVideoAnalyseShape", JsonObject({{"containerID", container}, {"shapeID", main}}));
  // Deleting the main shape removes it and its sub-shape from the display, leaving no shapes.
  EXPECT_TRUE(device_->AnalysisDisplay()["shapes"].empty());
}

// What a session keeps is bounded: past a bound a request gets its method's
// failure value, and what was kept before still works.
TEST_F(DeviceTest, StoresRefuseBeyondTheirBounds) {
  const std::string big(kMaxKeptRequestBytes, 'x');
  // The file value alone fills kMaxDescriptionBytes, and the JSON around it adds 12 bytes more, so
  // the description is beyond its bound.
  const std::string big_description =
      R"({"file": ")" + std::string(kMaxDescriptionBytes, 'x') + "\"}";
  EXPECT_EQ(Call("DownloadByFile", JsonObject({{"fileInfo", big_description}})).asUInt(), 0u)
      << "a description beyond its bound";
  // A setting whose value fills kMaxKeptRequestBytes is refused with false.
  EXPECT_FALSE(Call("ShowToolbar", JsonObject({{"flag", big}})).asBool())
      << "a setting beyond its bound";

  // Downloads: when every kept one is in progress the next is refused; a
  // finished one makes room.
  const Json::Value download = JsonObject({{"fileInfo", R"({"file": "a"})"}});
  // Each download stays in progress, as the clock does not move, so all kMaxDownloads kept ones
  // are running.
  unsigned first = 0;
  for (std::size_t i = 0; i < kMaxDownloads; ++i) {
    const unsigned id = Call("DownloadByFile", download).asUInt();
    ASSERT_GT(id, 0u);
    if (i == 0) first = id;
  }
  // With every kept download running the next is refused with 0.
  EXPECT_EQ(Call("DownloadByFile", download).asUInt(), 0u);
  // After 1000 ms every kept download reads 100, and a new one is accepted again.
  now_ += milliseconds(1000);
  EXPECT_EQ(Call("GetDownoadProgress", JsonObject({{"requestID", first}})).asInt(), 100);
  EXPECT_GT(Call("DownloadByFile", download).asUInt(), 0u);
  // The first download is the one that left to make room, and its id then reads -1.
  EXPECT_EQ(Call("GetDownoadProgress", JsonObject({{"requestID", first}})).asInt(), -1)
      << "the finished download made room";

  // Containers and shapes.
  std::string container;
  for (std::size_t i = 0; i < kMaxContainers; ++i) {
    container = Call("CreateVideoAnalyseContainer").asString();
    ASSERT_FALSE(container.empty());
  }
  // A container beyond kMaxContainers is refused with the empty string.
  EXPECT_EQ(Call("CreateVideoAnalyseContainer").asString(), "");
  const Json::Value shape =
      JsonObject({{"containerID", container}, {"data", R"({"Rect": [1, 2]})"}});
  // A shape whose data holds a string of kMaxKeptRequestBytes is refused with "0".
  Json::Value big_shape = shape;
  big_shape["data"] = R"({"Rect": ")" + big + "\"}";
  EXPECT_EQ(Call("CreateMainVideoAnalyseShape", big_shape).asString(), "0");
  std::string main;
  // Fills the container with kMaxShapes shapes; main keeps the id of the last.
  for (std::size_t i = 0; i < kMaxShapes; ++i) {
    main = Call("CreateMainVideoAnalyseShape", shape).asString();
    ASSERT_NE(main, "0");
  }
  EXPECT_EQ(Call("CreateMainVideoAnalyseShape", shape).asString(), "0");
  // A sub-shape counts against the same bound, so it is refused with "0" too.
  EXPECT_EQ(Call("AddSubVideoAnalyseShape",
                 JsonObject({{"containerID", container}, {"mainShapeID", main}, {"data", "{}"}}))
                .asString(),
            "0");
  // A colour part beyond its bound is refused even on a shape that exists.
  EXPECT_FALSE(Call("SetVideoAnalyseShapeColor",
                    JsonObject({{"containerID", container}, {"shapeID", main}, {"red", big}}))
                   .asBool());
  EXPECT_TRUE(
      Call("DeleteVideoAnalyseShape", JsonObject({{"containerID", container}, {"shapeID", main}}))
          .asBool());
  // Deleting the last main shape makes room for one new shape.
  EXPECT_NE(Call("CreateMainVideoAnalyseShape", shape).asString(), "0")
      << "a deleted shape made room";

  // Storage paths by type, shown from the data folder.
  EXPECT_EQ(Call("GetStoragePath", JsonObject({{"type", 1}})).asString(), "recordings");
  // Sets every type from 0 to kMaxStoragePaths - 1, so the kept types are full.
  for (std::size_t type = 0; type < kMaxStoragePaths; ++type) {
    ASSERT_TRUE(
        Call("SetStoragePath", JsonObject({{"type", static_cast<int>(type)}, {"path", "p"}}))
            .asBool());
  }
  // A new type while the kept types are full is refused; a kept type can still be set again.
  EXPECT_FALSE(Call("SetStoragePath", JsonObject({{"type", 999}, {"path", "p"}})).asBool());
  EXPECT_TRUE(Call("SetStoragePath", JsonObject({{"type", 0}, {"path", "q/r"}})).asBool())
      << "a kept type can change";
  EXPECT_EQ(Call("GetStoragePath", JsonObject({{"type", 0}})).asString(), "q/r");
}

// A kept value is bounded by what it costs once parsed, not only by its
// text: a text of a few KiB that parses into many tiny values or deep
// nesting gets the method's failure value and changes nothing.
TEST_F(DeviceTest, KeptValuesAreBoundedByTheirParsedCost) {
  // One container and one shape for the cases below to add to and change.
  const std::string container = Call("CreateVideoAnalyseContainer").asString();
  const std::string shape =
      Call("CreateMainVideoAnalyseShape",
           JsonObject({{"containerID", container}, {"data", R"({"R": [1]})"}}))
          .asString();
  ASSERT_NE(shape, "0");
  // Builds an array of kMaxKeptValues zeros: each pass adds "0," and the last comma becomes "]",
  // so with 3 the text is "[0,0,0]".
  std::string many = "[";
  for (std::size_t i = 0; i < kMaxKeptValues; ++i) many += "0,";
  many.back() = ']';
  // kMaxKeptDepth arrays nested in each other, for example "[[]]" for a depth of 2.
  const std::string deep = std::string(kMaxKeptDepth, '[') + std::string(kMaxKeptDepth, ']');
  // An array of 900 zeros stays within the bounds, so its shape must be accepted.
  Json::Value within(Json::arrayValue);
  for (int i = 0; i < 900; ++i) within.append(0);
  // The data within the bounds is kept, so that the bound is not the fault.
  EXPECT_NE(
      Call("CreateMainVideoAnalyseShape",
           JsonObject({{"containerID", container},
                       {"data", R"({"R": )" +
                                    Json::writeString(Json::StreamWriterBuilder(), within) + "}"}}))
          .asString(),
      "0");

  // The display and an empty notice queue are taken before the refused calls, to show that they
  // change neither.
  const Json::Value display = device_->AnalysisDisplay();
  device_->TakeNotices();
  for (const std::string& big : {many, deep}) {
    // The two texts are told apart by their length.
    SCOPED_TRACE(big.size() > 100 ? "many values" : "deep nesting");
    Json::Value parsed;
    std::istringstream in(big);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &parsed, nullptr));
    // Each case gives the method's failure value: "0" for the calls that make shapes, false for
    // those that set something.
    struct Case {
      const char* what;
      const char* method;
      Json::Value params;
      Json::Value failure;
    } const cases[] = {
        {"shape data", "CreateMainVideoAnalyseShape",
         JsonObject({{"containerID", container}, {"data", R"({"R": )" + big + "}"}}), "0"},
        {"a member of a shape's params", "CreateMainVideoAnalyseShape",
         JsonObject({{"containerID", container}, {"data", "{}"}, {"param", parsed}}), "0"},
        {"sub-shape data", "AddSubVideoAnalyseShape",
         JsonObject({{"containerID", container},
                     {"mainShapeID", shape},
                     {"data", R"({"R": )" + big + "}"}}),
         "0"},
        {"shape attribute", "SetVideoAnalyseShapeColor",
         JsonObject({{"containerID", container}, {"shapeID", shape}, {"red", parsed}}), false},
        {"container attribute", "EnableVideoAnalyseContainer",
         JsonObject({{"containerID", container}, {"flag", true}, {"extra", parsed}}), false},
        {"setting", "ShowToolbar", JsonObject({{"flag", parsed}}), false},
    };
    // The params' text stays below an eighth of kMaxKeptRequestBytes, so only the parsed cost can
    // cause the refusal.
    for (const Case& c : cases) {
      ASSERT_LT(Json::writeString(Json::StreamWriterBuilder(), c.params).size(),
                kMaxKeptRequestBytes / 8)
          << c.what;
      EXPECT_EQ(Call(c.method, c.params), c.failure) << c.what;
    }
    // The refused calls left the display and the notice queue as they were.
    EXPECT_EQ(device_->AnalysisDisplay(), display) << "nothing changed";
    EXPECT_TRUE(device_->TakeNotices().empty());

    // A settings file with such a setting imports nothing.
    std::ofstream(dir_ / "big.json") << R"({"ShowToolbar": {"flag": )" << big << "}}";
    // The import call is taken on, and its single notice reports the failure.
    ASSERT_TRUE(Call("ImportConfigFile", JsonObject({{"fileName", "big.json"}})).asBool());
    const std::vector<Notice> imported = device_->TakeNotices();
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_FALSE(imported[0].args["success"].asBool());
  }
}

// The device names what moved of its analysis display, so that a page is
// sent only that: made, changed and removed shapes, and "enabled".
TEST_F(DeviceTest, AnalysisChangesNameWhatMoved) {
  const std::string container = Call("CreateVideoAnalyseContainer").asString();
  const Json::Value data = JsonObject({{"containerID", container}, {"data", "{}"}});
  const std::string main = Call("CreateMainVideoAnalyseShape", data).asString();
  Json::Value sub_params = data;
  sub_params["mainShapeID"] = main;
  const std::string sub = Call("AddSubVideoAnalyseShape", sub_params).asString();
  const std::string other = Call("CreateMainVideoAnalyseShape", data).asString();
  // The ids arrive as strings; the changes name them as ints.
  const int m = std::stoi(main), s = std::stoi(sub), o = std::stoi(other);
  using Shapes = std::set<int>;
  // Making three shapes names all three once; a second take finds nothing.
  EXPECT_EQ(device_->TakeAnalysisChanges().shapes, (Shapes{m, s, o}));
  EXPECT_TRUE(device_->TakeAnalysisChanges().empty()) << "taken once";

  const Json::Value colour = JsonObject(
      {{"containerID", container}, {"shapeID", sub}, {"red", 9}, {"green", 0}, {"blue", 0}});
  // Setting a colour names only the shape it was set on.
  Call("SetVideoAnalyseShapeColor", colour);
  EXPECT_EQ(device_->TakeAnalysisChanges().shapes, (Shapes{s}));
  // The same colour again is no change, so nothing is named.
  Call("SetVideoAnalyseShapeColor", colour);
  EXPECT_TRUE(device_->TakeAnalysisChanges().empty()) << "the same colour again moves nothing";

  // Enabling the container sets "enabled" and names no shape.
  Call("EnableVideoAnalyseContainer", JsonObject({{"containerID", container}, {"flag", true}}));
  const Device::AnalysisChanges enabled = device_->TakeAnalysisChanges();
  EXPECT_TRUE(enabled.enabled);
  EXPECT_TRUE(enabled.shapes.empty());

  // Deleting a main shape names it and its sub-shape.
  Call("DeleteVideoAnalyseShape", JsonObject({{"containerID", container}, {"shapeID", main}}));
  EXPECT_EQ(device_->TakeAnalysisChanges().shapes, (Shapes{m, s})) << "with its sub-shape";
  // Deleting all shapes names only those left, here just other.
  Call("DeleteAllVideoAnalyseShape", JsonObject({{"containerID", container}}));
  EXPECT_EQ(device_->TakeAnalysisChanges().shapes, (Shapes{o}));
  // A removed shape has no display, read as null.
  EXPECT_TRUE(device_->AnalysisShapeDisplay(o).isNull());
}

TEST_F(DeviceTest, MalformedRequestsGetTheEmptyReply) {
  // Empty text, text that is not JSON, an array, a method that is not a string, and an unknown
  // method each get the empty reply.
  for (const char* request :
       {"", "not json", "[1]", R"({"method": 5})", R"({"method": "NoSuchMethod"})"}) {
    EXPECT_EQ(device_->Handle(request), "") << request;
  }
  // Params of the wrong type read as neutral values instead of throwing.
  EXPECT_EQ(device_->Handle(R"({"method": "LoginDevice", "params": [1, 2]})"), R"({"result":-3})");
  EXPECT_EQ(device_->Handle(R"({"method": "SetVolume", "params": {"volume": "loud"}})"),
            R"({"result":true})");
}

// Files of the data directory, and a folder beside it that a planted link
// may lead to.
class DeviceFilesTest : public DeviceTest {
 protected:
  // The outside folder's name is the data directory's name with "-outside" added, so it lies
  // beside it.
  DeviceFilesTest() : outside_(dir_.string() + "-outside") {
    fs::remove_all(outside_);
    fs::create_directories(outside_);
    // "secret" holds a known text; finding it unchanged shows no write went through a link to it.
    std::ofstream(outside_ / "secret") << "secret";
  }
  ~DeviceFilesTest() override { fs::remove_all(outside_); }
  // Reads a whole file in binary mode, for exact byte comparisons.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Video needs a login; recordings and pictures in these tests follow a connection.
  void StartVideo() {
    Login();
    ASSERT_GT(Call("ConnectRealVideo", JsonObject({{"channel", 1}})).asInt(), 0);
  }
  unsigned Download(const std::string& name) {
    return Call("DownloadByFile",
                JsonObject({{"fileInfo", R"({"file": "a"})"}, {"savedName", name}}))
        .asUInt();
  }
  // Progress of a download by its id, with -1 for an id that is failed, stopped or unknown.
  int Progress(unsigned id) {
    return Call("GetDownoadProgress", JsonObject({{"requestID", id}})).asInt();
  }
  // Replaces `path` with a link to `target`.
  static void Swap(const fs::path& path, const fs::path& target) {
    // Errors are ignored, so where links cannot be made the path is only removed.
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::create_symlink(target, path, ignored);
  }
  fs::path outside_;
};

TEST_F(DeviceFilesTest, LinksPlantedWhileADownloadOrARecordingRunsAreNotFollowed) {
  // The recording and the download are both running, and neither file has its final name yet.
  StartVideo();
  ASSERT_TRUE(
      Call("ControlRecordingVideo", JsonObject({{"path", "r.rec"}, {"enable", true}})).asBool());
  const unsigned download = Download("d.rec");
  ASSERT_GT(download, 0u);
  fs::create_directories(dir_ / "downloads");
  // A link to the outside file is placed under the recording's name, and a dangling link under the
  // download's.
  Swap(dir_ / "r.rec", outside_ / "secret");
  Swap(dir_ / "downloads" / "d.rec", outside_ / "planted");  // dangling
  // 1500 ms is beyond download_time, so the download finishes.
  now_ += milliseconds(1500);
  EXPECT_TRUE(Call("ControlRecordingVideo", JsonObject({{"enable", false}})).asBool());
  EXPECT_EQ(Progress(download), 100);
  // Finishing the recording and the download changed nothing outside: the secret is intact and no
  // planted file was made.
  EXPECT_EQ(Read(outside_ / "secret"), "secret");
  EXPECT_FALSE(fs::exists(outside_ / "planted"));
}

TEST_F(DeviceFilesTest, DefaultNamesNeverReplaceAnEarlierSessionsFiles) {
  // A first session makes one file of each kind under its default name.
  StartVideo();
  ASSERT_TRUE(Call("CrabOnePicture", JsonObject({{"path", ""}})).asBool());
  ASSERT_TRUE(Call("ControlRecordingVideo", JsonObject({{"path", ""}, {"enable", true}})).asBool());
  ASSERT_TRUE(Call("ControlRecordingVideo", JsonObject({{"enable", false}})).asBool());
  // Within this session pictures and recordings share one count, so the recording is number 2,
  // while downloads count apart from 1.
  ASSERT_GT(Download(""), 0u);
  // 1000 ms makes the download reach 100.
  now_ += milliseconds(1000);
  const fs::path earlier[] = {dir_ / "pictures" / "picture-1.bmp",
                              dir_ / "recordings" / "recording-2.rec",
                              dir_ / "downloads" / "download-1.rec"};
  // The first device is destroyed, which writes the finished download.
  device_.reset();  // the session ends; the download reached 100 and is written
  // The three files now hold a known text, so any later replacement shows.
  for (const fs::path& file : earlier) std::ofstream(file) << "earlier";
  // A dangling link under the next name is passed over, not followed.
  std::error_code no_links;
  // no_links records whether the link could be made; the expected names below depend on it.
  fs::create_symlink(outside_ / "planted", dir_ / "pictures" / "picture-2.bmp", no_links);

  // A second session on the same folder, with no download time set.
  DeviceOptions options;
  options.data_dir = dir_;
  options.clock = [this] { return now_; };
  device_ = std::make_unique<Device>(options);
  StartVideo();
  EXPECT_TRUE(Call("CrabOnePicture", JsonObject({{"path", ""}})).asBool());
  EXPECT_TRUE(Call("ControlRecordingVideo", JsonObject({{"path", ""}, {"enable", true}})).asBool());
  EXPECT_GT(Download(""), 0u);
  device_.reset();
  // None of the first session's files was replaced by the second session's default names.
  for (const fs::path& file : earlier) EXPECT_EQ(Read(file), "earlier") << file;
  EXPECT_FALSE(fs::exists(outside_ / "planted"));
  // With the link, picture-2 is taken, so the picture is number 3; without it, number 2.
  EXPECT_GT(fs::file_size(dir_ / "pictures" / (no_links ? "picture-2.bmp" : "picture-3.bmp")), 0u);
  // Pictures and recordings count together: the link took one number.
  EXPECT_TRUE(fs::exists(dir_ / "recordings" / (no_links ? "recording-3.rec" : "recording-4.rec")));
  // A page naming an existing file still replaces it.
  device_ = std::make_unique<Device>(options);
  // WriteFile on a name the page gives replaces an existing file.
  EXPECT_TRUE(Call("WriteFile", JsonObject({{"fileName", "pictures/picture-1.bmp"}, {"data", "x"}}))
                  .asBool());
  EXPECT_EQ(Read(dir_ / "pictures" / "picture-1.bmp"), "x");
}

TEST_F(DeviceFilesTest, ADeviceThatGoesAwayFinishesWhatIsInProgress) {
  StartVideo();
  ASSERT_TRUE(
      Call("ControlRecordingVideo", JsonObject({{"path", "r.rec"}, {"enable", true}})).asBool());
  // The recording has no file under its name while it runs.
  EXPECT_FALSE(fs::exists(dir_ / "r.rec")) << "a recording takes its name once complete";
  const unsigned done = Download("done.rec");
  // done starts at 0 ms and running at 600 ms; at 1100 ms done has had 1100 ms and running only
  // 500.
  now_ += milliseconds(600);
  const unsigned running = Download("running.rec");
  ASSERT_GT(done, 0u);
  ASSERT_GT(running, 0u);
  now_ += milliseconds(500);
  // Destroying the device finishes its work: the recording and the download that reached its time
  // are written; the other is not.
  device_.reset();
  // The recording holds more than its header and first frame.
  EXPECT_GT(fs::file_size(dir_ / "r.rec"), kFirstFrameBytes);
  // A finished download holds "recording " followed by its description and a newline.
  EXPECT_EQ(Read(dir_ / "downloads" / "done.rec"), "recording {\"file\": \"a\"}\n");
  EXPECT_FALSE(fs::exists(dir_ / "downloads" / "running.rec"));
}

TEST_F(DeviceFilesTest, ADownloadRemovesOnlyTheFileItMadeItself) {
  // Another session writes a picture under the name a download will take.
  DeviceOptions options;
  options.data_dir = dir_;
  // A second device on the same folder, with its own default clock.
  Device other(options);
  const unsigned victim = Download("victim.rec");
  ASSERT_GT(victim, 0u);
  // The other session writes a picture under the download's future name while the download runs.
  ASSERT_EQ(other.Handle(R"({"method": "CrabOnePictureByName",
                             "params": {"path": "downloads/victim.rec"}})"),
            R"({"result":true})");
  EXPECT_TRUE(Call("StopDownloadEx", JsonObject({{"requestID", victim}})).asBool());
  // The file left is the other session's picture: the first frame without the recording's 4 header
  // bytes.
  EXPECT_EQ(fs::file_size(dir_ / "downloads" / "victim.rec"), kFirstFrameBytes - 4)
      << "the other session's picture is kept";

  // Two downloads of one name: stopping the first leaves the second's file.
  const unsigned first = Download("twice.rec");
  // Two downloads under one name; only the second one is left running.
  const unsigned second = Download("twice.rec");
  EXPECT_TRUE(Call("StopDownloadEx", JsonObject({{"requestID", first}})).asBool());
  // The second download reaches 100 and its file holds the download's text.
  now_ += milliseconds(1000);
  EXPECT_EQ(Progress(second), 100);
  EXPECT_EQ(Read(dir_ / "downloads" / "twice.rec"), "recording {\"file\": \"a\"}\n");
}

TEST_F(DeviceFilesTest, WritesBeyondTheSessionsQuotaFailAndWriteNothing) {
  DeviceOptions options;
  options.data_dir = dir_;
  // A quota of 400000 bytes; a picture here is kFirstFrameBytes - 4 = 54 + 352 * 288 * 3 = 304182
  // bytes.
  options.write_quota = 400000;
  device_ = std::make_unique<Device>(options);
  StartVideo();
  const Json::Value picture = JsonObject({{"path", "a.bmp"}});
  const std::string big(100000, 'x');
  // The first picture fits: 304182 of 400000.
  EXPECT_TRUE(Call("CrabOnePictureByName", picture).asBool());
  // 304182 + 100000 = 404182 is beyond 400000, so the write fails and no file is left.
  EXPECT_FALSE(Call("WriteFile", JsonObject({{"fileName", "big.txt"}, {"data", big}})).asBool());
  EXPECT_FALSE(fs::exists(dir_ / "big.txt"));
  EXPECT_TRUE(
      Call("WriteFile", JsonObject({{"fileName", "small.txt"}, {"data", "12345"}})).asBool());
  // 304187 bytes are used after the 5-byte file; another 100000 do not fit, so the append fails
  // and the file keeps "12345".
  EXPECT_FALSE(
      Call("WriteFile", JsonObject({{"fileName", "small.txt"}, {"data", big}, {"mode", "a"}}))
          .asBool());
  EXPECT_EQ(Read(dir_ / "small.txt"), "12345");
  // A second picture would need 304182 more bytes, beyond the quota.
  EXPECT_FALSE(Call("CrabOnePictureByName", JsonObject({{"path", "b.bmp"}})).asBool());
  EXPECT_FALSE(fs::exists(dir_ / "b.bmp"));
  // Another session has a quota of its own.
  device_ = std::make_unique<Device>(options);
  StartVideo();
  // The new session counts from zero, so its picture fits.
  EXPECT_TRUE(Call("CrabOnePictureByName", JsonObject({{"path", "b.bmp"}})).asBool());
}

TEST_F(DeviceFilesTest, AnImportReadsNoMoreThanTheSettingsHold) {
  // The file holds kMaxConfigFileBytes of "x" plus the JSON around them, so it is larger than the
  // bound.
  std::ofstream(dir_ / "big.json")
      << "{\"a\": \"" << std::string(kMaxConfigFileBytes, 'x') << "\"}";
  std::ofstream(dir_ / "small.json") << "{\"a\": 1}";
  // Both import calls are taken on; their outcomes come as notices.
  for (const char* name : {"big.json", "small.json"})
    EXPECT_TRUE(Call("ImportConfigFile", JsonObject({{"fileName", name}})).asBool());
  const std::vector<Notice> notices = device_->TakeNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_FALSE(notices[0].args["success"].asBool()) << "a file beyond the bound";
  EXPECT_TRUE(notices[1].args["success"].asBool());
}

// The file work of recordings and downloads on the device's worker, with
// its results posted back as tasks and run here.
class DeviceWorkerTest : public DeviceFilesTest {
 protected:
  // A second Device replaces the base fixture's, now with a post function so its results come back
  // as tasks.
  DeviceWorkerTest() {
    DeviceOptions options;
    options.data_dir = dir_;
    options.download_time = milliseconds(1000);
    options.clock = [this] { return now_; };
    // Queues each task under the lock and wakes one waiter; returning true tells the device the
    // task was taken.
    options.post = [this](std::function<void()> task) {
      std::lock_guard<std::mutex> lock(mutex_);
      posted_.push_back(std::move(task));
      arrived_.notify_one();
      return true;
    };
    device_ = std::make_unique<Device>(options);
  }
  // Runs the next posted task; false when none came in time.
  bool RunPosted() {
    // Runs at most one task per call, the oldest.
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits at most 10 s, so a task that never comes fails the test instead of hanging it.
      if (!arrived_.wait_for(lock, std::chrono::seconds(10), [this] { return !posted_.empty(); }))
        return false;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    // Run outside the lock, so a task may post again, or the device may post from its worker,
    // while it runs.
    task();
    return true;
  }
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> posted_;
};

TEST_F(DeviceWorkerTest, RecordingsAndDownloadsAreFinishedOffTheCallersThread) {
  StartVideo();
  device_->TakeNotices();
  const unsigned download = Download("d.rec");
  ASSERT_TRUE(
      Call("ControlRecordingVideo", JsonObject({{"path", "r.rec"}, {"enable", true}})).asBool());
  now_ += milliseconds(1000);
  // The download's time is up, but 100 comes only with the worker's result.
  EXPECT_EQ(Progress(download), 99);
  ASSERT_TRUE(RunPosted());
  EXPECT_EQ(Progress(download), 100);
  EXPECT_EQ(Read(dir_ / "downloads" / "d.rec"), "recording {\"file\": \"a\"}\n");
  EXPECT_TRUE(Call("ControlRecordingVideo", JsonObject({{"enable", false}})).asBool());
  // Stopping the recording posts one result, run here, after which the file holds more than the
  // first frame.
  ASSERT_TRUE(RunPosted());
  EXPECT_GT(fs::file_size(dir_ / "r.rec"), kFirstFrameBytes);
  EXPECT_TRUE(device_->TakeNotices().empty());
  // A device that goes away finishes its work first; results that arrive
  // after it are dropped.
  const unsigned last = Download("last.rec");
  // last's time is up, so it waits at 99 for its result.
  now_ += milliseconds(1000);
  EXPECT_EQ(Progress(last), 99);
  // The device finishes last.rec before it is destroyed, and its result is left in the queue.
  device_.reset();
  EXPECT_TRUE(fs::exists(dir_ / "downloads" / "last.rec"));
  // The result left in the queue still runs, after the device is gone.
  EXPECT_TRUE(RunPosted());
}

#ifndef _WIN32
// A FIFO blocks an open until the other end opens, so a method that opened it plainly would wait.
TEST_F(DeviceFilesTest, FileMethodsOnAFifoFailAtOnce) {
  fs::create_directories(dir_ / "downloads");
  // One FIFO in the data directory and one where downloads are written.
  for (const fs::path& fifo : {dir_ / "pipe", dir_ / "downloads" / "pipe"})
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The calls run on another thread so that a call that waits leaves this thread free to release
  // it.
  std::future<std::vector<Json::Value>> results = std::async(std::launch::async, [this] {
    std::vector<Json::Value> answers;
    answers.push_back(Call("WriteFile", JsonObject({{"fileName", "pipe"}, {"data", "x"}})));
    answers.push_back(
        Call("WriteFile", JsonObject({{"fileName", "pipe"}, {"data", "x"}, {"mode", "a"}})));
    answers.push_back(Call("CrabOnePictureByName", JsonObject({{"path", "pipe"}})));
    answers.push_back(Call("ExportConfigFile", JsonObject({{"fileName", "pipe"}})));
    answers.push_back(
        Call("DownloadByFile", JsonObject({{"fileInfo", "{}"}, {"savedName", "pipe"}})));
    answers.push_back(Call("ImportConfigFile", JsonObject({{"fileName", "pipe"}})));
    return answers;
  });
  // Ready within 5 s counts as failing at once.
  const bool at_once = results.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // A call that waits on the FIFO is let go, so that the test can end.
  while (results.wait_for(milliseconds(10)) != std::future_status::ready) {
    const int fd = ::open((dir_ / "pipe").c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  EXPECT_TRUE(at_once) << "a call waited on the FIFO";
  const std::vector<Json::Value> answers = results.get();
  // All answers but the last are false; the last, an import, is taken on and reports its failure
  // through its notice.
  for (std::size_t i = 0; i + 1 < answers.size(); ++i)
    EXPECT_FALSE(answers[i].asBool()) << "call " << i;
  const std::vector<Notice> notices = device_->TakeNotices();
  ASSERT_FALSE(notices.empty());
  // The import's failure is the last notice queued, with success false.
  EXPECT_EQ(notices.back().name, "ConfigFileImported");
  EXPECT_FALSE(notices.back().args["success"].asBool());
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
}

// A child process's writes fail as on a full disk: a small tmpfs over the
// folder in a user and mount namespace of the child's own, filled up; or,
// where no such namespace can be made, a file size limit of 0 (writes fail
// with EFBIG).  Either way no byte more can be written into a file.
class FullDisk {
 public:
  // In the child: mounts the tmpfs over `dir` when it can.
  static bool Mount(const fs::path& dir) {
    // Read before unshare, while they are still the outside ids that the maps must name.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // A new user and mount namespace for this process only; failing that, Fill falls back to the
    // file size limit.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // "deny" must be written before an unprivileged process may write a gid_map; failures to write
    // are ignored.
    WriteText("/proc/self/setgroups", "deny");
    // The outside user becomes root inside the namespace, which allows the mount below.
    WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // Marks all mounts private so the tmpfs is not seen outside, then mounts a 1 MiB tmpfs over
    // dir, hiding what was there.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  // In the child: leaves no room, on the tmpfs or by the limit.
  static void Fill(const fs::path& dir, bool mounted) {
    // Without the tmpfs, a file size limit of 0 stops each write that would make a file larger.
    if (!mounted) {
      // Ignoring SIGXFSZ makes a write beyond the limit fail with EFBIG instead of ending the
      // process.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &none);
      return;
    }
    // One file takes all the room left on the tmpfs.
    const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    // Blocks of 4096 until none fits, then single bytes until none fits, so no byte of room is
    // left.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
  }
  // Runs `prepare` with room to write, then `check` with none, in a child;
  // what `check` found wrong, one line each.
  static std::string Run(const fs::path& dir, const std::function<void()>& prepare,
                         const std::function<std::string()>& check) {
    // The child's report comes back through this pipe.
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    // The child gets copies of the test's objects, so its calls change only its own copy of the
    // device.
    if (child == 0) {
      ::close(out[0]);
      // The tmpfs is mounted before prepare, so prepare's files land on it and later fill it.
      const bool mounted = Mount(dir);
      prepare();
      Fill(dir, mounted);
      const std::string found = check();
      // Exit 0 only when the whole report was written, so a cut report is noticed by the parent.
      const ssize_t written = ::write(out[1], found.data(), found.size());
      ::_exit(written == static_cast<ssize_t>(found.size()) ? 0 : 1);
    }
    ::close(out[1]);
    // The parent closed its write end, so read sees the end once the child exits.
    std::string found;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
      found.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed or exited nonzero adds a line, so an empty result means every check
    // held.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) found += "the child failed\n";
    return found;
  }

 private:
  // Best-effort write used by Mount; an error only leaves the file as it was.
  static void WriteText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, text.data(), text.size());
    // The count is dropped on purpose, as failures are ignored here.
    static_cast<void>(written);
    ::close(fd);
  }
};

TEST_F(DeviceFilesTest, AFullDiskLeavesNoBrokenFileAndEveryFailureIsReported) {
  // The video connection is made in the parent, so the child's recording has a source.
  StartVideo();
  unsigned download = 0;
  // Runs in the child while it can still write: files to keep, a setting, a running recording and
  // download, then an empty notice queue.
  const auto prepare = [&] {
    fs::create_directories(dir_ / "pictures");
    std::ofstream(dir_ / "keep.txt") << "old";
    std::ofstream(dir_ / "config.json") << "{}";
    Call("AdjustImageParams", JsonObject({{"brightness", 40}}));
    Call("ControlRecordingVideo", JsonObject({{"path", "r.rec"}, {"enable", true}}));
    download = Download("d.rec");
    device_->TakeNotices();
  };
  // Runs in the child once nothing can be written; each failed check adds one line to found.
  const auto check = [&] {
    std::string found;
    const auto expect = [&found](bool holds, const std::string& what) {
      if (!holds) found += what + "\n";
    };
    // Lists each notice's name, with "+" after it when its success is true, to tell failures from
    // successes.
    const auto notices = [this] {
      std::string names;
      for (const Notice& notice : device_->TakeNotices())
        names += notice.name + (notice.args["success"].asBool() ? "+" : "") + " ";
      return names;
    };
    // A new text for keep.txt fails, and keep.txt still reads "old".
    expect(
        !Call("WriteFile", JsonObject({{"fileName", "keep.txt"}, {"data", "new text"}})).asBool(),
        "WriteFile said true");
    // More than the slack of the file's last block, which a full disk may still hold.
    const std::string more(16384, 'm');
    expect(!Call("WriteFile", JsonObject({{"fileName", "keep.txt"}, {"data", more}, {"mode", "a"}}))
                .asBool(),
           "an append said true");
    // Read twice so the message shows what the file holds when it differs.
    expect(Read(dir_ / "keep.txt") == "old", "keep.txt holds " + Read(dir_ / "keep.txt"));
    expect(!Call("CrabOnePictureByName", JsonObject({{"path", "snap.bmp"}})).asBool(),
           "a picture said true");
    expect(!Call("CrabOnePicture", JsonObject({{"path", ""}})).asBool(),
           "a default picture said true");
    // Neither picture call left a file, and neither queued a notice.
    expect(!fs::exists(dir_ / "snap.bmp") && fs::is_empty(dir_ / "pictures"), "a picture was left");
    expect(notices().empty(), "a picture was reported");
    // An export's outcome comes with its event.
    expect(Call("ExportConfigFile", JsonObject({{"fileName", "config.json"}})).asBool(),
           "the export was not taken on");
    // The export call is taken on, but its notice has no "+", and config.json keeps its old "{}".
    expect(notices() == "ConfigFileExported ", "the export reported success");
    expect(Read(dir_ / "config.json") == "{}", "config.json holds " + Read(dir_ / "config.json"));
    // A minute later the download is done and the recording stops; neither
    // file can be finished.
    now_ += std::chrono::seconds(60);
    // 60 s later the download cannot be finished: it reads -1, queues DownLoadError and leaves no
    // file.
    expect(Progress(download) == -1, "the download did not fail");
    expect(notices() == "DownLoadError ", "no DownLoadError");
    expect(!fs::exists(dir_ / "downloads" / "d.rec"), "a download was left");
    // Stopping the recording queues RecordDiskFull and leaves no file under its name.
    Call("ControlRecordingVideo", JsonObject({{"enable", false}}));
    expect(notices() == "RecordDiskFull ", "no RecordDiskFull");
    expect(!fs::exists(dir_ / "r.rec"), "a recording was left");
    // No file under any name that IsTemporaryName accepts is left anywhere in the data directory.
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      expect(!tools::IsTemporaryName(entry.path().filename().string()),
             "a temporary file was left: " + entry.path().string());
    return found;
  };
  // An empty report means the child exited 0 and every check held.
  EXPECT_EQ(FullDisk::Run(dir_, prepare, check), "");
}

TEST_F(DeviceFilesTest, AKilledDeviceLeavesOnlyTemporariesThatTheNextStartSweeps) {
  StartVideo();
  // The child inherits the connected video and kills itself mid-work, so no destructor or cleanup
  // runs.
  const pid_t child = ::fork();
  if (child == 0) {
    // Three files are begun: the recording and two downloads, one under a default name.
    Call("ControlRecordingVideo", JsonObject({{"path", "r.rec"}, {"enable", true}}));
    Download("k.rec");
    Download("");
    ::raise(SIGKILL);
  }
  int status = 0;
  // The parent waits for the child and requires that a signal ended it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::size_t left = 0;
  // Every regular file left has a temporary name, and there are exactly three, one per file begun.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_TRUE(tools::IsTemporaryName(entry.path().filename().string())) << entry.path();
    ++left;
  }
  EXPECT_EQ(left, 3u);
  // SweepTemporaries removes the three and reports the count, after which no regular file is left.
  EXPECT_EQ(tools::SweepTemporaries(dir_), 3u);
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}
#endif

}  // namespace
}  // namespace device
