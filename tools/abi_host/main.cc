// The test host's entry: abi_host [--decorated-names] PLUGIN.dll
#include "platform/exit_status.h"
#include "tools/abi_host/runtime_shims.h"
#include "tools/abi_host/scenario.h"

namespace {

// Splits the command line in place into at most `max` words; a word in
// double quotes may hold blanks.
int SplitCommandLine(char* line, char** words, int max) {
  int count = 0;
  while (*line != '\0' && count < max) {
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '\0') break;
    const char end = *line == '"' ? '"' : ' ';
    if (end == '"') ++line;
    words[count++] = line;
    while (*line != '\0' && *line != end && !(end == ' ' && *line == '\t')) ++line;
    if (*line != '\0') *line++ = '\0';
  }
  return count;
}

int Run() {
  char* line = CopyText(GetCommandLineA());
  char* words[4];
  const int count = SplitCommandLine(line, words, 4);
  if (count == 2) return RunScenario(words[1]);
  if (count == 3 && TextEquals(words[1], "--decorated-names")) return CheckDecoratedNames(words[2]);
  Print("usage: abi_host [--decorated-names] PLUGIN.dll\n");
  return Platform::kExitUsage;
}

}  // namespace

extern "C" void mainCRTStartup() { ExitProcess(static_cast<unsigned int>(Run())); }
