// What the running service answers on plain HTTP: the headers and content
// types that keep a stored file from running as the service's own page,
// the data folder's listing for its own pages only,
// answers to requests too large to take, and slow requests that must not
// lock other clients out.
#include <chrono>
#include <csignal>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;

TEST(ServiceHttpHeadersTest, StoredFilesNeverRunAsPagesOfTheService) {
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  const fs::path data = service.data_dir();
  fs::create_directories(data / "pictures");
  for (const char* name : {"x.html", "x.svg", "x.js", "pictures/a.bmp", "pictures/a.jpg",
                           "pictures/a.png", "pictures/my pic \xC3\xA9.bmp", "line\nbreak.bmp"}) {
    std::ofstream(data / fs::u8path(name)) << "<script>alert(1)</script>";
  }
  const std::string own = "http://127.0.0.1:" + std::to_string(service.port());
  struct Case {
    const char* target;
    unsigned status;
    const char* type;  // null: not checked
    bool attachment;
  };
  const Case cases[] = {
      {"/data/x.html", 200, "application/octet-stream", true},
      {"/data/x.svg", 200, "application/octet-stream", true},
      {"/data/x.js", 200, "application/octet-stream", true},
      {"/data/pictures/a.bmp", 200, "image/bmp", false},
      {"/data/pictures/a.jpg", 200, "image/jpeg", false},
      {"/data/pictures/a.png", 200, "image/png", false},
      // Decoded once, then confined.
      {"/data/pictures/my%20pic%20%C3%A9.bmp", 200, "image/bmp", false},
      {"/data/pictures/my%2520pic%2520%25C3%25A9.bmp", 404, nullptr, false},
      {"/data/pictures%2F..%2F..%2Foutside.bmp", 404, nullptr, false},
      {"/data/pictures/a%zz.bmp", 404, nullptr, false},
      {"/data/line%0Abreak.bmp", 404, nullptr, false},
      {"/", 200, "text/html; charset=utf-8", false},
      {"/missing", 404, nullptr, false},
  };
  for (const Case& c : cases) {
    HttpClient client(service.port());
    const auto response = client.Get(c.target, {{"Sec-Fetch-Site", "same-origin"}});
    ASSERT_EQ(response.result_int(), c.status) << c.target;
    EXPECT_EQ(response["X-Content-Type-Options"], "nosniff") << c.target;
    const std::string policy(response["Content-Security-Policy"]);
    if (c.type != nullptr) {
      EXPECT_EQ(response[http::field::content_type], c.type) << c.target;
    }
    EXPECT_EQ(response[http::field::content_disposition], c.attachment ? "attachment" : "")
        << c.target;
    if (c.status != 200) {
      EXPECT_EQ(policy, "default-src 'none'; frame-ancestors 'none'") << c.target;
    } else if (std::string(c.target).rfind("/data/", 0) == 0) {
      EXPECT_EQ(policy, "sandbox; default-src 'none'") << c.target;
    } else {
      // The page: its own scripts and its WebSocket only, in no frame.
      EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
      EXPECT_NE(policy.find("ws://" + client.host()), std::string::npos) << policy;
      EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
    }
  }
  service.Stop(SIGTERM);
}

#ifndef _WIN32  // links need a privilege, and other owners root, on Windows
// The listing names what /data/ would serve and nothing more: no file
// reached through a link, by a second name or of another user, no hidden
// file; and only the service's own pages get it.
TEST(ServiceHttpListingTest, ListsTheDataFolderNewestFirstToItsOwnPagesOnly) {
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  const fs::path data = service.data_dir();
  const fs::path outside = data.parent_path() / "outside";
  fs::create_directories(outside / "folder");
  std::ofstream(outside / "secret") << "SECRET";
  std::ofstream(outside / "folder" / "hidden-away") << "SECRET";
  fs::create_directories(data / "pictures");
  fs::create_directories(data / "recordings");
  std::ofstream(data / "recordings" / "old.dav") << "old";
  std::ofstream(data / "pictures" / "new.jpg") << "new";
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(data / "recordings" / "old.dav", now - std::chrono::hours(2));
  fs::last_write_time(data / "pictures" / "new.jpg", now - std::chrono::hours(1));
  fs::create_symlink(outside / "secret", data / "link-to-file");
  fs::create_directory_symlink(outside / "folder", data / "link-to-folder");
  fs::create_hard_link(outside / "secret", data / "second-name");
  std::ofstream(data / ".ferrowyn-1-1.part") << "unfinished";
  std::ofstream(data / "theirs.txt") << "theirs";
  ASSERT_EQ(::chown((data / "theirs.txt").c_str(), 12345, 12345), 0)
      << "cannot give a file to another user: this test must run as root";
  std::ofstream(data / "line\nbreak.jpg") << "x";

  const std::string own = "http://127.0.0.1:" + std::to_string(service.port());
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    unsigned status;
  };
  const Case cases[] = {
      {{{"Sec-Fetch-Site", "same-origin"}}, 200},
      {{{"Origin", own}}, 200},
      {{}, 403},
      {{{"Sec-Fetch-Site", "none"}}, 403},
      {{{"Sec-Fetch-Site", "cross-site"}}, 403},
      {{{"Origin", "http://other.test"}}, 403},
      {{{"Origin", "null"}}, 403},
  };
  for (const Case& c : cases) {
    const auto response = HttpClient(service.port()).Get("/files", c.headers);
    ASSERT_EQ(response.result_int(), c.status) << (c.headers.empty() ? "" : c.headers[0].second);
    if (c.status != 200) {
      EXPECT_EQ(response.body().find("pictures"), std::string::npos) << response.body();
      continue;
    }
    EXPECT_EQ(response[http::field::content_type], "application/json");
    const Json::Value listing = Parse(response.body());
    std::vector<std::string> paths;
    for (const Json::Value& file : listing["files"]) paths.push_back(file["path"].asString());
    EXPECT_EQ(paths, (std::vector<std::string>{"pictures/new.jpg", "recordings/old.dav"}))
        << response.body();
    EXPECT_EQ(listing["files"][0]["size"], 3) << response.body();
    EXPECT_GT(listing["files"][0]["modified"].asInt64(), listing["files"][1]["modified"].asInt64());
    EXPECT_TRUE(listing["complete"].asBool());
  }
  service.Stop(SIGTERM);
}
#endif

// Which origins are let in is told to those pages only.
TEST(ServiceHttpHeadersTest, StatusNamesTheOriginsToAllowedPagesOnly) {
  RunningService service;
  const std::string own = "http://127.0.0.1:" + std::to_string(service.port());
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool origins;
  };
  const Case cases[] = {
      {{}, false},
      {{{"Sec-Fetch-Site", "none"}}, false},
      {{{"Sec-Fetch-Site", "same-origin"}}, true},
      {{{"Origin", own}}, true},
      {{{"Origin", "http://page.test"}}, true},
  };
  for (const Case& c : cases) {
    HttpClient client(service.port());
    const auto response = client.Get("/status", c.headers);
    ASSERT_EQ(response.result_int(), 200u);
    const Json::Value status = Parse(response.body());
    EXPECT_EQ(status["maxPages"], 3) << response.body();
    EXPECT_EQ(status.isMember("origins"), c.origins) << response.body();
  }
  service.Stop(SIGTERM);
}

TEST(ServiceHttpLimitsTest, RequestsTooLargeAreAnsweredBeforeTheClose) {
  RunningService service;
  ASSERT_EQ(Page(service.port()).Open(), 101) << "the service runs";
  const std::string host = "Host: 127.0.0.1:" + std::to_string(service.port()) + "\r\n";
  struct Case {
    std::string request;
    unsigned status;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n" + host + "X-Filler: " + std::string(16 * 1024, 'x') + "\r\n\r\n", 431},
      {"GET /" + std::string(16 * 1024, 'x') + " HTTP/1.1\r\n" + host + "\r\n", 431},
      {"GET / HTTP/1.1\r\n" + host + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'x'),
       413},
  };
  for (const Case& c : cases) {
    HttpClient client(service.port());
    const auto response = client.Exchange(c.request);
    EXPECT_EQ(response.result_int(), c.status) << c.request.substr(0, 40);
    EXPECT_FALSE(response.keep_alive());
  }
  service.Stop(SIGTERM);
}

// Connections that trickle their requests a byte at a time hold more than
// every HTTP place; other clients are still served, and a trickling
// request is cut at the request time-out however steadily it comes.
TEST(ServiceHttpLimitsTest, TricklingRequestsGiveWayAndAreCutAtTheDeadline) {
  constexpr int kPlaces = 4;
  RunningService service({{"FERROWYN_MAX_HTTP_CONNECTIONS", std::to_string(kPlaces)},
                          {"FERROWYN_HANDSHAKE_SECONDS", "3"}});
  ASSERT_EQ(GetStatus(service.port(), "/"), 200) << "the service runs";
  const std::string request =
      "GET /status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service.port()) + "\r\n";
  net::io_context ioc;
  std::vector<std::unique_ptr<tcp::socket>> slow;
  const auto Trickle = [&](std::size_t at) {
    for (auto& socket : slow) {
      beast::error_code ignored;
      net::write(*socket, net::buffer(&request[at % request.size()], 1), ignored);
    }
  };
  for (int i = 0; i < 2 * kPlaces; ++i) {
    slow.push_back(std::make_unique<tcp::socket>(ioc));
    slow.back()->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"),
                                       static_cast<unsigned short>(service.port())));
  }
  // A byte each, within every read's time-out, while others ask for pages.
  int served = 0;
  constexpr int kAsks = 8;
  for (int i = 0; i < kAsks; ++i) {
    Trickle(static_cast<std::size_t>(i));
    served += GetStatus(service.port(), "/") == 200;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(served, kAsks) << "trickling connections locked others out";
  Page page(service.port());
  EXPECT_EQ(page.Open(), 101) << "a page could not connect";

  // One trickler alone, a byte every 200 ms: cut once the whole request
  // has taken the time-out (3 s here), well before it would end.
  tcp::socket alone(ioc);
  alone.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"),
                              static_cast<unsigned short>(service.port())));
  const auto start = std::chrono::steady_clock::now();
  beast::error_code error;
  for (std::size_t at = 0; !error && at < 100; ++at) {
    net::write(alone, net::buffer(&request[at % request.size()], 1), error);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(error) << "the trickling request was never cut";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  service.Stop(SIGTERM);
}

}  // namespace
}  // namespace ferrowyn
