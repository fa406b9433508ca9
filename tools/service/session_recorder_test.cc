// Recorded page sessions: what a replay of the recorded script prints is
// exactly the recorded expected output, passwords never reach the files, no
// session's files replace another's, numbers count on from the last, and a
// recording cut at its bound or at the service's budget leaves the session
// running.
#include "tools/service/session_recorder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/json_object.h"
#include "testing/test_process.h"
#include "tools/common/compact_json.h"
#include "tools/hostscript/line_printer.h"
#include "tools/hostscript/output_sink.h"
#include "tools/hostscript/script.h"
#include "tools/hostsim/plugin_loader.h"
#include "tools/service/page_json.h"
#include "tools/service/page_session.h"

namespace ferrowyn {
namespace {

namespace fs = std::filesystem;
using tools::test::JsonObject;
using Wharfgate::Testing::TemporaryDirectory;

// A password the device turns down (its login gives -1); both checks below search each file for
// this exact text, so it must not occur there for any other reason.
constexpr char kSecret[] = "Wr0ng-S3cret!";

// Reads the whole file in binary, so line endings compare byte for byte; a file that cannot be
// opened reads as "".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loaded at first use and kept for the whole test process, so every Page, Host and Replay shares
// one plug-in; a load that fails is reported with the loader's error text.
const hostsim::LoadedPlugin& Plugin() {
  static const std::unique_ptr<hostsim::LoadedPlugin> library = [] {
    std::string error;
    auto loaded = hostsim::LoadPlugin(SHIMWELL_PLUGIN_FILE, &error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded;
  }();
  return *library;
}

// What shimwell-host prints for `script`.
std::string Replay(const fs::path& script) {
  // The printer and host live in their own scope so that whatever they print while being destroyed
  // is already in the sink when its lines are joined; each line gets its "\n" back, as in an
  // .expected file.
  hostscript::LineListSink sink;
  {
    hostscript::LinePrinter printer(&sink);
    hostsim::Host host(Plugin().exports(), &printer);
    std::ifstream in(script, std::ios::binary);
    std::string error;
    // RunScript gives 0 when the whole script ran; anything else fails the test with the reason it
    // set.
    EXPECT_EQ(hostscript::RunScript(&host, in, &error), 0) << error;
  }
  std::string output;
  for (const std::string& line : sink.lines) output += line + "\n";
  return output;
}

// A page connected to its own session, of the service `share` stands for.
class Page {
 public:
  // A zero download time lets downloads finish inside the call, and a record folder makes the
  // session record; every Page given the same `share` draws numbers and budget from it.
  Page(const fs::path& data, const fs::path& records, SessionsShare* share) {
    ServiceConfig config;
    config.data_dir = data;
    config.download_time = std::chrono::milliseconds(0);
    config.record_dir = records;
    session_ = std::make_unique<PageSession>(Plugin().exports(), config, share,
                                             [this](const std::string& m) { sent_.push_back(m); });
  }

  // The result of a call (an error answer as {"error": ...}).
  Json::Value Call(const std::string& method,
                   const Json::Value& params = Json::Value(Json::objectValue)) {
    // Ids count from 1 for each page; the answer is found by scanning everything the session sent
    // for that id, which skips other messages, so it must have been sent by the time Handle
    // returns.
    Json::Value message(Json::objectValue);
    message["id"] = ++id_;
    message["method"] = method;
    message["params"] = params;
    session_->Handle(tools::CompactJson(message));
    for (const std::string& text : sent_) {
      std::optional<Json::Value> answer = ParseJson(text);
      if (answer && (*answer)["id"] == id_) {
        return answer->isMember("result") ? (*answer)["result"] : *answer;
      }
    }
    ADD_FAILURE() << method << " got no answer";
    return Json::Value();
  }
  // The same device and user for every login; only the password differs, and the call's result is
  // the login's number.
  int Login(const char* password) {
    Json::Value params(Json::objectValue);
    params["ip"] = "10.0.0.2";
    params["port"] = 80;
    params["username"] = "admin";
    params["password"] = password;
    params["specCap"] = 0;
    return Call("LoginDeviceEx", params).asInt();
  }
  // Destroying the session ends its recording, which then closes with the release line checked
  // below.
  void End() { session_.reset(); }

 private:
  std::vector<std::string> sent_;
  std::unique_ptr<PageSession> session_;
  int id_ = 0;
};

// Two pages at once, each through much of what a page does: a replay of
// each recording prints its expected lines exactly.
TEST(SessionRecorderTest, EachSessionOfTwoPagesReplaysExactly) {
  TemporaryDirectory dir;
  const fs::path records = dir.path() / "records";
  fs::create_directories(records);  // as the service makes it at its start
  SessionsShare share;
  // Constructing a Page starts its recording, so `first` takes session-1 and `second` session-2.
  Page first(dir.path() / "data", records, &share);
  Page second(dir.path() / "data", records, &share);
  for (Page* page : {&first, &second}) {
    page->Call("session.open", JsonObject({{"pageType", "web3.0"}}));
    page->Call("session.createView");
  }
  EXPECT_EQ(first.Login(kSecret), -1);
  // The plug-in sees "***", but the request reaches the device with the password put back, so the
  // wrong one fails and "admin" succeeds.
  EXPECT_EQ(first.Login("admin"), 0) << "the device still checks the real password";
  EXPECT_EQ(second.Login("admin"), 0);
  const Json::Value video = JsonObject({{"channel", 1}, {"stream", 0}});
  EXPECT_EQ(first.Call("ConnectRealVideo", video), true);
  first.Call("SetVideoWndNum", JsonObject({{"num", 4}}));
  second.Call("ConnectRealVideo", video);
  // host.selectView and host.changeMode are answered by the host, not the plug-in; the recording
  // must write lines that bring the replay's host answers to these before the next plug-in step.
  first.Call("host.selectView", JsonObject({{"view", 2}}));
  first.Call("ConnectRealVideo", video);
  first.Call("RecordVideo", JsonObject({{"path", ""}, {"format", "dav"}, {"enable", true}}));
  first.Call("CatchPicture", JsonObject({{"format", "bmp"}, {"path", ""}}));
  first.Call("RecordVideo", JsonObject({{"path", ""}, {"format", "dav"}, {"enable", false}}));
  second.Call(
      "DownloadByRecordFile",
      JsonObject({{"fileInfo", R"({"file": "a"})"}, {"saveName", "a.rec"}, {"format", "dav"}}));
  second.Call("GetPlaybackMsg", JsonObject({{"lcmd", 0}}));
  second.Call("EnableVideoAnalyseModule", JsonObject({{"flag", true}}));
  second.Call("CreateMainVideoAnalyseShape",
              JsonObject({{"winID", 0},
                          {"eventName", "Cross"},
                          {"shapeType", "Rect"},
                          {"makedName", "Rect"},
                          {"data", R"({"Rect": [[1, 2], [30, 40]]})"},
                          {"param", ""}}));
  second.Call("RegionClip", JsonObject({{"width", 704},
                                        {"height", 576},
                                        {"left", 1},
                                        {"top", 2},
                                        {"right", 30},
                                        {"buttom", 40}}));
  first.Call("host.changeMode", JsonObject({{"mode", 1}}));
  first.Call("host.logout");
  first.End();
  second.End();

  for (const char* name : {"session-1", "session-2"}) {
    SCOPED_TRACE(name);
    const fs::path script = records / (std::string(name) + ".script");
    const std::string expected = ReadFile(records / (std::string(name) + ".expected"));
    const std::string recorded = ReadFile(script);
    // 18 is the length of {"release": true} plus its newline (17 + 1).
    EXPECT_EQ(recorded.substr(recorded.size() - 18), "{\"release\": true}\n")
        << "the session's end";
    EXPECT_EQ(Replay(script), expected);
    for (const std::string& text : {recorded, expected}) {
      EXPECT_EQ(text.find(kSecret), std::string::npos) << "the password was recorded";
      // The call text sits inside a script line as a JSON string, so its quotes appear escaped;
      // the unmasked "admin" must be absent and the masked form present.
      EXPECT_EQ(text.find(R"(\"password\":\"admin\")"), std::string::npos);
    }
    EXPECT_NE(recorded.find(R"(\"password\":\"***\")"), std::string::npos);
  }
}

TEST(SessionRecorderTest, NamesNeverReplaceEarlierFilesNorLeaveTheFolder) {
  TemporaryDirectory dir;
  const fs::path records = dir.path() / "records";
  fs::create_directories(records);
  const fs::path outside = dir.path() / "outside";
  // A lone session-1.script and a lone session-2.expected each still occupy their number, and
  // neither may be overwritten.
  for (const fs::path& kept :
       {records / "session-1.script", records / "session-2.expected", outside}) {
    std::ofstream(kept, std::ios::binary) << "kept\n";
  }
#ifdef _WIN32
  const fs::path script = records / "session-3.script";
#else
  // Where symlinks exist, session-3.script leads outside; writing through it is refused, so the
  // recording moves on to number 4, while on Windows it takes 3.
  fs::create_symlink(outside, records / "session-3.script");
  const fs::path script = records / "session-4.script";
#endif
  SessionsShare share;
  Page page(dir.path() / "data", records, &share);
  page.Call("session.open", JsonObject({{"pageType", "web3.0"}}));
  page.End();
  EXPECT_EQ(ReadFile(records / "session-1.script"), "kept\n");
  EXPECT_EQ(ReadFile(records / "session-2.expected"), "kept\n");
  EXPECT_EQ(ReadFile(outside), "kept\n");
  // Numbers 1 and 2 were skipped whole: no .script may be added beside the kept
  // session-2.expected.
  EXPECT_FALSE(fs::exists(records / "session-2.script")) << "a half pair was left";
  ASSERT_TRUE(fs::exists(script));
  EXPECT_EQ(Replay(script), ReadFile(fs::path(script).replace_extension(".expected")));
}

// A recording that would pass its bound ends with a line that says so; the
// host goes on answering, and the files stay within the bound.
TEST(SessionRecorderTest, ARecordingPastItsBoundIsCutAndTheHostGoesOn) {
  TemporaryDirectory dir;
  constexpr std::size_t kLimit = 4096;
  hostscript::LineListSink sink;
  hostscript::LinePrinter printer(&sink);
  // Declared before the host's scope so the recorder outlives the host, as Attach requires.
  std::unique_ptr<SessionRecorder> recorder;
  {
    hostsim::Host host(Plugin().exports(), &printer);
    SessionsShare share;
    // 4096 bytes bound the script and expected files together; 100 identical calls are meant to
    // pass it.
    recorder = SessionRecorder::Attach(dir.path(), &host, &share, kLimit);
    ASSERT_TRUE(recorder);
    host.Start();
    for (int id = 1; id <= 100; ++id) {
      host.Call("ConnectRealVideo", std::nullopt, id, R"({"params": {"channel": 1, "stream": 0}})");
    }
    // After the cut the host must still print for a new call, so the sink grows.
    const std::size_t before = sink.lines.size();
    host.Call("ConnectRealVideo", std::nullopt, 101, R"({"params": {"channel": 1, "stream": 0}})");
    EXPECT_GT(sink.lines.size(), before) << "the host went on";
  }
  const std::string script = ReadFile(dir.path() / "session-1.script");
  const std::string expected = ReadFile(dir.path() / "session-1.expected");
  EXPECT_LE(script.size() + expected.size(), kLimit);
  const std::string cut = "# The recording was cut here: it reached its size bound";
  ASSERT_NE(script.find(cut), std::string::npos) << script;
  // 19 is "\n", the 17 characters of {"silence": true}, and "\n"; this last line keeps the replay
  // quiet past the cut, so its output still equals the expected file.
  EXPECT_EQ(script.substr(script.size() - 19), "\n{\"silence\": true}\n")
      << "the replay prints nothing past the cut";
  EXPECT_EQ(Replay(dir.path() / "session-1.script"), expected);
}

// The folder is looked at once: later sessions count on from the number
// kept, whatever lies below it, and pass over a pair taken meanwhile.
TEST(SessionRecorderTest, TheNextNumberIsKeptNotSearchedFromOne) {
  TemporaryDirectory dir;
  const fs::path records = dir.path() / "records";
  fs::create_directories(records);
  // Pairs 1 to 3 exist; session-9.notes is no .script or .expected, so it takes no number.
  for (int n = 1; n <= 3; ++n) {
    for (const char* extension : {".script", ".expected"})
      std::ofstream(records / ("session-" + std::to_string(n) + extension)) << "kept\n";
  }
  std::ofstream(records / "session-9.notes") << "not a recording\n";
  SessionsShare share;
  // A Page built and ended at once still leaves a recording.
  const auto record = [&] { Page(dir.path() / "data", records, &share).End(); };
  record();
  EXPECT_TRUE(fs::exists(records / "session-4.script"));
  // The kept number, now 5, is not reset by emptying the folder.
  for (int n = 1; n <= 4; ++n) {
    for (const char* extension : {".script", ".expected"})
      fs::remove(records / ("session-" + std::to_string(n) + extension));
  }
  std::ofstream(records / "session-6.expected") << "kept\n";
  // The first of these takes 5; the second finds 6 taken by session-6.expected and takes 7,
  // leaving 8 as the next number.
  record();
  record();
  EXPECT_TRUE(fs::exists(records / "session-5.script"));
  EXPECT_TRUE(fs::exists(records / "session-7.script"));
  EXPECT_FALSE(fs::exists(records / "session-1.script")) << "searched from 1 again";
  EXPECT_FALSE(fs::exists(records / "session-6.script"));
  EXPECT_EQ(share.next_recording, 8);
}

// Recordings draw on the service's budget: all sessions' files together
// stay within its bytes, each recording still replays as expected, and a
// budget without room for two more files records no further session.
TEST(SessionRecorderTest, RecordingsTogetherStayWithinTheServicesBudget) {
  TemporaryDirectory dir;
  // 8192 bytes and 5 files for everything: each recording takes two files, so after two sessions
  // (4 files) a third pair would need 6.
  constexpr std::uintmax_t kBytes = 8192;
  // Room beyond the budget allowed to each of the two recordings, for the comment line that ends
  // it.
  constexpr std::size_t kCutLine = 256;
  SessionsShare share;
  share.budget = std::make_shared<device::WriteQuota>(kBytes, 5);
  hostscript::LineListSink sink;
  hostscript::LinePrinter printer(&sink);
  for (int session = 1; session <= 3; ++session) {
    std::unique_ptr<SessionRecorder> recorder;  // outlives the host
    hostsim::Host host(Plugin().exports(), &printer);
    // The default bound of 64 << 20 = 67108864 bytes is far above the budget, so only the budget
    // can cut these recordings.
    recorder = SessionRecorder::Attach(dir.path(), &host, &share);
    if (session == 3) {
      EXPECT_FALSE(recorder) << "a third pair of files is past the budget";
      break;
    }
    ASSERT_TRUE(recorder);
    host.Start();
    for (int id = 1; id <= 100; ++id)
      host.Call("ConnectRealVideo", std::nullopt, id, R"({"params": {"channel": 1, "stream": 0}})");
  }
  std::uintmax_t total = 0;
  // This folder holds nothing but the recordings, so the sum of all its entries is their total.
  for (const auto& entry : fs::directory_iterator(dir.path())) total += entry.file_size();
  EXPECT_LE(total, kBytes + 2 * kCutLine);
  for (const char* name : {"session-1", "session-2"}) {
    SCOPED_TRACE(name);
    const fs::path script = dir.path() / (std::string(name) + ".script");
    // Each session's 100 calls reach the budget, so both recordings end with the budget's line and
    // still replay exactly.
    EXPECT_NE(ReadFile(script).find("# The recording was cut here: the service's write budget"),
              std::string::npos);
    EXPECT_EQ(Replay(script), ReadFile(fs::path(script).replace_extension(".expected")));
  }
}

}  // namespace
}  // namespace ferrowyn
