/*
 * Turns each host observation into one compact JSON object with the observation's key first and
 * passes it to the sink as one line. The single-member observations go through the header's Text
 * and Flag helpers. Registered methods, parameter names, page events and host operations build
 * nested members with JsonLine, and the local PutNames and PutArgument helpers fill in the name
 * lists and event arguments. Each of these methods writes exactly one line.
 */
#include "tools/hostscript/line_printer.h"

#include <tuple>
#include <variant>

#include "tools/hostscript/json_line.h"

namespace hostscript {

using hostsim::EventArgument;
using hostsim::HostOperation;
using hostsim::OperationName;
namespace {

// Each argument becomes a one-member object whose key names its kind; kText and kText2 both read
// `text` and differ only in the key, and an unrecognised kind writes its raw `code` under "kind".
void PutArgument(JsonLine& line, const EventArgument& argument) {
  line.BeginObject();
  switch (argument.kind) {
    case EventArgument::Kind::kEmpty:
      line.Key("empty").Bool(true);
      break;
    case EventArgument::Kind::kInt:
      line.Key("int").Int(argument.int_value);
      break;
    case EventArgument::Kind::kReal:
      line.Key("real").Real(argument.real_value);
      break;
    case EventArgument::Kind::kBool:
      line.Key("bool").Bool(argument.bool_value);
      break;
    case EventArgument::Kind::kText:
      line.Key("text").Text(argument.text);
      break;
    case EventArgument::Kind::kText2:
      line.Key("text2").Text(argument.text);
      break;
    case EventArgument::Kind::kUnknown:
      line.Key("kind").UInt(argument.code);
      break;
  }
  line.EndObject();
}

// A list of names, or false for none.
void PutNames(JsonLine& line, const std::vector<std::string>* names) {
  // False stands for "no list", while a list that is present but empty writes [].
  if (names == nullptr) {
    line.Bool(false);
    return;
  }
  line.BeginArray();
  for (const std::string& name : *names) line.String(name);
  line.EndArray();
}

}  // namespace

void LinePrinter::Text(std::string_view key, const char* text) {
  // Text writes null for a null pointer, giving {"key": null}.
  sink_->WriteLine(JsonLine().BeginObject().Key(key).Text(text).EndObject().text());
}

void LinePrinter::Flag(std::string_view key, bool value) {
  sink_->WriteLine(JsonLine().BeginObject().Key(key).Bool(value).EndObject().text());
}

void LinePrinter::MethodRegistered(const char* name, const std::vector<std::string>* params) {
  JsonLine line;
  // "params" is written after the method name, so the command key stays first, as in
  // {"registerMethod": "Echo", "params": ["a"]}.
  line.BeginObject().Key("registerMethod").Text(name).Key("params");
  PutNames(line, params);
  sink_->WriteLine(line.EndObject().text());
}

void LinePrinter::ParamNamesRead(const std::vector<std::string>* names) {
  JsonLine line;
  line.BeginObject().Key("paramNames");
  PutNames(line, names);
  sink_->WriteLine(line.EndObject().text());
}

void LinePrinter::PageEvent(const char* name, const std::vector<EventArgument>& args) {
  JsonLine line;
  line.BeginObject().Key("event").Text(name).Key("args").BeginArray();
  for (const EventArgument& argument : args) PutArgument(line, argument);
  // The array is closed after the loop, so an event without arguments writes "args": [].
  sink_->WriteLine(line.EndArray().EndObject().text());
}

void LinePrinter::Operated(const HostOperation& operation) {
  JsonLine line;
  // std::visit runs the lambda for whichever call type the operation holds; that type supplies its
  // name through OperationName and its arguments as a tuple through Args().
  std::visit(
      [&line](const auto& call) {
        line.BeginObject().Key("host").String(OperationName(call)).Key("args").BeginArray();
        // The fold expression writes the tuple's elements in order, each through the Put overload
        // that overload resolution picks for its type.
        std::apply([&line](const auto&... args) { (line.Put(args), ...); }, call.Args());
      },
      operation);
  // The lambda leaves the array and object open; they are closed here, whichever call type ran.
  sink_->WriteLine(line.EndArray().EndObject().text());
}

}  // namespace hostscript
