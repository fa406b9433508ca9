// The script language: which lines are refused before anything runs, and
// how accepted lines reach the host.
#include "tools/hostscript/script.h"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tools/hostscript/host_keys.h"
#include "tools/hostscript/json_line.h"
#include "tools/hostscript/line_printer.h"
#include "tools/hostscript/output_sink.h"
#include "tools/hostsim/fake_plugin.h"

namespace hostscript {

using hostsim::Host;
using hostsim::HostAnswers;
namespace {

// Every line the host reports goes through printer_ into sink_.lines; the members are declared in
// the order in which each is needed by the next.
class ScriptTest : public ::testing::Test {
 protected:
  // Resets the fake plug-in's load hook that some tests set, so that it does not carry over into
  // the next test.
  ~ScriptTest() override { hostsim::test::OnLoad(nullptr); }
  LineListSink sink_;
  LinePrinter printer_{&sink_};
  Host host_{hostsim::test::Exports(), &printer_};
};

TEST_F(ScriptTest, RefusesInvalidLinesWithTheReason) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {R"({"call": "A")", "not JSON"},
      {R"({"call": "A"} x)", "not JSON"},
      {R"({"call": "A", "call": "B"})", "not JSON"},
      {R"({"call": "A"} // note)", "not JSON"},
      {R"(["call"])", "not an object"},
      {"{}", "no command"},
      {R"({"jump": 1})", "unknown command jump"},
      {R"({"call": "A", "start": true})", "more than one command"},
      {R"({"call": "A", "param": {}})", "\"call\" takes no argument \"param\""},
      {R"({"call": 5})", "\"call\" must be a text"},
      {R"({"call": "A", "id": "7"})", "\"id\" must be an integer"},
      {R"({"silence": false})", "\"silence\" takes true"},
      {R"({"replyOnceWithHost": "M", "then": {}})", "\"text\" must be a text"},
      {R"({"replyOnceWithHost": "M", "text": "", "then": {"bogus": 1}})", "unknown host key"},
      {R"({"call": "A", "id": 4294967296})", "\"id\" must be an integer"},
      {R"({"call": "A", "nth": -1})", "\"nth\" must not be negative"},
      {R"({"call": "A", "text": "{}", "params": {}})", "not both"},
      {R"({"start": false})", "\"start\" takes true"},
      {R"({"start": true, "quiet": 1})", "\"quiet\" must be true or false"},
      {R"({"export": "Unload"})", "no export is named Unload"},
      {R"({"reply": {"A": 5}})", "the reply of A must be a text"},
      {R"({"replyOnce": {"A": ["x", 1]}})", "must be a text"},
      {R"({"host": {"currentview": 1}})", "unknown host key \"currentview\""},
      {R"({"host": {"viewRect": [1, 2, 3]}})", "[left, top, right, bottom]"},
      {R"({"host": {"viewPlayer": {"one": 2}}})", "view indexes"},
      {R"({"host": {"currentDevice": -1}})", "unsigned"},
      {R"({"host": {"displayFlag": 1}})", "true or false"},
      {R"({"unbind": ["SendRequest", "Send"]})", "no host pair is named Send"},
      {R"({"unbind": "SendRequest"})", "array of texts"},
      {R"({"signal": "S", "args": 1})", "\"args\" must be an array"},
      {R"({"playerState": [0, 5, 2]})", "four integers"},
      {R"({"paramNames": "A", "count": 1001})", "at most 1000"},
  };
  // The reason need only appear somewhere in the error, so each case gives a telling part of the
  // message.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(RunScriptLine(&host_, c.line, &error)) << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
  }
  // None of the refused lines printed anything.
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(ScriptTest, SkipsBlankAndCommentLinesAndStopsAtTheFirstBadOne) {
  hostsim::test::OnLoad([](hostsim::test::FakeAdapter& a) { a.Fire("loaded", {}); });
  std::istringstream script(
      "# a session\r\n"
      "\n"
      "   \t\n"
      "  # indented comment\n"
      "{\"export\": \"LoadImplObjects\"}\r\n"
      "{\"call\": }\n"
      "{\"export\": \"LoadImplObjects\"}\n");
  std::string error;
  // 2 is kExitInvalidLine.
  EXPECT_EQ(RunScript(&host_, script, &error), 2);
  // rfind with position 0 checks for a prefix; the bad line is 6 because the comment and blank
  // lines are counted too.
  EXPECT_EQ(error.rfind("line 6: not JSON", 0), 0u) << error;
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{R"({"registerObject": "class Fake::CAdapter"})",
                                                   R"({"event": "loaded", "args": []})"}));
}

TEST_F(ScriptTest, HostKeysSetTheAnswersAndABadKeyChangesNothing) {
  std::string error;
  // viewPlayer given as an object fills the per-view map, with keys such as "1" and "-2" read as
  // ints, and leaves view_player at 0; the 2.5 becomes the float 2.5f in view_rect.top.
  ASSERT_TRUE(RunScriptLine(
      &host_,
      R"({"host": {"viewPlayer": {"1": 9, "-2": 4}, "kindPath": {"k": "/p"}, )"
      R"("viewRect": [1, 2.5, 3, 4], "currentDevice": 4294967295, "viewObject": false}})",
      &error))
      << error;
  const HostAnswers& a = host_.answers();
  EXPECT_EQ(a.view_player, 0);
  EXPECT_EQ(a.view_player_by_view, (std::map<int, int>{{-2, 4}, {1, 9}}));
  EXPECT_EQ(a.kind_path.at("k"), "/p");
  EXPECT_EQ(a.view_rect.top, 2.5f);
  EXPECT_EQ(a.current_device, 4294967295u);
  EXPECT_FALSE(a.view_object);

  // The bad ptzFlag rejects the whole line, so the viewPlayer of 3 in the same line is not applied
  // either.
  EXPECT_FALSE(RunScriptLine(&host_, R"({"host": {"viewPlayer": 3, "ptzFlag": "yes"}})", &error));
  EXPECT_EQ(host_.answers().view_player, 0);
  // A number for viewPlayer sets view_player and empties the per-view map that the object form
  // filled.
  ASSERT_TRUE(RunScriptLine(&host_, R"({"host": {"viewPlayer": 3}})", &error));
  EXPECT_EQ(host_.answers().view_player, 3);
  EXPECT_TRUE(host_.answers().view_player_by_view.empty());
}

// What a recorder writes when the answers change must bring a replay's host
// to the same answers, from the defaults and back.
TEST_F(ScriptTest, ChangedHostKeysBringAnotherHostToTheSameAnswers) {
  // Two answers count as the same when every one of the listed fields is equal.
  auto same = [](const HostAnswers& a, const HostAnswers& b) {
    return a.current_view == b.current_view && a.view_player == b.view_player &&
           a.view_player_by_view == b.view_player_by_view &&
           a.find_view_player == b.find_view_player && a.current_device == b.current_device &&
           a.kind_path == b.kind_path && a.view_rect.left == b.view_rect.left &&
           a.view_rect.top == b.view_rect.top && a.view_rect.right == b.view_rect.right &&
           a.view_rect.bottom == b.view_rect.bottom && a.display_flag == b.display_flag &&
           a.display_value == b.display_value && a.player_flag == b.player_flag &&
           a.ptz_flag == b.ptz_flag && a.view_object == b.view_object &&
           a.shape_visible == b.shape_visible && a.analysis_shape == b.analysis_shape;
  };
  HostAnswers everything;
  everything.current_view = 3;
  everything.view_player_by_view = {{0, 7}, {3, 12}};
  everything.find_view_player = 12;
  everything.current_device = 4000000000u;
  everything.kind_path = {{"Picture", "/data/p"}};
  // Values such as 0.1f and 1e-7f check that floats survive being written as text and read back.
  everything.view_rect = {0.1f, 0.0f, 704.0f, 1e-7f};
  everything.display_flag = true;
  everything.display_value = -4;
  everything.player_flag = true;
  everything.ptz_flag = true;
  everything.view_object = false;
  everything.shape_visible = true;
  everything.analysis_shape = false;
  HostAnswers one_number;
  one_number.view_player = 5;
  // Each target is reached both from the default answers and back to them, so keys that return a
  // field to its default are covered as well.
  for (const HostAnswers& target : {everything, one_number}) {
    for (const auto& [from, to] :
         {std::pair(HostAnswers(), target), std::pair(target, HostAnswers())}) {
      // The host starts at `from`, ChangedHostKeys yields only the keys that differ, and running
      // them as a "host" line must bring the host to `to`.
      host_.answers() = from;
      const Json::Value keys = ChangedHostKeys(from, to);
      Json::Value line(Json::objectValue);
      line["host"] = keys;
      std::string error;
      ASSERT_TRUE(RunScriptLine(&host_, WriteJsonLine(line), &error)) << error;
      EXPECT_TRUE(same(host_.answers(), to)) << WriteJsonLine(line);
    }
  }
  // With no differences, ChangedHostKeys gives an empty object.
  EXPECT_TRUE(ChangedHostKeys(everything, everything).empty());
}

TEST_F(ScriptTest, CallLinesBuildTheCallText) {
  hostsim::test::OnLoad([](hostsim::test::FakeAdapter& a) {
    // Echo replies with its id, a blank and the call text, so each reply shows the text the script
    // line built.
    a.Publish("Echo", {"a"}, [](int id, const char* text, const Foundation::ReplyDelegate& reply) {
      reply((std::to_string(id) + " " + text).c_str());
      return true;
    });
  });
  const char* lines[] = {
      R"({"export": "LoadImplObjects"})",
      R"({"call": "Echo"})",
      R"({"call": "Echo", "id": 7, "params": {"b": 1.0, "a": [4294967295, "x/y"]}})",
      R"({"call": "Echo", "text": "raw"})",
  };
  std::string error;
  for (const char* line : lines) ASSERT_TRUE(RunScriptLine(&host_, line, &error)) << error;
  // Without "params" or "text" the call text is "{}" with id 1; the given params come back sorted
  // and escaped inside the reply, and "text" is passed as given.
  EXPECT_EQ(sink_.lines,
            (std::vector<std::string>{
                R"({"registerObject": "class Fake::CAdapter"})",
                R"({"registerMethod": "Echo", "params": ["a"]})",
                R"({"reply": "1 {}"})",
                R"({"reply": "7 {\"params\": {\"a\": [4294967295, \"x/y\"], \"b\": 1.0}}"})",
                R"({"reply": "1 raw"})",
            }));
}

// A quiet start leaves out what start-up prints, but not a failure; the
// lines after it print as usual.
TEST_F(ScriptTest, QuietStartShowsOnlyFailures) {
  // The load hook fires an event, publishes Echo and then throws, so every start prints some lines
  // and then a failure.
  hostsim::test::OnLoad([](hostsim::test::FakeAdapter& a) {
    a.Fire("loaded", {});
    a.Publish("Echo", {}, [](int id, const char*, const Foundation::ReplyDelegate& reply) {
      reply(std::to_string(id).c_str());
      return true;
    });
    throw std::runtime_error("load failed");
  });
  std::string error;
  // The quiet start prints only the exception, yet Echo is still registered, as the call on the
  // next line shows.
  ASSERT_TRUE(RunScriptLine(&host_, R"({"start": true, "quiet": true})", &error)) << error;
  ASSERT_TRUE(RunScriptLine(&host_, R"({"call": "Echo", "id": 3})", &error)) << error;
  // A start that is not quiet prints the whole load again, the exception included.
  ASSERT_TRUE(RunScriptLine(&host_, R"({"start": true, "quiet": false})", &error)) << error;
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{
                             R"({"exception": "load failed"})",
                             R"({"reply": "3"})",
                             R"({"registerObject": "class Fake::CAdapter"})",
                             R"({"event": "loaded", "args": []})",
                             R"({"registerMethod": "Echo", "params": []})",
                             R"({"exception": "load failed"})",
                         }));
}

}  // namespace
}  // namespace hostscript
