/*
 * Builds the benchmark lines. Each line has a name, an optional setup, the plug-in side ("ours")
 * and a floor of the JSON work that side cannot avoid. Call lines invoke a published page method
 * with a fixed call text. Event lines push an inbound event text. Styled lines compare
 * Foundation::WriteStyled with Json::StyledWriter on one document, and the peer lines come last.
 * The floors are built from Parse, Write, WriteRequest, WriteReply and ReadResult, with
 * benchmark::DoNotOptimize keeping their results alive. Lines loads the plug-in and builds every
 * line once, on its first call.
 */
#include "tools/bench/bench_lines.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include "runtime/json_text.h"
#include "tools/bench/bench_documents.h"
#include "tools/bench/bench_host.h"
#include "tools/bench/bench_peer.h"
#include "tools/hostsim/plugin_loader.h"

namespace bench {
namespace {

// The floor's reader: made once, so that a parse costs only the parse.
void Parse(const char* text, Json::Value* value) {
  static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  // The end comes from the text's length, so the text must be NUL-terminated. Parse errors are
  // discarded and only the failure itself is reported, as a throw.
  const char* end = text + std::char_traits<char>::length(text);
  if (!reader->parse(text, end, value, nullptr)) throw std::runtime_error("floor: bad JSON");
  benchmark::DoNotOptimize(value);
}

void Write(const Json::Value& value) {
  std::string text = Foundation::WriteStyled(value);
  benchmark::DoNotOptimize(text.data());
}

void WriteRequest(const char* method, Json::Value params) {
  Json::Value request;
  request["method"] = method;
  request["params"] = std::move(params);
  Write(request);
}

void WriteReply(int id, Json::Value result) {
  Json::Value reply;
  reply["id"] = id;
  reply["result"] = std::move(result);
  Write(reply);
}

// The result a page method reads from a reply.
Json::Value ReadResult(const char* reply) {
  Json::Value root;
  Parse(reply, &root);
  // A reply without a "result" member yields a null value here rather than a throw.
  return root["result"];
}

// What ConnectRealVideo cannot avoid on a cache miss: the call's parameters,
// the connection request, its player id, the auto-focus request, the reply.
void ConnectRealVideoFloor() {
  Json::Value call;
  Parse(kConnectRealVideoCall, &call);
  const Json::Value& in = call["params"];
  Json::Value params;
  params["channel"] = in["channel"].asInt();
  params["stream"] = in["stream"].asInt();
  params["protocol"] = 0;
  WriteRequest("ConnectRealVideo", std::move(params));
  // kPlayerReply's result is 3, so player is 3 and the final reply's result is true.
  const int player = ReadResult(kPlayerReply).asInt();
  Json::Value focus;
  focus["viewIndex"] = 0;
  focus["enable"] = true;
  WriteRequest("ActivateAutoFocus", std::move(focus));
  WriteReply(1, player > 0);
}

// A repeated login with an authority list: log out, log in, forward the
// list, set the render type and hide the buttons; five requests.
void LoginDeviceExFloor() {
  Json::Value call;
  Parse(kLoginDeviceExCall, &call);
  const Json::Value& in = call["params"];
  // The logout request's params is the number 0, not an object.
  WriteRequest("LogoutDevice", 0);
  Json::Value login;
  login["ip"] = in["ip"].asCString();
  login["svrPort"] = in["port"].asInt();
  login["userName"] = in["username"].asCString();
  login["password"] = in["password"].asCString();
  login["specCap"] = in["specCap"].asInt();
  WriteRequest("LoginDevice", std::move(login));
  // kLoginReply's result, 5, is above 0, so the final reply carries 0; a result of 0 or below
  // would give -1.
  const int result = ReadResult(kLoginReply).asInt();
  Json::Value authority;
  authority["info"] = R"(["Live","Playback","Config"])";
  WriteRequest("SetAuthorityInfo", std::move(authority));
  Json::Value render;
  render["type"] = 1;
  render["renderType"] = 4;
  WriteRequest("SetDecodeRenderType", std::move(render));
  Json::Value buttons;
  buttons["visible"] = false;
  WriteRequest("SetVisibilityOfAllButtons", std::move(buttons));
  WriteReply(1, result > 0 ? 0 : -1);
}

void SetFeShowModeFloor() {
  Json::Value call;
  Parse(kSetFeShowModeCall, &call);
  Json::Value params;
  // Only mode 3 maps to a name, and any other mode sends an empty text; the call text holds 3, so
  // "BkTwoPano" goes out.
  params["mode"] = call["params"]["mode"].asInt() == 3 ? "BkTwoPano" : "";
  WriteRequest("SetFeShowMode", std::move(params));
  WriteReply(1, ReadResult(kTrueReply).asBool());
}

// A new shape: the call's five texts go out in one request (the data text
// as it came, the page's names being the service's here), and the shape's
// number comes back as a decimal text.
void CreateMainShapeFloor() {
  Json::Value call;
  Parse(kCreateMainShapeCall, &call);
  const Json::Value& in = call["params"];
  Json::Value params;
  params["eventName"] = in["eventName"].asCString();
  params["shapeType"] = in["shapeType"].asCString();
  // The value read from makedName goes out under markedName.
  params["markedName"] = in["makedName"].asCString();
  params["data"] = in["data"].asCString();
  params["param"] = in["param"].asCString();
  params["containerID"] = 0;
  WriteRequest("CreateMainVideoAnalyseShape", std::move(params));
  // The text "42" becomes the number 42. A non-numeric text would make std::stoi throw
  // std::invalid_argument.
  WriteReply(1, std::stoi(ReadResult(kShapeReply).asString()));
}

void ParseFloor(const char* text) {
  Json::Value root;
  Parse(text, &root);
}

// A shape's change: besides the parse, the page event's one argument is a
// styled document of the event name and the shape's page-side fields.
void VideoAnalyzeConfigFloor() {
  Json::Value root;
  Parse(kVideoAnalyzeConfigEvent, &root);
  const Json::Value& in = root["params"];
  Json::Value document;
  document["EventName"] = in["eventName"].asString();
  Json::Value& shape = document["EventParam"];
  shape["ShapeName"] = in["markedName"].asString();
  // shapeID arrives as the text "7" and goes out as the number 7.
  shape["ShapeID"] = std::stoi(in["shapeID"].asString());
  shape["PreShapeState"] = in["preState"].asInt();
  shape["ShapeState"] = in["curState"].asInt();
  Write(document);
}

Json::Value RequestDocument() {
  Json::Value request;
  request["method"] = "LoginDevice";
  request["params"]["ip"] = "192.168.1.108";
  request["params"]["svrPort"] = 37777;
  request["params"]["userName"] = "admin";
  request["params"]["password"] = "admin123";
  request["params"]["specCap"] = 0;
  return request;
}

Json::Value ReplyDocument() {
  Json::Value reply;
  reply["id"] = 12;
  reply["result"]["playerId"] = 3;
  reply["result"]["size"].append(1920);
  reply["result"]["size"].append(1080);
  reply["result"]["fps"] = 25.0;
  reply["result"]["codec"] = "H.265";
  return reply;
}

// Both lambdas capture document by reference, so it must outlive the line; every caller passes a
// static document.
BenchLine StyledLine(const char* name, const Json::Value& document) {
  return {std::string("styled/") + name, nullptr,
          [&document] {
            std::string text = Foundation::WriteStyled(document);
            benchmark::DoNotOptimize(text.data());
          },
          [&document] {
            Json::StyledWriter writer;
            std::string text = writer.write(document);
            benchmark::DoNotOptimize(text.data());
          }};
}

// The plug-in and one host for all lines; the host goes first.
struct Session {
  std::unique_ptr<hostsim::LoadedPlugin> library;
  std::unique_ptr<BenchHost> host;
  // host is reset before library is destroyed, so the host's teardown runs while the plug-in is
  // still loaded.
  ~Session() { host.reset(); }
};

Foundation::IComInterface* MethodOrThrow(BenchHost* host, const char* name) {
  Foundation::IComInterface* method = host->Method(name);
  if (method == nullptr) throw std::runtime_error(std::string("no page method ") + name);
  return method;
}

// The method is looked up once, when the line is built, so a missing page method fails the whole
// build rather than a timed loop.
BenchLine CallLine(BenchHost* host, const char* name, const char* call_text, const char* reply,
                   std::function<void()> floor) {
  Foundation::IComInterface* method = MethodOrThrow(host, name);
  // All lines share one host and its single reply, so each call line's setup installs the reply
  // its method expects before that line runs.
  return {std::string("call/") + name, [host, reply] { host->SetReply(reply); },
          [host, method, call_text] {
            // A refused call throws out of the benchmark loop instead of being timed.
            if (!host->Call(method, call_text)) throw std::runtime_error("call refused");
          },
          std::move(floor)};
}

BenchLine EventLine(BenchHost* host, const char* name, const char* text,
                    std::function<void()> floor = nullptr) {
  // Without a floor of its own, an event line's floor is the parse of its text alone.
  if (!floor) floor = [text] { ParseFloor(text); };
  return {std::string("event/") + name, nullptr, [host, text] { host->Inbound(text); },
          std::move(floor)};
}

std::vector<BenchLine> BuildLines(Session* session, const std::string& plugin_path) {
  std::string error;
  // A load failure throws with the loader's error text. The host is made only once the library
  // sits in the session.
  session->library = hostsim::LoadPlugin(plugin_path, &error);
  if (!session->library) throw std::runtime_error(error);
  session->host = std::make_unique<BenchHost>(session->library->exports());
  BenchHost* host = session->host.get();

  // A first login and a stored authority list put LoginDeviceEx on its
  // five-request path.
  host->SetReply(kLoginReply);
  // The two calls run in this order with kLoginReply answering both, and a refusal of either
  // throws with the method's name.
  for (const auto& [name, call_text] : {std::pair{"SetConfig", kSetConfigAuthorityCall},
                                        std::pair{"LoginDeviceEx", kLoginDeviceExCall}}) {
    if (!host->Call(MethodOrThrow(host, name), call_text)) {
      throw std::runtime_error(std::string(name) + " refused");
    }
  }

  // These are static because StyledLine keeps references to them for as long as the lines live.
  static const Json::Value request = RequestDocument();
  static const Json::Value reply = ReplyDocument();
  std::vector<BenchLine> lines;
  // No set answers GetViewPlayer, so every connection misses the cache.
  lines.push_back(CallLine(host, "ConnectRealVideo", kConnectRealVideoCall, kPlayerReply,
                           ConnectRealVideoFloor));
  lines.push_back(
      CallLine(host, "LoginDeviceEx", kLoginDeviceExCall, kLoginReply, LoginDeviceExFloor));
  lines.push_back(
      CallLine(host, "SetFeShowMode", kSetFeShowModeCall, kTrueReply, SetFeShowModeFloor));
  lines.push_back(CallLine(host, "CreateMainVideoAnalyseShape", kCreateMainShapeCall, kShapeReply,
                           CreateMainShapeFloor));
  lines.push_back(EventLine(host, "SelectedFileInfo", kSelectedFileInfoEvent));
  lines.push_back(EventLine(host, "FocusStatus", kFocusStatusEvent));
  lines.push_back(
      EventLine(host, "VideoAnalyzeConfig", kVideoAnalyzeConfigEvent, VideoAnalyzeConfigFloor));
  lines.push_back(StyledLine("request", request));
  lines.push_back(StyledLine("reply", reply));
  lines.push_back(StyledLine("analysis4k", AnalysisDocument()));
  // The peer lines take no host or plug-in and follow all the others.
  for (BenchLine& line : PeerLines()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

const std::vector<BenchLine>& Lines(const std::string& plugin_path) {
  // session is constructed before lines, so it is destroyed after them. plugin_path counts only on
  // the first call; later calls get the same lines whatever path they pass.
  static Session session;
  static const std::vector<BenchLine> lines = BuildLines(&session, plugin_path);
  return lines;
}

}  // namespace bench
