/*
 * Runs shimwell-host scripts against a Host, one line at a time. RunScript numbers the lines and
 * stops at the first invalid one; RunScriptLine skips blank and '#' lines, parses the rest as a
 * strict JSON object, and CommandOf finds its one command key in kCommands and checks that every
 * other member is an argument that command lists. The matching Run function then reads the values
 * through Line and the value readers and calls the Host. A rejection surfaces as a LineRejected,
 * which RunScriptLine catches and turns into its error text.
 */
#include "tools/hostscript/script.h"

#include <cctype>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <json/reader.h>

#include "tools/hostscript/host_keys.h"
#include "tools/hostscript/json_line.h"
#include "tools/hostscript/script_values.h"

namespace hostscript {

using hostsim::Export;
using hostsim::Host;
using hostsim::HostAnswers;
namespace {

// The most name slots paramNames may ask for.
constexpr int kMaxParamNamesCount = 1000;

// One script line: the command's value and its argument members.
class Line {
 public:
  // value_ is initialised from command_, which works only because command_ is declared before
  // value_; the Line keeps references, so `object` must outlive it.
  Line(const Json::Value& object, std::string command)
      : object_(object), command_(std::move(command)), value_(object[command_]) {}

  const Json::Value& value() const { return value_; }
  bool Has(const char* key) const { return object_.isMember(key); }
  // For a missing key JsonCpp's const operator[] yields a null value, so the reader that gets it
  // rejects it with its own message, e.g. "\"text\" must be a text".
  const Json::Value& Arg(const char* key) const { return object_[key]; }

  // The command's value must be true (for commands that take no argument).
  void ValueIsTrue() const {
    // Only the JSON value true passes; false, 1 or "true" reject the line.
    if (!value_.isBool() || !value_.asBool()) RejectLine("\"" + command_ + "\" takes true");
  }
  std::string ValueText() const { return TextOf(value_, "\"" + command_ + "\""); }

  std::optional<int> OptionalInt(const char* key) const {
    if (!Has(key)) return std::nullopt;
    // A present but non-integer value is rejected, including one outside int's range such as
    // 4294967296.
    return IntOf(Arg(key), Quoted(key));
  }
  // "nth": a registration of a name, 0-based.
  std::optional<std::size_t> Nth() const {
    std::optional<int> nth = OptionalInt("nth");
    // The sign is checked before the cast, where -1 would otherwise wrap to the largest size_t.
    if (nth && *nth < 0) RejectLine("\"nth\" must not be negative");
    return nth ? std::optional<std::size_t>(static_cast<std::size_t>(*nth)) : std::nullopt;
  }
  // The call text: "text" as given, {"params": ...} from "params", or {}.
  std::string CallText() const {
    if (Has("text") && Has("params")) RejectLine("give \"text\" or \"params\", not both");
    if (Has("text")) return TextOf(Arg("text"), "\"text\"");
    if (!Has("params")) return "{}";
    // "params" is wrapped and written through WriteJsonLine, so its members come out sorted: {"b":
    // 1.0, "a": [...]} becomes {"params": {"a": [...], "b": 1.0}}.
    Json::Value call(Json::objectValue);
    call["params"] = Arg("params");
    return WriteJsonLine(call);
  }

  static std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

 private:
  const Json::Value& object_;
  std::string command_;
  const Json::Value& value_;
};

// --- Setting up the host.

void RunWebType(Host* host, const Line& line) {
  // A null value clears web_type; any other value must be a text.
  if (line.value().isNull()) {
    host->answers().web_type.reset();
  } else {
    host->answers().web_type = line.ValueText();
  }
}

void RunReply(Host* host, const Line& line) {
  const Json::Value& replies = ObjectOf(line.value(), "\"reply\"");
  std::vector<std::pair<std::string, std::string>> read;
  // Every reply is read before any is set, so one non-text reply rejects the line without changing
  // the host.
  for (auto it = replies.begin(); it != replies.end(); ++it) {
    read.emplace_back(it.name(), TextOf(*it, "the reply of " + it.name()));
  }
  for (const auto& [method, reply] : read) host->SetReply(method, reply);
}

// A value may be one text or an array of texts, queued in order.
void RunReplyOnce(Host* host, const Line& line) {
  const Json::Value& replies = ObjectOf(line.value(), "\"replyOnce\"");
  std::vector<std::pair<std::string, std::string>> read;
  for (auto it = replies.begin(); it != replies.end(); ++it) {
    const std::string what = "the reply of " + it.name();
    // An array queues one reply per element in array order: {"A": ["x", "y"]} queues "x" and then
    // "y" for A.
    if (it->isArray()) {
      for (const std::string& reply : TextsOf(*it, what)) read.emplace_back(it.name(), reply);
    } else {
      read.emplace_back(it.name(), TextOf(*it, what));
    }
  }
  for (const auto& [method, reply] : read) host->QueueReply(method, reply);
}

// Reads the {"host": ...} keys into a copy of the answers, so that a bad key
// changes nothing.
void RunHostAnswers(Host* host, const Line& line) {
  // ReadHostKeys works on a copy that is assigned back only when every key was read.
  HostAnswers answers = host->answers();
  ReadHostKeys(ObjectOf(line.value(), "\"host\""), &answers);
  host->answers() = answers;
}

// A queued reply that also changes host keys when it is used, as a device
// behind the host changes what the host shows while it answers.
void RunReplyOnceWithHost(Host* host, const Line& line) {
  const std::string method = line.ValueText();
  const std::string reply = TextOf(line.Arg("text"), "\"text\"");
  // The keys are copied by value because the lambda runs later, after this line's JSON object is
  // gone.
  const Json::Value keys = ObjectOf(line.Arg("then"), "\"then\"");
  HostAnswers checked = host->answers();
  // `checked` is thrown away; reading into it only rejects a bad key before the reply is queued.
  ReadHostKeys(keys, &checked);  // a bad key makes the line invalid now
  // The callback applies the keys to whatever the answers are when the reply is used, not to the
  // answers at queue time.
  host->QueueReply(method, reply, [keys](HostAnswers* answers) {
    try {
      ReadHostKeys(keys, answers);
    } catch (const LineRejected&) {
      // Checked when the line was read; nothing is left to fail.
    }
  });
}

void RunUnbind(Host* host, const Line& line) {
  for (const std::string& name : TextsOf(line.value(), "\"unbind\"")) {
    // Names are unbound in order, so in ["SendRequest", "Send"] the first is already unbound when
    // the missing second one rejects the line.
    if (!host->Unbind(name)) RejectLine("no host pair is named " + name);
  }
}

void RunSilence(Host* host, const Line& line) {
  line.ValueIsTrue();
  host->Silence();
}

void RunWithhold(Host* host, const Line& line) {
  for (const std::string& name : TextsOf(line.value(), "\"withhold\"")) host->Withhold(name);
}

// --- Driving the plug-in.

void RunExport(Host* host, const Line& line) {
  static const std::pair<const char*, Export> kExports[] = {
      {"CheckModule", Export::kCheckModule},
      {"InitModule", Export::kInitModule},
      {"LoadImplObjects", Export::kLoadImplObjects},
      {"ClearModule", Export::kClearModule},
  };
  const std::string name = line.ValueText();
  for (const auto& [export_name, which] : kExports) {
    // CallExport's void result is returned only to leave the loop.
    if (name == export_name) return host->CallExport(which);
  }
  RejectLine("no export is named " + name);
}

void RunStart(Host* host, const Line& line) {
  line.ValueIsTrue();
  // "quiet" defaults to false and is read only when present, where it must be true or false.
  host->Start(line.Has("quiet") && BoolOf(line.Arg("quiet"), "\"quiet\""));
}

void RunSignal(Host* host, const Line& line) {
  const std::string name = line.ValueText();
  Json::Value args(Json::arrayValue);
  // Without "args" the signal fires with an empty array.
  if (line.Has("args")) {
    args = line.Arg("args");
    if (!args.isArray()) RejectLine("\"args\" must be an array");
  }
  host->FireSignal(name, args);
}

void RunCall(Host* host, const Line& line) {
  const std::string name = line.ValueText();
  // A call without "id" uses id 1.
  const int id = line.OptionalInt("id").value_or(1);
  host->Call(name, line.Nth(), id, line.CallText());
}

void RunCheckParams(Host* host, const Line& line) {
  const std::string name = line.ValueText();
  host->CheckParams(name, line.Nth(), line.OptionalInt("count"), line.CallText());
}

void RunTemplate(Host* host, const Line& line) {
  const std::string name = line.ValueText();
  host->Template(name, line.Nth());
}

void RunParamNames(Host* host, const Line& line) {
  const std::string name = line.ValueText();
  const std::optional<int> count = line.OptionalInt("count");
  // Only the upper bound is checked here; kMaxParamNamesCount caps how many name slots paramNames
  // may ask for.
  if (count && *count > kMaxParamNamesCount) {
    RejectLine("\"count\" must be at most " + std::to_string(kMaxParamNamesCount));
  }
  host->ParamNames(name, line.Nth(), count);
}

void RunInbound(Host* host, const Line& line) { host->Inbound(line.ValueText()); }

void RunPlayerState(Host* host, const Line& line) {
  const Json::Value& values = line.value();
  // Exactly four elements are required; each must then convert through IntOf.
  if (!values.isArray() || values.size() != 4) RejectLine("\"playerState\" takes four integers");
  int v[4];
  for (Json::ArrayIndex i = 0; i < 4; ++i) v[i] = IntOf(values[i], "\"playerState\" value");
  host->PlayerState(v[0], v[1], v[2], v[3]);
}

void RunRelease(Host* host, const Line& line) {
  line.ValueIsTrue();
  host->Release();
}

struct Command {
  const char* name;
  // The argument keys the command takes besides its own, blank-separated.
  const char* arguments;
  // Each handler reads its values through the Line it is given.
  void (*run)(Host*, const Line&);
};

// An argument list names the extra keys the command accepts; an empty list allows only the command
// key itself.
const Command kCommands[] = {
    {"webType", "", RunWebType},
    {"reply", "", RunReply},
    {"replyOnce", "", RunReplyOnce},
    {"replyOnceWithHost", "text then", RunReplyOnceWithHost},
    {"host", "", RunHostAnswers},
    {"unbind", "", RunUnbind},
    {"withhold", "", RunWithhold},
    {"silence", "", RunSilence},
    {"export", "", RunExport},
    {"start", "quiet", RunStart},
    {"signal", "args", RunSignal},
    {"call", "id params text nth", RunCall},
    {"checkParams", "count params text nth", RunCheckParams},
    {"template", "nth", RunTemplate},
    {"paramNames", "count nth", RunParamNames},
    {"inbound", "", RunInbound},
    {"playerState", "", RunPlayerState},
    {"release", "", RunRelease},
};

bool TakesArgument(const Command& command, const std::string& key) {
  // Padding both ends with blanks makes the search match whole words only: with " id params text
  // nth ", the key "param" looks for " param " and is not found.
  const std::string arguments = std::string(" ") + command.arguments + " ";
  return !key.empty() && key.find(' ') == std::string::npos &&
         arguments.find(" " + key + " ") != std::string::npos;
}

// The one command of the object; every other member must be its argument.
const Command& CommandOf(const Json::Value& object) {
  const Command* found = nullptr;
  // A second key that names a command rejects the line; duplicate keys never get here, because the
  // strict parser refuses them.
  for (const std::string& key : object.getMemberNames()) {
    for (const Command& command : kCommands) {
      if (key != command.name) continue;
      if (found != nullptr)
        RejectLine("more than one command: " + std::string(found->name) + " and " + key);
      found = &command;
    }
  }
  if (found == nullptr) {
    const std::vector<std::string> keys = object.getMemberNames();
    // getMemberNames returns the names sorted, so the reported unknown command is the first name
    // in that order.
    RejectLine(keys.empty() ? std::string("no command") : "unknown command " + keys.front());
  }
  // Arguments are checked in a second pass, once the command is known, because members are visited
  // in sorted order and an argument can sort before its command.
  for (const std::string& key : object.getMemberNames()) {
    if (key != found->name && !TakesArgument(*found, key)) {
      RejectLine("\"" + std::string(found->name) + "\" takes no argument \"" + key + "\"");
    }
  }
  return *found;
}

bool Skipped(std::string_view line) {
  for (char c : line) {
    // The first non-blank character decides; a line with no such character is skipped.
    if (!std::isspace(static_cast<unsigned char>(c))) return c == '#';
  }
  return true;
}

Json::Value Parse(std::string_view line) {
  Json::CharReaderBuilder builder;
  // Strict mode refuses comments, trailing text and duplicate keys; strictRoot is turned back off
  // so that a non-object root such as ["call"] parses and gets the "not an object" message below.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder.settings_["strictRoot"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(line.data(), line.data() + line.size(), &value, &errors)) {
    // Trailing white space is dropped from JsonCpp's message so it ends the error text cleanly.
    while (!errors.empty() && std::isspace(static_cast<unsigned char>(errors.back())))
      errors.pop_back();
    RejectLine("not JSON: " + errors);
  }
  if (!value.isObject()) RejectLine("not an object");
  return value;
}

}  // namespace

bool RunScriptLine(Host* host, std::string_view line, std::string* error) {
  // One trailing carriage return is removed, so lines with CRLF endings read like LF ones.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (Skipped(line)) return true;
  try {
    const Json::Value object = Parse(line);
    const Command& command = CommandOf(object);
    command.run(host, Line(object, command.name));
  } catch (const LineRejected& rejected) {
    *error = rejected.reason;
    return false;
  }
  return true;
}

int RunScript(Host* host, std::istream& script, std::string* error) {
  std::string line;
  // Every line is counted, skipped ones included, so the number matches the line in the script
  // file.
  for (long number = 1; std::getline(script, line); ++number) {
    std::string reason;
    if (!RunScriptLine(host, line, &reason)) {
      *error = "line " + std::to_string(number) + ": " + reason;
      // Lines before the bad one have already run against the host; nothing after it runs.
      return kExitInvalidLine;
    }
  }
  return kExitScriptRan;
}

}  // namespace hostscript
