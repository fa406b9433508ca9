// LinePrinter: the output lines of shimwell-host, one compact JSON object
// per observation with the command key first, written to a sink.
#ifndef SHIMWELL_TOOLS_HOSTSCRIPT_LINE_PRINTER_H_
#define SHIMWELL_TOOLS_HOSTSCRIPT_LINE_PRINTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "tools/hostscript/output_sink.h"
#include "tools/hostsim/host_observer.h"

namespace hostscript {

// Maps each HostObserver callback to exactly one output line and keeps no state besides the sink
// pointer.
class LinePrinter final : public hostsim::HostObserver {
 public:
  // The sink is not owned; it must outlive the printer, since every callback writes through it.
  explicit LinePrinter(OutputSink* sink) : sink_(sink) {}

  // Single-text observations share Text, differing only in the key, e.g. SignalConnected("S")
  // writes {"connect": "S"}.
  void SignalConnected(const char* name) override { Text("connect", name); }
  void ObjectRegistered(const char* type_name) override { Text("registerObject", type_name); }
  void ObjectQueried(const char* type_name) override { Text("query", type_name); }
  void MethodRegistered(const char* name, const std::vector<std::string>* params) override;
  void RequestSent(const char* request) override { Text("request", request); }
  void PageEvent(const char* name, const std::vector<hostsim::EventArgument>& args) override;
  void Operated(const hostsim::HostOperation& operation) override;
  // These two callbacks carry no value of their own, so their flag is fixed: true for an installed
  // inbound entry, false for a refused invoke.
  void InboundEntryInstalled() override { Flag("inboundEntry", true); }
  void Replied(const char* reply) override { Text("reply", reply); }
  void InvokeRefused() override { Flag("invoke", false); }
  void ParamsChecked(bool fit) override { Flag("checkParams", fit); }
  void TemplateRead(const char* text) override { Text("template", text); }
  void ParamNamesRead(const std::vector<std::string>* names) override;
  // The message is passed as a C text, so only the part before its first null byte is written.
  void Exception(const std::string& what) override { Text("exception", what.c_str()); }
  void Error(const std::string& message) override { Text("error", message.c_str()); }

 private:
  // {"key": "text"}, or {"key": null} for a null text.
  void Text(std::string_view key, const char* text);
  // {"key": true|false}
  void Flag(std::string_view key, bool value);

  // Not owned; the constructor does not check it for null.
  OutputSink* sink_;
};

}  // namespace hostscript

#endif  // SHIMWELL_TOOLS_HOSTSCRIPT_LINE_PRINTER_H_
