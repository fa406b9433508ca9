// The script language of shimwell-host: one JSON object per line, each with
// exactly one command key, run in order against a Host.
#ifndef SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_H_
#define SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_H_

#include <istream>
#include <string>
#include <string_view>

#include "tools/hostsim/host.h"

namespace hostscript {

// shimwell-host's exit statuses, which scripts and tests outside rely on.
constexpr int kExitScriptRan = 0;
constexpr int kExitUsage = 1;  // or the script cannot be read
constexpr int kExitInvalidLine = 2;
constexpr int kExitPluginNotLoaded = 3;  // cannot be loaded, or lacks an export

// Runs one script line.  Blank lines and lines whose first non-blank
// character is '#' do nothing.  Returns false, with the reason in `error`,
// when the line is not valid (not JSON, not an object, unknown command or
// bad argument); nothing of such a line has reached the plug-in.
[[nodiscard]] bool RunScriptLine(hostsim::Host* host, std::string_view line, std::string* error);

// Runs the lines of `script` until its end (returns kExitScriptRan) or a
// line that is not valid (returns kExitInvalidLine, with "line N: reason" in
// `error`).
int RunScript(hostsim::Host* host, std::istream& script, std::string* error);

}  // namespace hostscript

#endif  // SHIMWELL_TOOLS_HOSTSCRIPT_SCRIPT_H_
