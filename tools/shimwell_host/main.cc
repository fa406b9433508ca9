// shimwell-host: loads the plug-in as a component host does, drives it from a
// script and prints what the plug-in does towards the host, one JSON object
// per line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "tools/hostscript/line_printer.h"
#include "tools/hostscript/output_sink.h"
#include "tools/hostscript/script.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/plugin_loader.h"

namespace {

// Printed ahead of the help text, and after the problem on any usage error.
const char kUsage[] = "usage: shimwell-host [--plugin PATH] [SCRIPT]\n";

// SHIMWELL_DEFAULT_PLUGIN is spliced between two raw strings by literal concatenation, so it must
// be a string literal.
const char kHelp[] = R"(
Loads the plug-in, runs the script (a file, or standard input without SCRIPT
or with "-") and prints everything the plug-in does towards the host, one
compact JSON object per line on standard output.

  --plugin PATH  the plug-in library (a relative path from the current
                 folder); default: )" SHIMWELL_DEFAULT_PLUGIN R"( relative to
                 this program's folder
  --help         this text

Exit status: 0 the script ran to its end; 1 usage error or unreadable
script; 2 a script line is not valid (its number on standard error, nothing
more is run); 3 the plug-in cannot be loaded or lacks an export.

The script language, every output line and these choices are described in
tools/shimwell_host/README.md.

Script lines: one JSON object with exactly one command key, read strictly
(no comments, no repeated keys, nothing after the object); a trailing CR is
ignored; blank lines and lines starting with # are skipped.  A member that
is not an argument of the command makes the line invalid.

{"start": true, "quiet": true} runs start-up as {"start": true} does but
prints only the "exception" and "error" lines it causes.

Choices where the interface leaves room:
- call, checkParams: without "params" or "text" the call text is {};
  "params" is sent as {"params": ...} in one compact line.  "nth" also works
  for checkParams and paramNames.
- checkParams, paramNames: without "count", the method's own parameter
  count.  paramNames takes a count of at most 1000.
- replyOnce: a value may also be an array of reply texts, queued in order.
- replyOnceWithHost, a kind of line added to the interface:
  {"replyOnceWithHost": METHOD, "text": REPLY, "then": {host keys}} queues
  REPLY as replyOnce
  does; when SendRequest uses it, the host keys take effect before the
  plug-in reads the reply.  Recorded sessions use it.
- silence, also added: {"silence": true} prints nothing more, failures and
  the release at the script's end included; a cut recording ends with it.
- host viewPlayer as an object: keys are view indexes; other views get 0.
  kindPath replaces the whole table.
- signal: missing trailing arguments are 0, a null window, an empty
  rectangle or the empty text; a window is a number.  An argument of the
  wrong kind, or too many, gives an "error" line and that delegate is not
  called.  Delegates connected while a signal runs wait for its next firing.
- unbind takes the pairs the host binds; IAdaptorSet pair 0 belongs to the
  plug-in and cannot be named.
- A request that is not JSON or has no "method" text gets the empty reply.
- export: InitModule and ClearModule get 0; LoadImplObjects gets the host
  context and 0; its result is not printed.
- QueryObject answers an interface-set name with the set, a registered type
  name with its latest registration, anything else (or a withheld name) with
  an empty value.
- registerMethod: "params" is false when GetParamNames refuses.
- host lines leave pointer arguments out: WatchPlayerState and
  RewatchPlayerState give [player], CreateAnalysisShape [kind, view,
  player].  Unnamed pairs print as "Set.N"; a call through a host object's
  unnamed slot prints as "ViewObject.N", "ImageShape.N" or
  "AnalysisShape.N".  ReleaseShape only records: the host keeps the shape.
- Reals print in their shortest exact form, whole numbers with ".0";
  non-finite ones as null.  An event record of an unknown kind prints as
  {"kind": N}; records missing for a non-zero count give an "error" line.
- inboundEntry prints when the entry in IAdaptorSet changes to a bound one.
- An exception that is not a std::exception prints as "unknown exception".
- release also drops the signal connections, the armed player-state
  delegates and the inbound entry, which point into the released objects.
  Methods go first, then connections, then objects, last registered first.
  The same release runs when the script ends.
)";

// The folder of this program, with a trailing separator, or "" if unknown.
std::string ProgramFolder(const char* argv0) {
  // Prefers the platform's own path of the running program, and falls back to argv[0] only when
  // that is not available.
  std::string path;
#ifdef _WIN32
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A length equal to MAX_PATH may be truncated, so that path is discarded.
  if (length > 0 && length < MAX_PATH) path.assign(buffer, length);
#else
  char buffer[4096];
  // readlink does not add a terminator, and a result that fills the buffer may be cut off, so both
  // are handled by the length check.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    path.assign(buffer, static_cast<std::size_t>(length));
  }
#endif
  // argv[0] may be a bare name with no separator; then the folder is "" and the plug-in path stays
  // relative to the current folder.
  if (path.empty()) path = argv0;
  const std::size_t slash = path.find_last_of("/\\");
  // For example, "/opt/sw/shimwell-host" gives "/opt/sw/", keeping the slash that the plug-in name
  // is appended to.
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

int Usage(const char* problem) {
  std::fprintf(stderr, "shimwell-host: %s\n%s", problem, kUsage);
  // Returns the usage exit status so that callers can return it directly.
  return hostscript::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Binary mode stops CRLF translation on standard output.
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF alone
#endif
  // The default is built before the options are read, and a later --plugin replaces it as given,
  // relative to the current folder.
  std::string plugin = ProgramFolder(argv[0]) + SHIMWELL_DEFAULT_PLUGIN;
  std::string script_path;
  bool have_script = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help wins as soon as it is seen and exits with success, without checking the arguments after
    // it.
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s", kUsage, kHelp);
      return hostscript::kExitScriptRan;
    }
    if (arg == "--plugin") {
      if (++i == argc) return Usage("--plugin needs a path");
      plugin = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (have_script) {
      return Usage("more than one script");
    } else {
      script_path = arg;
      have_script = true;
    }
  }

  std::ifstream file;
  // With no script, or with "-", the script is read from standard input.
  if (have_script && script_path != "-") {
    // Binary mode keeps a trailing CR in each line for the script reader, which ignores it.
    file.open(script_path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "shimwell-host: cannot read %s\n", script_path.c_str());
      return hostscript::kExitUsage;
    }
  }
  // The cast gives both branches of the conditional the same type.
  std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;

  std::string error;
  // The plug-in is loaded before any script line runs; a failure exits with its own status and no
  // output line.
  auto library = hostsim::LoadPlugin(plugin, &error);
  if (!library) {
    std::fprintf(stderr, "shimwell-host: %s\n", error.c_str());
    return hostscript::kExitPluginNotLoaded;
  }
  hostscript::StreamSink sink(stdout);
  hostscript::LinePrinter printer(&sink);
  int status;
  {
    hostsim::Host host(library->exports(), &printer);
    // RunScript fills `error` when it returns any status other than kExitScriptRan.
    status = hostscript::RunScript(&host, script, &error);
  }
  // Errors go to standard error, so standard output holds only the JSON lines.
  if (status != hostscript::kExitScriptRan)
    std::fprintf(stderr, "shimwell-host: %s\n", error.c_str());
  return status;
}
