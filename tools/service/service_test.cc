// The running launcher with the service module, driven by real WebSocket
// clients the way a page drives it.
#include <csignal>
#include <fstream>
#include <functional>

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;

// One service for the tests that do not stop it.
class ServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new RunningService(); }
  static void TearDownTestSuite() {
    service_->Stop(SIGTERM);
    delete service_;
  }
  // Each test starts with every page of the one before let go.
  void SetUp() override { service_->AwaitNoPages(); }
  static int port() { return service_->port(); }
  static RunningService* service_;
};
RunningService* ServiceTest::service_ = nullptr;

TEST_F(ServiceTest, SessionOpensAndPublishesMethodsWithTemplates) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  const Json::Value answer =
      page.AnswerTo(page.Call("session.open", JsonObject({{"pageType", "web3.0"}})));
  ASSERT_TRUE(answer["result"]["methods"].isArray()) << Compact(answer);
  EXPECT_FALSE(answer["result"]["methods"].empty());
  for (const Json::Value& method : answer["result"]["methods"]) {
    EXPECT_TRUE(method["name"].isString());
    EXPECT_TRUE(method["params"].isArray());
    // A method without parameters has a null template.
    EXPECT_TRUE(method["params"].empty() ? method["template"].isNull()
                                         : method["template"].isObject())
        << Compact(method);
  }
  EXPECT_TRUE(page.Result("session.createView").asBool());
  // The view state arrives after the calls that change it.
  const std::optional<Json::Value> state = page.Find("viewState");
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["viewState"]["split"], 1) << Compact(*state);
}

TEST_F(ServiceTest, BadMessagesGetErrorAnswersAndTheConnectionStays) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  struct Case {
    std::string message;
    int code;
  };
  // A call whose params hold an array of `zeros` values: with the message,
  // its members and the array, 5 more.
  auto many_values = [](int id, std::size_t zeros) {
    std::string array = "[0";
    for (std::size_t i = 1; i < zeros; ++i) array += ",0";
    return R"({"id": )" + std::to_string(id) + R"(, "method": "session.open", "params": {"a": )" +
           array + "]}}";
  };
  const Case before_open[] = {
      {"not json", -32700},
      // Nested past the reader's limit: an answer, not a stopped service.
      {std::string(300, '[') + std::string(300, ']'), -32700},
      {"[1, 2]", -32600},
      {R"({"method": "session.open"})", -32600},
      {R"({"id": "x", "method": "session.open"})", -32600},
      {R"({"id": 1, "method": 7})", -32600},
      {R"({"id": 2, "method": "session.open", "params": [1]})", -32602},
      {R"({"id": 3, "method": "session.open", "params": {}})", -32602},
      {R"({"id": 4, "method": "LoginDeviceEx", "params": {}})", -32001},
      // Exactly one JSON value, white space around it allowed.
      {" \r\n\t{\"id\": 5, \"method\": \"session.open\", \"params\": {}} \n", -32602},
      {R"({"id": 6, "method": "session.open"} and more)", -32700},
      {R"({"id": 7, "method": "session.open"}{"id": 8, "method": "session.open"})", -32700},
      {R"({"id": 9, "method": "session.open",})", -32700},
      {R"({"id": 10, "method": "session.open", "params": {"pageType": "web3.0",}})", -32700},
      {R"([1, 2,])", -32700},
      {R"({"id": 11, /* a comment */ "method": "session.open"})", -32700},
      {"// a comment\n{\"id\": 12, \"method\": \"session.open\"}", -32700},
      {"\xEF\xBB\xBF{\"id\": 13, \"method\": \"session.open\"}", -32700},
      {R"({"id": 14, "method": "session.open", "params": {"x": NaN}})", -32700},
      // Two readers of a duplicate key could see two different calls.
      {R"({"id": 15, "id": 16, "method": "session.open"})", -32700},
      {R"({"id": 17, "method": "session.open", "params": {"p": 1, "p": 2}})", -32700},
      // Numbers only in JSON's own form.
      {R"({"id": -, "method": "session.open"})", -32700},
      {R"({"id": 18, "method": "session.open", "params": {"x": -}})", -32700},
      {R"({"id": 010, "method": "session.open"})", -32700},
      {R"({"id": 19, "method": "session.open", "params": {"x": -01}})", -32700},
      {R"({"id": 20, "method": "session.open", "params": {"x": 1.}})", -32700},
      {R"({"id": 21, "method": "session.open", "params": {"x": 0, "y": -0.5e-3, "z": "010"}})",
       -32602},
      // Within the message size, but a tree far beyond what a call needs.
      {many_values(22, 300000), -32600},
      {many_values(23, 4092), -32600},
      {many_values(24, 4091), -32602},
  };
  for (const Case& c : before_open) {
    page.SendText(c.message);
    const std::optional<Json::Value> answer = page.Next();
    ASSERT_TRUE(answer) << c.message;
    EXPECT_EQ((*answer)["error"]["code"], c.code) << c.message;
  }
  page.OpenSession();
  EXPECT_EQ(page.AnswerTo(page.Call("NoSuchMethod"))["error"]["code"], -32601);
  EXPECT_EQ(page.AnswerTo(
                page.Call("session.open", JsonObject({{"pageType", "web3.0"}})))["error"]["code"],
            -32001);
  EXPECT_EQ(page.AnswerTo(page.Call("host.selectView", JsonObject({{"view", 5}})))["error"]["code"],
            -32602);
  if (page.Publishes("GetPlayedTime")) {
    // A parameter of the wrong type is rejected before the plug-in runs.
    EXPECT_EQ(page.AnswerTo(page.Call("GetPlayedTime", JsonObject({{"nope", 1}})))["error"]["code"],
              -32602);
  }
  EXPECT_TRUE(page.Result("session.createView").asBool()) << "the connection is still up";
}

TEST_F(ServiceTest, LoginAndLiveVideoWithTheirEvents) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  ASSERT_TRUE(page.Publishes("LoginDeviceEx")) << "the live-view adapter's methods are missing";
  page.Result("session.createView");
  auto login = [&](const char* password) {
    return page.Result("LoginDeviceEx", JsonObject({{"ip", "10.0.0.2"},
                                                    {"port", 80},
                                                    {"username", "admin"},
                                                    {"password", password},
                                                    {"specCap", 0}}));
  };
  EXPECT_EQ(login("wrong"), -1);
  EXPECT_EQ(login("admin"), 0);
  EXPECT_EQ(page.Result("ConnectRealVideo", JsonObject({{"channel", 1}, {"stream", 0}})), true);
  const std::optional<Json::Value> state = page.Event("StateChanged");
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["args"], Parse("[0, 1, 0]"));
}

// Picking a view at the host must reach what the host reports as the
// current view: live video then starts on the picked view, not on the one
// that was current before.
TEST(ServiceViewTest, LiveVideoStartsOnTheViewPickedAtTheHost) {
  RunningService service;  // its own: the shared one has room for three pages only
  Page page(service.port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  page.Result("session.createView");
  ASSERT_EQ(page.Result("LoginDeviceEx", LoginParams()), 0);
  const Json::Value video = JsonObject({{"channel", 1}, {"stream", 0}});
  EXPECT_EQ(page.Result("ConnectRealVideo", video), true);
  page.Result("SetVideoWndNum", JsonObject({{"num", 4}}));
  page.Result("host.selectView", JsonObject({{"view", 1}}));
  EXPECT_EQ(page.Result("ConnectRealVideo", video), true);
  page.Result("session.createView");  // collects the view state that followed
  const Json::Value players = page.LastViewState()["players"];
  EXPECT_TRUE(players.isMember("0") && players.isMember("1")) << Compact(players);
  service.Stop(SIGTERM);
}

TEST_F(ServiceTest, DownloadProgressReachesOneHundred) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  ASSERT_TRUE(page.Publishes("DownloadByRecordFile"))
      << "the playback adapter's methods are missing";
  EXPECT_EQ(
      page.Result(
          "DownloadByRecordFile",
          JsonObject({{"fileInfo", R"({"file": "a"})"}, {"saveName", "a.rec"}, {"format", "dav"}})),
      1);
  int progress = 0;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (progress < 100 && std::chrono::steady_clock::now() < deadline) {
    const int now = page.Result("GetPlaybackMsg", JsonObject({{"lcmd", 0}})).asInt();
    EXPECT_GE(now, progress);
    progress = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(progress, 100);
  EXPECT_TRUE(fs::exists(service_->data_dir() / "downloads" / "a.rec"));
}

TEST_F(ServiceTest, ViewStateDrawsAnalysisShapesAndTheClipRegionOnTheirViews) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  ASSERT_TRUE(page.Publishes("CreateMainVideoAnalyseShape"))
      << "the analysis adapter's methods are missing";
  ASSERT_TRUE(page.Publishes("RegionClip")) << "the region clip adapter's method is missing";
  page.Result("session.createView");
  page.Result("SetVideoWndNum", JsonObject({{"num", 4}}));
  page.Result("host.selectView", JsonObject({{"view", 3}}));
  EXPECT_TRUE(page.Result("EnableVideoAnalyseModule", JsonObject({{"flag", true}})).asBool());
  const Json::Value shape_id = page.Result(
      "CreateMainVideoAnalyseShape", JsonObject({{"winID", 3},
                                                 {"eventName", "Cross"},
                                                 {"shapeType", "Rect"},
                                                 {"makedName", "Rect"},
                                                 {"data", R"({"Rect": [[10, 20], [300, 200]]})"},
                                                 {"param", ""}}));
  ASSERT_GT(shape_id.asInt(), 0);
  EXPECT_EQ(page.Result("RegionClip", JsonObject({{"width", 704},
                                                  {"height", 576},
                                                  {"left", 1},
                                                  {"top", 2},
                                                  {"right", 30},
                                                  {"buttom", 40}})),
            0);
  // The view state follows each answer; one more call collects it.
  page.Result("session.createView");
  const Json::Value state = page.LastViewState();
  EXPECT_EQ(state["analysis"]["enabled"], true) << Compact(state);
  const Json::Value& shape = state["analysis"]["shapes"][shape_id.asString()];
  EXPECT_EQ(shape["view"], 3) << Compact(state);
  EXPECT_EQ(shape["data"]["Rectangle"][1][0], 300) << Compact(state);
  EXPECT_EQ(state["clipView"], 3) << Compact(state);
  EXPECT_EQ(state["clipRegion"]["clipShape"][2][1], 40) << Compact(state);
}

// The whole view state goes out once, after the session opens; then a page
// is sent only what moved: one shape made, one removed, nothing for a call
// that moves nothing, and never the shapes it has already.
TEST_F(ServiceTest, ViewStateAfterTheFirstIsSentAsChanges) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  page.Result("session.createView");
  EXPECT_TRUE(page.Result("EnableVideoAnalyseModule", JsonObject({{"flag", true}})).asBool());
  auto shape = [&page](const std::string& note) {
    return page
        .Result("CreateMainVideoAnalyseShape",
                JsonObject({{"winID", 0},
                            {"eventName", "Cross"},
                            {"shapeType", "Rect"},
                            {"makedName", "Rect"},
                            {"data", R"({"Rect": [[1, 2], [3, 4]], "Note": ")" + note + "\"}"},
                            {"param", ""}}))
        .asString();
  };
  const std::string first = shape("first-shape");
  // What was pushed after the answer to each call, collected by the next.
  auto pushed_after = [&page](const std::function<void()>& call) {
    call();
    const std::size_t before = page.received().size();
    page.Result("GetSelectedVideoAnalyseShapeID");
    std::vector<Json::Value> pushed;
    for (std::size_t i = before; i < page.received().size(); ++i) {
      if (!page.received()[i].isMember("event")) pushed.push_back(page.received()[i]);
    }
    return pushed;
  };
  std::string second;
  const std::vector<Json::Value> made = pushed_after([&] { second = shape("second-shape"); });
  ASSERT_EQ(made.size(), 1u);
  const Json::Value& change = made[0]["viewChange"];
  ASSERT_EQ(change["set"].size(), 1u) << Compact(made[0]);
  Json::Value path(Json::arrayValue);
  for (const std::string& key : {std::string("analysis"), std::string("shapes"), second})
    path.append(key);
  EXPECT_EQ(change["set"][0]["path"], path) << Compact(made[0]);
  EXPECT_EQ(change["set"][0]["value"]["data"]["Note"], "second-shape");
  EXPECT_TRUE(change["removed"].empty());
  EXPECT_EQ(Compact(made[0]).find("first-shape"), std::string::npos) << "the page has it already";

  EXPECT_TRUE(
      pushed_after([&] {
        page.Result("GetVideoAnalyseShapeConfigData", JsonObject({{"shapeID", std::stoi(first)}}));
      }).empty())
      << "a call that moves nothing sends nothing";

  const std::vector<Json::Value> deleted = pushed_after([&] {
    EXPECT_TRUE(page.Result("DeleteVideoAnalyseShape", JsonObject({{"shapeID", std::stoi(first)}}))
                    .asBool());
  });
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_TRUE(deleted[0]["viewChange"]["set"].empty()) << Compact(deleted[0]);
  ASSERT_EQ(deleted[0]["viewChange"]["removed"].size(), 1u) << Compact(deleted[0]);
  EXPECT_EQ(deleted[0]["viewChange"]["removed"][0][2], first);

  int wholes = 0;
  for (const Json::Value& message : page.received()) wholes += message.isMember("viewState");
  EXPECT_EQ(wholes, 1);
  const Json::Value state = page.LastViewState();
  EXPECT_EQ(state["analysis"]["shapes"].getMemberNames(), std::vector<std::string>{second})
      << Compact(state);
  EXPECT_EQ(state["analysis"]["enabled"], true);

  // A page that connects again opens a new session and gets the whole state.
  Page again(port());
  ASSERT_EQ(again.Open(), 101);
  again.OpenSession();
  again.Result("session.createView");
  ASSERT_TRUE(again.Find("viewState"));
  EXPECT_EQ(again.LastViewState()["split"], 1);
}

TEST_F(ServiceTest, RefusesForeignOriginsAndHostsAndTooManyConnections) {
  const std::string own = "127.0.0.1:" + std::to_string(port());
  struct Case {
    const char* origin;
    std::string host;
    int status;
  };
  const Case cases[] = {
      {"http://evil.test", own, 403},
      {"", own, 403},
      {"http://127.0.0.1:1", own, 403},
      {"http://page.test", "evil.test:" + std::to_string(port()), 403},
      {"http://page.test", own, 101},
      {"http://localhost:", own, 403},
  };
  for (const Case& c : cases) {
    Page page(port());
    EXPECT_EQ(page.Connect(c.origin, c.host), c.status) << c.origin << " " << c.host;
  }
  // The limit is 3 connections, the page let in above let go first.
  service_->AwaitNoPages();
  std::vector<std::unique_ptr<Page>> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(std::make_unique<Page>(port()));
    ASSERT_EQ(pages.back()->Open(), 101);
  }
  Page one_more(port());
  EXPECT_EQ(one_more.Open(), 503);
  // The benchmark's echoes are there only when the benchmark enables them.
  for (const char* echo : {"/echo", "/echo-main"}) {
    EXPECT_EQ(
        Page(port()).Connect("http://127.0.0.1:" + std::to_string(port()), std::nullopt, echo), 404)
        << echo;
  }
}

TEST_F(ServiceTest, MessagesOverTheLimitCloseWith1009) {
  Page page(port());
  ASSERT_EQ(page.Open(), 101);
  page.SendText(std::string((1 << 20) + 1, ' '));
  EXPECT_FALSE(page.Next());
  EXPECT_EQ(page.ws().reason().code, websocket::close_code::too_big);
}

TEST_F(ServiceTest, TwoSessionsShareNoState) {
  Page a(port());
  Page b(port());
  ASSERT_EQ(a.Open(), 101);
  ASSERT_EQ(b.Open(), 101);
  a.OpenSession();
  // B has not opened its session, whatever A did.
  EXPECT_EQ(b.AnswerTo(b.Call("session.createView"))["error"]["code"], -32001);
  b.OpenSession();
  EXPECT_TRUE(a.Result("host.selectView", JsonObject({{"view", 0}})).asBool());
  if (!a.Publishes("LoginDeviceEx")) return;
  EXPECT_EQ(a.Result("LoginDeviceEx", JsonObject({{"ip", "10.0.0.2"},
                                                  {"port", 80},
                                                  {"username", "admin"},
                                                  {"password", "admin"},
                                                  {"specCap", 0}})),
            0);
  EXPECT_EQ(b.Result("ConnectRealVideo", JsonObject({{"channel", 1}, {"stream", 0}})), false)
      << "B's device is not logged in";
  EXPECT_EQ(a.Result("ConnectRealVideo", JsonObject({{"channel", 1}, {"stream", 0}})), true);
}

// Only a signal stops the launcher from outside, and Windows has none for a
// windowless program.
#ifndef _WIN32
TEST(ServiceStopTest, CallsInFlightAreAnsweredOrTheConnectionClosesCleanly) {
  RunningService service;
  Page page(service.port());
  ASSERT_EQ(page.Open(), 101);
  page.OpenSession();
  constexpr int kCalls = 50;
  for (int i = 0; i < kCalls; ++i) page.Call("host.selectView", JsonObject({{"view", 0}}));
  service.process().Signal(SIGINT);
  int answered = 0;
  while (std::optional<Json::Value> message = page.Next()) {
    if (message->isMember("id")) {
      EXPECT_EQ((*message)["id"], answered + 2) << "answers come in order, none twice";
      // A call taken before the stop is answered; one read after it began is
      // told the service is stopping.
      const bool stopping = (*message)["error"]["code"] == -32001;
      EXPECT_TRUE((*message)["result"].asBool() || stopping) << Compact(*message);
      ++answered;
    }
  }
  EXPECT_LE(answered, kCalls);
  // The service closed the connection (going away) or the socket ended.
  EXPECT_TRUE(page.closed() == websocket::error::closed || page.closed() == net::error::eof ||
              page.closed() == net::error::connection_reset)
      << page.closed().message();
  EXPECT_EQ(service.process().Wait(kWait), 0);
}
#endif

// A page of an allowed origin stops the service: its call is answered, then
// every page, the caller too, gets a close frame saying the service goes
// away (not a dropped connection), and the launcher ends with 0.  A page
// may stop it before opening a session.
TEST(ServiceStopTest, APageStopsTheServiceAndEveryPageIsToldSo) {
  for (const bool session : {true, false}) {
    SCOPED_TRACE(session ? "with a session" : "before the session opens");
    RunningService service;
    Page stopper(service.port());
    Page other(service.port());
    ASSERT_EQ(stopper.Open("http://page.test"), 101);
    ASSERT_EQ(other.Open(), 101);
    if (session) {
      stopper.OpenSession();
      other.OpenSession();
    }
    EXPECT_EQ(stopper.Result("service.stop"), true);
    for (Page* page : {&stopper, &other}) {
      while (page->Next()) {
      }
      EXPECT_EQ(page->closed(), websocket::error::closed) << page->closed().message();
      EXPECT_EQ(page->ws().reason().code, websocket::close_code::going_away);
    }
    EXPECT_EQ(service.process().Wait(kWait), 0);
  }
}

// A port the socket cannot hold is refused, so that the launcher tries the
// next one; cut to 16 bits it would be somebody else's port.  The launcher
// is given a port 65536 above a free one: nothing may come to listen on the
// free one (the launcher starts in well under the time watched).
TEST(ServicePortTest, PortsOutsideTheRangeAreRefused) {
  const int free_port = FreePort();
  RunningService service({}, 65536 + free_port);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  bool listened = false;
  while (!listened && std::chrono::steady_clock::now() < until) {
    net::io_context ioc;
    tcp::socket socket(ioc);
    beast::error_code error;
    socket.connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(free_port)),
        error);
    listened = !error;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(listened) << "port " << 65536 + free_port << " was cut to " << free_port;
  EXPECT_FALSE(service.process().Wait(std::chrono::milliseconds(0)))
      << "the launcher waits, as when every port is taken";
}

// A request with a second Host or Origin is refused whichever of them
// would be allowed.
TEST_F(ServiceTest, RefusesRequestsWithTwoHostsOrTwoOrigins) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n";
  const std::string own = "Origin: http://127.0.0.1:" + std::to_string(port()) + "\r\n";
  const std::string upgrade =
      "GET /plugin HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  const std::string status = "GET /status HTTP/1.1\r\n";
  struct Case {
    std::string request;
    unsigned status;
  };
  const Case cases[] = {
      {upgrade + host + own, 101},
      {upgrade + host + host + own, 400},
      {upgrade + host + "Host: evil.test\r\n" + own, 400},
      {upgrade + host + own + own, 403},
      {upgrade + host + own + "Origin: http://evil.test\r\n", 403},
      {status + host + own, 200},
      {status + host + own + own, 403},
      {status + host + host, 400},
  };
  for (const Case& c : cases) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port())));
    net::write(stream, net::buffer(c.request + "\r\n"));
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> response;
    response.skip(c.status == 101);  // no body follows a switch
    http::read_header(stream, buffer, response);
    EXPECT_EQ(response.get().result_int(), c.status) << c.request;
  }
}

TEST(ServiceHttpTest, ServesFilesAndRefusesPlainRequestsToTheSocket) {
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  fs::create_directories(service.data_dir() / "pictures");
  std::ofstream(service.data_dir() / "pictures" / "a.bmp") << "BM";
  std::ofstream(service.data_dir() / ".." / "outside.bmp") << "BM";
  // The data folder and the status are for the service's own pages only.
  struct Case {
    const char* target;
    unsigned status;
    const char* origin;
    const char* fetch_site;
  };
  const std::string own = "http://127.0.0.1:" + std::to_string(service.port());
  const Case cases[] = {
      {"/", 200, nullptr, nullptr},
      {"/plugin", 426, nullptr, nullptr},
      {"/../CMakeLists.txt", 404, nullptr, nullptr},
      {"/missing.html", 404, nullptr, nullptr},
      {"/data/pictures/a.bmp", 200, nullptr, "same-origin"},
      {"/data/pictures/a.bmp", 200, own.c_str(), nullptr},
      {"/data/pictures/a.bmp", 403, "http://evil.test", nullptr},
      {"/data/pictures/a.bmp", 403, nullptr, "cross-site"},
      {"/data/../outside.bmp", 404, nullptr, nullptr},
      {"/data/", 404, nullptr, nullptr},
      {"/status", 200, nullptr, "same-origin"},
      {"/status", 403, "http://evil.test", nullptr},
  };
  for (const Case& c : cases) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"),
                                 static_cast<unsigned short>(service.port())));
    http::request<http::empty_body> request(http::verb::get, c.target, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(service.port()));
    if (c.origin) request.set(http::field::origin, c.origin);
    if (c.fetch_site) request.set("Sec-Fetch-Site", c.fetch_site);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    EXPECT_EQ(response.result_int(), c.status)
        << c.target << " from " << (c.origin ? c.origin : "no origin");
    if (std::string(c.target) == "/status" && c.status == 200) {
      const Json::Value status = Parse(response.body());
      EXPECT_EQ(status["maxPages"], 3) << response.body();
      EXPECT_EQ(status["origins"][0], own) << response.body();
    }
  }
  service.Stop(SIGTERM);
}

}  // namespace
}  // namespace ferrowyn
