// The script language: which lines are refused before anything runs, and
// how accepted lines reach the host.
#include "tools/hostsim/script.h"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tools/hostsim/fake_plugin.h"
#include "tools/hostsim/line_printer.h"
#include "tools/hostsim/output_sink.h"

namespace hostsim {
namespace {

// Fixture for the script tests: each line runs against a Host whose output goes through a
// LinePrinter into a LineListSink, so a test compares the printed lines as strings. The members
// are built in order, so sink_ exists before printer_ points at it, and printer_ exists before
// host_ takes it.
class ScriptTest : public ::testing::Test {
 protected:
  // Clears the fake plug-in's load hook, so a hook that one test installs with test::OnLoad does
  // not run in the next.
  ~ScriptTest() override { test::OnLoad(nullptr); }
  LineListSink sink_;
  LinePrinter printer_{&sink_};
  Host host_{test::Exports(), &printer_};
};

TEST_F(ScriptTest, RefusesInvalidLinesWithTheReason) {
  // The parser is strict. Trailing text, a comment or a repeated key each make a line "not JSON".
  // An id of 4294967296 does not fit an int, so it is refused as an integer.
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
  for (const auto& c : cases) {
    std::string error;
    // A refused line must return false. The line goes into the failure message to show which case
    // broke.
    EXPECT_FALSE(RunScriptLine(&host_, c.line, &error)) << c.line;
    // The reason is matched with find, so the full message may say more than the fragment.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
  }
  // Lines are refused before anything runs, so no case may have printed a line.
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(ScriptTest, SkipsBlankAndCommentLinesAndStopsAtTheFirstBadOne) {
  // The fake plug-in fires "loaded" when it loads, so its event in the output shows that each
  // export line ran.
  test::OnLoad([](test::FakeAdapter& a) { a.Fire("loaded", {}); });
  // Comments may be indented, blank lines may hold spaces and tabs, and lines may end in CRLF. The
  // sixth line is bad JSON, so the seventh, a second load, never runs.
  std::istringstream script(
      "# a session\r\n"
      "\n"
      "   \t\n"
      "  # indented comment\n"
      "{\"export\": \"LoadImplObjects\"}\r\n"
      "{\"call\": }\n"
      "{\"export\": \"LoadImplObjects\"}\n");
  std::string error;
  EXPECT_EQ(RunScript(&host_, script, &error), 2);
  // The error begins with the bad line's number, counted over every line including blank and
  // comment lines: here 6.
  EXPECT_EQ(error.rfind("line 6: not JSON", 0), 0u) << error;
  // Only one load's output appears, the adapter's registration and the event it fired, because the
  // line after the bad one is not run.
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{R"({"registerObject": "class Fake::CAdapter"})",
                                                   R"({"event": "loaded", "args": []})"}));
}

// One host line sets several answers at once. A line with one bad key is refused whole, so a good
// key that comes before it is not applied either.
TEST_F(ScriptTest, HostKeysSetTheAnswersAndABadKeyChangesNothing) {
  std::string error;
  // viewPlayer given as an object maps view indexes to players, including the negative key "-2".
  // 4294967295, the largest 32-bit unsigned value, is accepted for currentDevice. 2.5 shows that
  // rect sides keep their fractions.
  ASSERT_TRUE(RunScriptLine(
      &host_,
      R"({"host": {"viewPlayer": {"1": 9, "-2": 4}, "kindPath": {"k": "/p"}, )"
      R"("viewRect": [1, 2.5, 3, 4], "currentDevice": 4294967295, "viewObject": false}})",
      &error))
      << error;
  const HostAnswers& a = host_.answers();
  // When a per-view map is given, the single view_player answer stays 0.
  EXPECT_EQ(a.view_player, 0);
  EXPECT_EQ(a.view_player_by_view, (std::map<int, int>{{-2, 4}, {1, 9}}));
  EXPECT_EQ(a.kind_path.at("k"), "/p");
  EXPECT_EQ(a.view_rect.top, 2.5f);
  EXPECT_EQ(a.current_device, 4294967295u);
  EXPECT_FALSE(a.view_object);

  // "yes" is not a boolean, so the whole line fails and viewPlayer stays 0, even though it comes
  // first.
  EXPECT_FALSE(RunScriptLine(&host_, R"({"host": {"viewPlayer": 3, "ptzFlag": "yes"}})", &error));
  EXPECT_EQ(host_.answers().view_player, 0);
  // Given as a plain number, viewPlayer sets the single answer and clears the per-view map set
  // earlier.
  ASSERT_TRUE(RunScriptLine(&host_, R"({"host": {"viewPlayer": 3}})", &error));
  EXPECT_EQ(host_.answers().view_player, 3);
  EXPECT_TRUE(host_.answers().view_player_by_view.empty());
}

TEST_F(ScriptTest, CallLinesBuildTheCallText) {
  // Echo replies with the call's id and the call text it received, so each reply shows how a call
  // line was turned into text.
  test::OnLoad([](test::FakeAdapter& a) {
    a.Publish("Echo", {"a"}, [](int id, const char* text, const Foundation::ReplyDelegate& reply) {
      reply((std::to_string(id) + " " + text).c_str());
      return true;
    });
  });
  // Without an id, the call uses 1. Without params or text, the call text is {}. Params are
  // wrapped as {"params": ...} with keys sorted, so "a" comes before "b", 1.0 keeps its decimal
  // point and 4294967295 is unchanged. A text is passed as written.
  const char* lines[] = {
      R"({"export": "LoadImplObjects"})",
      R"({"call": "Echo"})",
      R"({"call": "Echo", "id": 7, "params": {"b": 1.0, "a": [4294967295, "x/y"]}})",
      R"({"call": "Echo", "text": "raw"})",
  };
  std::string error;
  for (const char* line : lines) ASSERT_TRUE(RunScriptLine(&host_, line, &error)) << error;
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
  // The hook fires an event, publishes Echo and then throws, so a start-up prints an event, a
  // registration and an exception.
  test::OnLoad([](test::FakeAdapter& a) {
    a.Fire("loaded", {});
    a.Publish("Echo", {}, [](int id, const char*, const Foundation::ReplyDelegate& reply) {
      reply(std::to_string(id).c_str());
      return true;
    });
    throw std::runtime_error("load failed");
  });
  std::string error;
  // The quiet start prints only the exception, yet the Echo it published can still be called: the
  // next line prints its reply. The loud start then prints everything start-up produces.
  ASSERT_TRUE(RunScriptLine(&host_, R"({"start": true, "quiet": true})", &error)) << error;
  ASSERT_TRUE(RunScriptLine(&host_, R"({"call": "Echo", "id": 3})", &error)) << error;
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
}  // namespace hostsim
