// The two modes of the test host.
#ifndef SHIMWELL_TOOLS_ABI_HOST_SCENARIO_H_
#define SHIMWELL_TOOLS_ABI_HOST_SCENARIO_H_

// Loads the plug-in and drives it as the component host does; returns 0
// when every check passed (a failing check ends the process).
int RunScenario(const char* plugin_path);

// Compares every decorated name the plug-in lists with this compiler's, and
// every decorated name in the plug-in's file with that list.
int CheckDecoratedNames(const char* plugin_path);

#endif  // SHIMWELL_TOOLS_ABI_HOST_SCENARIO_H_
