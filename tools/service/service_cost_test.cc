// What a page's import and a reader of the data folder cost the running
// service: a settings file of many tiny values is refused while it is
// scanned, before it becomes a tree, and a data file goes out a piece at a
// time as the client takes it, so that neither grows the service's memory
// with the size of the file, and another page's calls are answered
// meanwhile.
#include <cstdlib>
#include <fstream>

#include "tools/service/connection_limits.h"
#include "tools/service/service_test_page.h"

namespace ferrowyn {
namespace {

using namespace test;

// The most memory the service has held so far, in KiB.
long PeakKiB(const ChildProcess& process) {
  std::ifstream status("/proc/" + std::to_string(process.ProcessId()) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// AddressSanitizer keeps freed memory in quarantine and shadows all of it;
// the service's figures would be the sanitizer's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeaningful = false;
#else
constexpr bool kMemoryMeaningful = true;
#endif

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A page whose session is open and whose device is logged in.
std::unique_ptr<Page> LoggedInPage(int port) {
  auto page = std::make_unique<Page>(port);
  EXPECT_EQ(page->Open(), 101);
  page->OpenSession();
  EXPECT_TRUE(page->Publishes("LoginDeviceEx"));
  EXPECT_EQ(page->Result("LoginDeviceEx", LoginParams()), 0);
  return page;
}

// Another page's calls are answered, each once.
void ExpectAnswered(Page& page, int calls) {
  for (int i = 0; i < calls; ++i)
    EXPECT_EQ(page.Result("host.selectView", JsonObject({{"view", 0}})), true);
}

TEST(ServiceCostTest, AnImportOfManyTinyValuesIsRefusedBeforeItIsParsed) {
  RunningService service;
  std::unique_ptr<Page> importer = LoggedInPage(service.port());
  std::unique_ptr<Page> other = LoggedInPage(service.port());
  // Within the size an import reads (the settings' worth), but some eight
  // million values: hundreds of megabytes once parsed.
  std::string many = R"({"a": [0)";
  while (many.size() < (16u << 20) - 8) many += ",0";
  WriteFile(service.data_dir() / "many.json", many + "]}");
  WriteFile(service.data_dir() / "small.json", R"({"ShowToolbar": {"flag": true}})");
  const long before = PeakKiB(service.process());

  for (const char* file : {"many.json", "small.json"}) {
    EXPECT_EQ(importer->Result("PostOneHttpRequest", JsonObject({{"url", "http://10.0.0.8/i"},
                                                                 {"fileName", file},
                                                                 {"contentType", ""},
                                                                 {"sessionID", "s1"},
                                                                 {"event", ""}})),
              true);
    ExpectAnswered(*other, 5);
  }
  // The reports, in order: refused, then taken.
  std::vector<std::string> codes;
  while (codes.size() < 2) {
    const std::optional<Json::Value> message = importer->Next();
    ASSERT_TRUE(message) << "both imports are reported";
    const Json::Value& first = (*message)["args"][0];
    if ((*message)["event"] != "message" || !first.isString()) continue;
    const std::string text = first.asString();
    if (text.find("configFileImport") == std::string::npos) continue;
    codes.push_back(Parse(text)["params"]["code"].asString());
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "200"}));
  if (kMemoryMeaningful) {
    // The text itself is read whole (16 MiB); the tree is never built.
    EXPECT_LT(PeakKiB(service.process()) - before, 48 * 1024);
  }
}

// A raw connection that asks for `target` and then reads only when told.
class RawReader {
 public:
  RawReader(int port, const std::string& target, const char* method = "GET") : socket_(ioc_) {
    socket_.connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    const std::string request = std::string(method) + " " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    net::write(socket_, net::buffer(request));
  }
  // The whole response, read to its end.
  http::response<http::string_body> ReadAll(bool head = false) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64u << 20);
    parser.skip(head);
    beast::flat_buffer buffer;
    beast::error_code error;
    http::read(socket_, buffer, parser, error);
    EXPECT_FALSE(error) << error.message();
    return parser.release();
  }

 private:
  net::io_context ioc_;
  tcp::socket socket_;
};

TEST(ServiceCostTest, DataFilesGoOutInPiecesAsTheClientTakesThem) {
  RunningService service;
  std::unique_ptr<Page> page = LoggedInPage(service.port());
  // Every size around a piece's edges comes out whole.
  const std::size_t sizes[] = {
      0, 1, kDataPiece - 1, kDataPiece, kDataPiece + 1, 3 * kDataPiece + 17};
  for (std::size_t size : sizes) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i * 7 % 26);
    WriteFile(service.data_dir() / "piece.bin", content);
    const auto response = RawReader(service.port(), "/data/piece.bin").ReadAll();
    EXPECT_EQ(response.result_int(), 200u) << size;
    EXPECT_TRUE(response.body() == content) << size;
    const auto head = RawReader(service.port(), "/data/piece.bin", "HEAD").ReadAll(true);
    EXPECT_EQ(head[http::field::content_length], std::to_string(size)) << size;
  }

  // Readers that ask for a large file and never read it.
  WriteFile(service.data_dir() / "large.bin", std::string(16'000'000, 'x'));
  const long before = PeakKiB(service.process());
  std::vector<std::unique_ptr<RawReader>> stalled;
  for (int i = 0; i < 16; ++i)
    stalled.push_back(std::make_unique<RawReader>(service.port(), "/data/large.bin"));
  // Time for the service to send what the connections take.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ExpectAnswered(*page, 5);
  if (kMemoryMeaningful) {
    // Sixteen pieces, not sixteen files.
    EXPECT_LT(PeakKiB(service.process()) - before, 32 * 1024);
  }
  // Meanwhile a reader that reads gets the whole file.
  const auto whole = RawReader(service.port(), "/data/large.bin").ReadAll();
  EXPECT_EQ(whole.body().size(), 16'000'000u);
}

}  // namespace
}  // namespace ferrowyn
