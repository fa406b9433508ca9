// The simulated host against an in-process stand-in plug-in: ownership of
// what the plug-in hands over, and what the host reports and answers.
#include "tools/hostsim/host.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "tools/hostscript/line_printer.h"
#include "tools/hostscript/output_sink.h"
#include "tools/hostsim/fake_plugin.h"

namespace hostsim {
namespace {

namespace host_interface = OrvikComponentInterface;
using test::FakeAdapter;
using Lines = std::vector<std::string>;

// Drives a Host through a LinePrinter into a list sink, so each test compares printed JSON lines.
// sink_ and printer_ are declared before host_, so they are built first and still exist while the
// host prints.
class HostTest : public ::testing::Test {
 protected:
  // The host is destroyed first and the load hook is cleared. The alive counts then check that
  // neither the host nor its teardown kept any adapter or method object alive.
  ~HostTest() override {
    host_.reset();
    test::OnLoad(nullptr);
    EXPECT_EQ(FakeAdapter::alive, 0) << "the host leaked an adapter";
    EXPECT_EQ(test::Method::alive, 0) << "the host leaked a method object";
  }

  // Installs the setup that the fake plug-in runs on its next LoadImplObjects, then calls that
  // export, so each Load leaves one more adapter alive.
  void Load(std::function<void(FakeAdapter&)> setup) {
    test::OnLoad(std::move(setup));
    host_->CallExport(Export::kLoadImplObjects);
  }
  // Moves out the lines printed since the last Take. The clear() puts the moved-from vector back
  // into a known empty state for the next lines.
  Lines Take() {
    Lines lines = std::move(sink_.lines);
    sink_.lines.clear();
    return lines;
  }
  host_interface::HostContext& context() { return *host_->context(); }
  // A set as the plug-in receives it.
  template <typename Set>
  Set* Query(const char* name) {
    // Reaches a set the same way the fake plug-in does. An empty Any, or one holding a different
    // pointer type, yields null.
    Foundation::Any any = context().QueryObject("", name);
    auto* holder = dynamic_cast<Foundation::Any::Holder<Foundation::CSharedPtr<Set>>*>(any.content);
    return holder ? holder->held.get() : nullptr;
  }

  hostscript::LineListSink sink_;
  hostscript::LinePrinter printer_{&sink_};
  std::unique_ptr<Host> host_ = std::make_unique<Host>(test::Exports(), &printer_);
};

// Each Load's adapter survives only through the host's copy. Release drops both adapters and
// prints nothing.
TEST_F(HostTest, HostCopiesKeepObjectsAliveUntilRelease) {
  Load(nullptr);
  Load(nullptr);
  // The plug-in has dropped its own references: only the host's copies remain.
  EXPECT_EQ(FakeAdapter::alive, 2);
  EXPECT_EQ(Take(), Lines(2, R"({"registerObject": "class Fake::CAdapter"})"));
  host_->Release();
  EXPECT_EQ(FakeAdapter::alive, 0);
  EXPECT_TRUE(Take().empty());
}

// Sets up one page method, one signal connection and one inbound entry, all pointing into the
// adapter, so that Release must forget each of them.
TEST_F(HostTest, ReleaseFreesMethodsAndForgetsWhatPointsIntoObjects) {
  Load([](FakeAdapter& a) {
    a.Publish("M", {}, [](int, const char*, const Foundation::ReplyDelegate&) { return true; });
    a.Connect("S", a.Bind<void>([&a] { a.Fire("fired", {}); }));
    a.adaptor = a.Query<host_interface::IAdaptorSet>(host_interface::kAdaptorSetName);
    a.adaptor->InboundText = a.Bind<void, const char*>([](const char*) {});
  });
  EXPECT_EQ(test::Method::alive, 1);
  host_->Release();
  EXPECT_EQ(test::Method::alive, 0);
  EXPECT_EQ(FakeAdapter::alive, 0);
  Take();

  // After Release the page method and inbound entry report errors. The signal, whose connection
  // was forgotten, prints nothing, and nothing reaches freed objects.
  host_->Call("M", std::nullopt, 1, "{}");
  host_->FireSignal("S", Json::Value(Json::arrayValue));
  host_->Inbound("{}");
  EXPECT_EQ(Take(), (Lines{R"({"error": "no page method M"})",
                           R"({"error": "no inbound entry is installed"})"}));
}

// Loads twice so that QueryObject for the adapter type has two candidates and must answer the
// latest.
TEST_F(HostTest, QueryObjectAnswersSetsLatestObjectsAndNotWithheldNames) {
  Load(nullptr);
  Load(nullptr);
  Take();
  EXPECT_NE(Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName), nullptr);
  EXPECT_EQ(Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName),
            Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName));
  // An unknown name is answered empty but is still printed as a query line.
  EXPECT_TRUE(context().QueryObject("", "struct Unknown").empty());

  Foundation::Any first = context().QueryObject("", "class Fake::CAdapter");
  ASSERT_FALSE(first.empty());
  // Withhold hides one name from later queries. The hidden query still prints its line, as the
  // last expected line shows.
  host_->Withhold(host_interface::kPlayerMgrSetName);
  EXPECT_TRUE(context().QueryObject("", host_interface::kPlayerMgrSetName).empty());
  EXPECT_EQ(Take(), (Lines{
                        R"({"query": "struct OrvikComponentInterface::IPlayerMgrSet"})",
                        R"({"query": "struct OrvikComponentInterface::IPlayerMgrSet"})",
                        R"({"query": "struct OrvikComponentInterface::IPlayerMgrSet"})",
                        R"({"query": "struct Unknown"})",
                        R"({"query": "class Fake::CAdapter"})",
                        R"({"query": "struct OrvikComponentInterface::IPlayerMgrSet"})",
                    }));
  // The answer is the adapter of the second LoadImplObjects, shared with the host.
  const auto& adapter =
      static_cast<Foundation::Any::Holder<Foundation::CSharedPtr<FakeAdapter>>*>(first.content)
          ->held;
  // The host holds one reference and `first` holds the other, so the count is 2 once the plug-in
  // has dropped its own.
  EXPECT_EQ(adapter.use_count(), 2);
}

TEST_F(HostTest, UnbindLeavesPairsNullByNameOrNumber) {
  auto* player = Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName);
  auto* customer = Query<host_interface::ICustomerInfoSet>(host_interface::kCustomerInfoSetName);
  ASSERT_TRUE(player && customer);
  // Each case names a pair either by method name or as "Set.slot". Every pair is viewed as an
  // UnusedPair so that empty() can be called on any pair type.
  const struct {
    const char* name;
    const void* pair;
  } cases[] = {
      {"SendRequest", &context().SendRequest},   {"HostContext.13", &context().FirePageEvent},
      {"GetViewPlayer", &player->GetViewPlayer}, {"IPlayerMgrSet.17", &player->DeviceSwitch},
      {"GetWebType", &customer->GetWebType},
  };
  for (const auto& c : cases) {
    const auto* pair = static_cast<const host_interface::UnusedPair*>(c.pair);
    EXPECT_FALSE(pair->empty()) << c.name;
    EXPECT_TRUE(host_->Unbind(c.name)) << c.name;
    EXPECT_TRUE(pair->empty()) << c.name;
  }
  // Unbinding GetViewPlayer leaves its neighbour FindViewPlayer bound.
  EXPECT_FALSE(player->FindViewPlayer.empty()) << "only the named pairs go";
  // Both return false because neither name is known to Unbind.
  EXPECT_FALSE(host_->Unbind("IPlayerMgrSet.2"));
  EXPECT_FALSE(host_->Unbind("Nothing"));
}

TEST_F(HostTest, QueriesAnswerSilentlyFromTheHostAnswers) {
  // The answers are set directly on the host object, and the sets read them when called.
  HostAnswers& answers = host_->answers();
  answers.web_type.reset();
  answers.view_player = 3;
  answers.view_player_by_view = {{1, 9}};
  answers.kind_path = {{"LiveSnapshot", "/snap"}};
  answers.view_rect = {1, 2, 3, 4};
  // The unsigned maximum checks that the device number passes through without narrowing.
  answers.current_device = 4294967295u;
  auto* display =
      Query<host_interface::IMultiNodeDisplayMgrSet>(host_interface::kDisplayMgrSetName);
  auto* player = Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName);
  auto* device = Query<host_interface::IDeviceManagerSet>(host_interface::kDeviceManagerSetName);
  auto* customer = Query<host_interface::ICustomerInfoSet>(host_interface::kCustomerInfoSetName);
  // Clears the query lines, so the final Take shows that the queries themselves print nothing.
  Take();

  EXPECT_EQ(customer->GetWebType(), nullptr);
  EXPECT_EQ(player->GetViewPlayer(0), 3);
  EXPECT_EQ(player->GetViewPlayer(1), 9);
  EXPECT_STREQ(customer->GetKindPath("LiveSnapshot"), "/snap");
  // An unknown kind gives empty text, not null, so EXPECT_STREQ can compare it.
  EXPECT_STREQ(customer->GetKindPath("Other"), "");
  EXPECT_EQ(display->GetViewRect(0).bottom, 4);
  EXPECT_EQ(device->GetCurrentDevice(), 4294967295u);
  EXPECT_TRUE(Take().empty());
}

// Each acting call prints one "host" line with its arguments in call order. Floats print as reals,
// so 0 becomes 0.0, and a reserved slot prints as "ImageShape.3" with no arguments.
TEST_F(HostTest, ActingOperationsAndHostObjectsAreRecorded) {
  host_->answers().player_flag = true;
  host_->answers().shape_visible = true;
  auto* display =
      Query<host_interface::IMultiNodeDisplayMgrSet>(host_interface::kDisplayMgrSetName);
  auto* player = Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName);
  auto* factory =
      Query<host_interface::IVideoAnalysisShapeFactorySet>(host_interface::kShapeFactorySetName);
  Take();

  EXPECT_TRUE(player->DeviceSwitch(7, true));
  // view_object and analysis_shape keep the host's starting values here, and both factories make
  // objects. Turning them off below makes both answer null.
  host_interface::IImageShape* shape = display->GetViewObject(2)->CreateShape("ImageShape");
  shape->SetGeometry(1.5f, 0, 100, 50);
  shape->SetImage(0, 0, 0, 0, "C:\\a.jpg", 3);
  EXPECT_TRUE(shape->IsVisible());
  // A call through a reserved slot is reported rather than ignored, so a wrong slot shows in the
  // output.
  shape->Reserved3();
  host_interface::IAnalysisShape* clip =
      factory->CreateAnalysisShape("RegionClip", 1, 2, host_->context());
  clip->ConfigureShape("clipShape", "{}", "");
  clip->ReleaseShape();
  EXPECT_EQ(Take(), (Lines{
                        R"({"host": "IPlayerMgrSet.17", "args": [7, true]})",
                        R"({"host": "CreateShape", "args": ["ImageShape"]})",
                        R"({"host": "SetGeometry", "args": [1.5, 0.0, 100.0, 50.0]})",
                        R"({"host": "SetImage", "args": [0, 0, 0, 0, "C:\\a.jpg", 3]})",
                        R"({"host": "ImageShape.3", "args": []})",
                        R"({"host": "CreateAnalysisShape", "args": ["RegionClip", 1, 2]})",
                        R"({"host": "ConfigureShape", "args": ["clipShape", "{}", ""]})",
                        R"({"host": "ReleaseShape", "args": []})",
                    }));

  host_->answers().view_object = false;
  host_->answers().analysis_shape = false;
  EXPECT_EQ(display->GetViewObject(2), nullptr);
  // Only the first Take is compared, so what these null-answering calls print is not checked.
  EXPECT_EQ(factory->CreateAnalysisShape("RegionClip", 1, 2, nullptr), nullptr);
}

// Queued replies for a method are used first, in order, and then the standing reply. Requests are
// matched by their parsed "method", so differently spaced JSON still matches. An unknown method or
// unparsable text gets "".
TEST_F(HostTest, SendRequestRepliesQueuedThenStandingThenEmpty) {
  host_->SetReply("A", "standing");
  host_->QueueReply("A", "one");
  host_->QueueReply("A", "two");
  const char* requests[] = {R"({"method": "A"})", "{\n   \"method\" : \"A\"\n}\n",
                            R"({"method": "A"})", R"({"method": "B"})", "not json"};
  std::vector<std::string> replies;
  for (const char* request : requests) replies.push_back(context().SendRequest(request));
  EXPECT_EQ(replies, (Lines{"one", "two", "standing", "", ""}));
  // The request line prints the text exactly as sent, not reformatted.
  EXPECT_EQ(Take()[1], R"({"request": "{\n   \"method\" : \"A\"\n}\n"})");
}

// The responder sees every request first. When it returns nullopt, the queued and then the
// standing replies are used as they would be without it.
TEST_F(HostTest, ResponderAnswersFirstAndFallsBackWhenItDeclines) {
  host_->SetReply("A", "standing");
  host_->QueueReply("A", "queued");
  std::vector<std::string> seen;
  host_->SetResponder([&](const std::string& request) -> std::optional<std::string> {
    seen.push_back(request);
    if (request.find("\"B\"") != std::string::npos) return std::string("device");
    return std::nullopt;
  });
  EXPECT_STREQ(context().SendRequest(R"({"method": "B"})"), "device");
  EXPECT_STREQ(context().SendRequest(R"({"method": "A"})"), "queued");
  EXPECT_STREQ(context().SendRequest(R"({"method": "A"})"), "standing");
  EXPECT_EQ(seen.size(), 3u);
}

// Each argument kind prints as its own one-key record. A null text prints as null, a default
// Record prints as {"empty": true}, and a filled record shows only its kind.
TEST_F(HostTest, EventsShowEveryRecordKind) {
  Load([](FakeAdapter& a) {
    a.Fire("Kinds", {test::Int(-5), test::Real(0.5), test::Bool(true), test::Text("a\"b"),
                     test::Text(nullptr), test::Text("t2", Foundation::EventVariant::kText2),
                     test::Record(), test::Record::Of(7, "x", 1)});
    a.Fire("None", {});
    // A null record list with a count of 2 still prints the event, with no arguments, followed by
    // an error line.
    a.context->FirePageEvent("Broken", nullptr, 2);
  });
  EXPECT_EQ(
      Take(),
      (Lines{
          R"({"registerObject": "class Fake::CAdapter"})",
          R"({"event": "Kinds", "args": [{"int": -5}, {"real": 0.5}, {"bool": true}, )"
          R"({"text": "a\"b"}, {"text": null}, {"text2": "t2"}, {"empty": true}, {"kind": 7}]})",
          R"({"event": "None", "args": []})",
          R"({"event": "Broken", "args": []})",
          R"({"error": "FirePageEvent: 2 arguments given without records"})",
      }));
}

// Delegates on one signal run in the order they were connected, and the host converts each JSON
// argument to the delegate's parameter type. The cases below check both the fits and the misfits.
TEST_F(HostTest, SignalsCallDelegatesOfEveryTypeInConnectionOrder) {
  Load([](FakeAdapter& a) {
    a.Connect("S", a.Bind<void>([&a] { a.Fire("none", {}); }));
    a.Connect("S", a.Bind<void, HWND>([&a](HWND w) {
      a.Fire("window", {test::Int(static_cast<int>(reinterpret_cast<std::uintptr_t>(w)))});
    }));
    a.Connect("U", a.Bind<void, unsigned int>(
                       [&a](unsigned u) { a.Fire("unsigned", {test::Int(static_cast<int>(u))}); }));
    a.Connect("I", a.Bind<void, int>([&a](int i) { a.Fire("int", {test::Int(i)}); }));
    a.Connect("R", a.Bind<void, int, const wpRect&>([&a](int i, const wpRect& r) {
      a.Fire("rect", {test::Int(i), test::Real(r.left), test::Real(r.bottom)});
    }));
    a.Connect("T",
              a.Bind<void, int, const char*, int, int>([&a](int i, const char* t, int j, int k) {
                a.Fire("text", {test::Int(i), test::Text(t), test::Int(j), test::Int(k)});
              }));
    // Connecting a plain int stores a value the host cannot call, which is reported at the end as
    // an unknown type.
    a.Connect("X", 42);
  });
  Take();
  const struct {
    const char* signal;
    const char* args;
    Lines lines;
  } cases[] = {
      {"S",
       "[]",
       {R"({"event": "none", "args": []})", R"({"event": "window", "args": [{"int": 0}]})"}},
      {"U", "[4294967295]", {R"({"event": "unsigned", "args": [{"int": -1}]})"}},
      {"I", "[-3]", {R"({"event": "int", "args": [{"int": -3}]})"}},
      {"R",
       "[2, [0.5, 1, 2, 3.5]]",
       {R"({"event": "rect", "args": [{"int": 2}, {"real": 0.5}, {"real": 3.5}]})"}},
      {"T",
       R"([1, "name", 2, 3])",
       {R"({"event": "text", "args": [{"int": 1}, {"text": "name"}, {"int": 2}, {"int": 3}]})"}},
      // Missing trailing arguments are zero values.
      {"T",
       "[]",
       {R"({"event": "text", "args": [{"int": 0}, {"text": ""}, {"int": 0}, {"int": 0}]})"}},
      {"R", "[1]", {R"({"event": "rect", "args": [{"int": 1}, {"real": 0.0}, {"real": 0.0}]})"}},
      // Misfits are reported and the delegate is not called.
      {"I", R"(["x"])", {R"({"error": "signal I: argument 1 is not an int"})"}},
      {"U", "[-1]", {R"({"error": "signal U: argument 1 is not an unsigned int"})"}},
      {"R",
       "[1, [1, 2]]",
       {R"({"error": "signal R: argument 2 is not [left, top, right, bottom]"})"}},
      {"I", "[1, 2]", {R"({"error": "signal I: the delegate takes 1 argument(s), 2 given"})"}},
      {"Nobody", "[]", {}},
  };
  // Each case fires once and takes only its own lines. A signal with no connections, such as
  // "Nobody", prints nothing.
  for (const auto& c : cases) {
    Json::Value args;
    Json::Reader().parse(c.args, args);
    host_->FireSignal(c.signal, args);
    EXPECT_EQ(Take(), c.lines) << c.signal << " " << c.args;
  }
  host_->FireSignal("X", Json::Value(Json::arrayValue));
  const Lines unknown = Take();
  ASSERT_EQ(unknown.size(), 1u);
  // rfind at position 0 checks only the prefix, since the rest of the message names the held type,
  // which this test does not fix.
  EXPECT_EQ(unknown[0].rfind(R"({"error": "signal X: the connection holds an unknown type)", 0), 0u)
      << unknown[0];
}

// The delegate connected while "S" runs is recorded, as the connect line shows, but it is not
// called during the same firing.
TEST_F(HostTest, DelegatesConnectedDuringASignalWaitForItsNextFiring) {
  Load([](FakeAdapter& a) {
    a.Connect("S", a.Bind<void>([&a] {
      a.Fire("first", {});
      a.Connect("S", a.Bind<void>([&a] { a.Fire("later", {}); }));
    }));
  });
  Take();
  host_->FireSignal("S", Json::Value(Json::arrayValue));
  EXPECT_EQ(Take(), (Lines{R"({"event": "first", "args": []})", R"({"connect": "S"})"}));
}

TEST_F(HostTest, PageMethodsAreRegisteredInvokedAndReported) {
  Load([](FakeAdapter& a) {
    // A 100-character parameter name checks that long names are registered and read back whole.
    a.Publish("M", {"a", std::string(100, 'x'), "b"},
              [](int id, const char* text, const Foundation::ReplyDelegate& reply) {
                reply((std::to_string(id) + ":" + text).c_str());
                return true;
              });
    // A second registration under the same name is kept beside the first rather than replacing it.
    a.Publish("M", {}, [](int, const char*, const Foundation::ReplyDelegate&) { return false; });
    // An exception leaving Invoke is reported: a std::exception by its what(), anything else as
    // "unknown exception".
    a.Publish("Throws", {}, [](int, const char*, const Foundation::ReplyDelegate&) -> bool {
      throw std::runtime_error("bad cast");
    });
    a.Publish("ThrowsOther", {},
              [](int, const char*, const Foundation::ReplyDelegate&) -> bool { throw 1; });
  });
  EXPECT_EQ(Take(), (Lines{
                        R"({"registerObject": "class Fake::CAdapter"})",
                        R"({"registerMethod": "M", "params": ["a", ")" + std::string(100, 'x') +
                            R"(", "b"]})",
                        R"({"registerMethod": "M", "params": []})",
                        R"({"registerMethod": "Throws", "params": []})",
                        R"({"registerMethod": "ThrowsOther", "params": []})",
                    }));
  // With no registration index the call goes to the latest registration of M, whose Invoke
  // refuses. Index 0 reaches the first registration, which replies with its id and text.
  host_->Call("M", std::nullopt, 1, "{}");
  host_->Call("M", 0, 7, R"({"params": {}})");
  host_->CheckParams("M", 0, std::nullopt, "ok");
  host_->CheckParams("M", 0, 2, "ok");
  host_->Template("M", std::nullopt);
  host_->ParamNames("M", 0, std::nullopt);
  host_->ParamNames("M", 0, 2);
  host_->Call("Throws", std::nullopt, 1, "{}");
  host_->Call("ThrowsOther", std::nullopt, 1, "{}");
  // Index 2 is past both registrations of M, so an error is printed and nothing is called.
  host_->Call("M", 2, 1, "{}");
  EXPECT_EQ(Take(), (Lines{
                        R"({"invoke": false})",
                        R"({"reply": "7:{\"params\": {}}"})",
                        R"({"checkParams": true})",
                        R"({"checkParams": false})",
                        R"({"template": "{\"template\": true}"})",
                        R"({"paramNames": ["a", ")" + std::string(100, 'x') + R"(", "b"]})",
                        R"({"paramNames": false})",
                        R"({"exception": "bad cast"})",
                        R"({"exception": "unknown exception"})",
                        R"({"error": "no registration 2 of page method M"})",
                    }));
}

// The inbound entry exists only after the signal's delegate writes it.
TEST_F(HostTest, InboundEntryIsReportedWhereThePluginWritesIt) {
  Load([](FakeAdapter& a) {
    a.Connect("WebTypeSignal", a.Bind<void>([&a] {
      a.adaptor = a.Query<host_interface::IAdaptorSet>(host_interface::kAdaptorSetName);
      a.adaptor->InboundText = a.Bind<void, const char*>([&a](const char* text) {
        if (std::string(text) == "throw") throw std::runtime_error("inbound");
        a.Fire("Inbound", {test::Text(text)});
      });
      a.Connect("Later", a.Bind<void>([] {}));
    }));
  });
  // The first Inbound arrives before any entry is written, so it reports an error.
  host_->Inbound("early");
  // Inside the delegate, the IAdaptorSet query line prints, then the entry line when InboundText
  // is written, then the later connect, following the order of the delegate's steps.
  host_->FireSignal("WebTypeSignal", Json::Value(Json::arrayValue));
  host_->Inbound("{\"event\": \"E\"}");
  // An exception thrown by the inbound delegate is reported rather than passed out of Inbound.
  host_->Inbound("throw");
  EXPECT_EQ(Take(), (Lines{
                        R"({"registerObject": "class Fake::CAdapter"})",
                        R"({"connect": "WebTypeSignal"})",
                        R"({"error": "no inbound entry is installed"})",
                        R"({"query": "struct OrvikComponentInterface::IAdaptorSet"})",
                        R"({"inboundEntry": true})",
                        R"({"connect": "Later"})",
                        R"({"event": "Inbound", "args": [{"text": "{\"event\": \"E\"}"}]})",
                        R"({"exception": "inbound"})",
                    }));
}

// Player 5 is armed with `first`. When called, `first` rearms 5 with `second` through a local copy
// that dies on return, which works because HostSets keeps its own copy. The next state for 5
// therefore reaches `second`.
TEST_F(HostTest, PlayerStateCallsTheDelegateArmedLastForThePlayer) {
  Load([](FakeAdapter& a) {
    // The plug-in's Query answers a counted pointer, and .get() takes the raw set from it.
    auto* player = a.Query<host_interface::IPlayerMgrSet>(host_interface::kPlayerMgrSetName).get();
    host_interface::PlayerStateDelegate second =
        a.Bind<bool, int, int, int, int>([&a](int, int id, int state, int) {
          a.Fire("second", {test::Int(id), test::Int(state)});
          return true;
        });
    host_interface::PlayerStateDelegate first =
        a.Bind<bool, int, int, int, int>([&a, player, second](int, int id, int, int) {
          a.Fire("first", {});
          host_interface::PlayerStateDelegate again = second;
          player->RewatchPlayerState(id, &again);
          return true;
        });
    player->WatchPlayerState(5, &first);
  });
  Take();
  host_->PlayerState(0, 5, 2, 0);
  host_->PlayerState(0, 5, 3, 0);
  // Nothing was ever armed for player 6, so an error is printed instead.
  host_->PlayerState(0, 6, 2, 0);
  EXPECT_EQ(Take(), (Lines{
                        R"({"event": "first", "args": []})",
                        R"({"host": "RewatchPlayerState", "args": [5]})",
                        R"({"event": "second", "args": [{"int": 5}, {"int": 3}]})",
                        R"({"error": "no player-state delegate is armed for player 6"})",
                    }));
}

}  // namespace
}  // namespace hostsim
