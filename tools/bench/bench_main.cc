// shimwell-bench: every line's two sides under Google Benchmark, as
// "<line>/ours" and "<line>/floor".  Two more modes serve the
// instruction counts:
//   shimwell-bench --list               the names of all sides, one a line
//   shimwell-bench --repeat NAME COUNT  runs one side COUNT times, nothing else
// The plug-in is the one this build made, or $SHIMWELL_BENCH_PLUGIN.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/exit_status.h"
#include "tools/bench/bench_lines.h"

namespace {

// When set, the environment variable overrides the path fixed at build time in
// SHIMWELL_PLUGIN_FILE.
std::string PluginPath() {
  const char* path = std::getenv("SHIMWELL_BENCH_PLUGIN");
  return path != nullptr ? path : SHIMWELL_PLUGIN_FILE;
}

// Matches a full side name such as "call/SetFeShowMode/floor" and returns that side, with *line
// pointing at its line. With no match it returns null, and *line is left at the last line tried.
const std::function<void()>* FindSide(const std::vector<bench::BenchLine>& lines,
                                      const std::string& name, const bench::BenchLine** line) {
  for (const bench::BenchLine& candidate : lines) {
    *line = &candidate;
    if (name == candidate.name + "/ours") return &candidate.ours;
    if (name == candidate.name + "/floor") return &candidate.floor;
  }
  return nullptr;
}

int Repeat(const std::vector<bench::BenchLine>& lines, const std::string& name, long count) {
  const bench::BenchLine* line = nullptr;
  const std::function<void()>* side = FindSide(lines, name, &line);
  if (side == nullptr) {
    std::fprintf(stderr, "shimwell-bench: no line %s\n", name.c_str());
    return Platform::kExitUsage;
  }
  // The setup runs once, before all the runs. A count that strtol reads as 0 or below runs the
  // side not at all and still succeeds.
  if (line->setup) line->setup();
  for (long i = 0; i < count; ++i) (*side)();
  return Platform::kExitSuccess;
}

void Register(const bench::BenchLine& line) {
  for (const char* side : {"ours", "floor"}) {
    const std::function<void()>& body = std::strcmp(side, "ours") == 0 ? line.ours : line.floor;
    // Each line registers two benchmarks. The lambda holds references to the line and its side,
    // which stay valid because Lines returns a static vector.
    benchmark::RegisterBenchmark((line.name + "/" + side).c_str(),
                                 [&line, &body](benchmark::State& state) {
                                   // The setup runs at the start of each call of the benchmark
                                   // function, before the timed loop, so its cost is not measured.
                                   if (line.setup) line.setup();
                                   for (auto _ : state) body();
                                 });
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The lines, and with them the plug-in and the host, are built before any mode is chosen, so a
    // load failure makes every mode exit with kExitFailure.
    const std::vector<bench::BenchLine>& lines = bench::Lines(PluginPath());
    // --list and --repeat are checked before benchmark::Initialize, so their arguments never reach
    // Google Benchmark's flag parsing.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
      for (const bench::BenchLine& line : lines)
        std::printf("%s/ours\n%s/floor\n", line.name.c_str(), line.name.c_str());
      return Platform::kExitSuccess;
    }
    if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) {
      return Repeat(lines, argv[2], std::strtol(argv[3], nullptr, 10));
    }
    benchmark::Initialize(&argc, argv);
    // Any argument that Google Benchmark did not consume is treated as a usage error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return Platform::kExitUsage;
    for (const bench::BenchLine& line : lines) Register(line);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Platform::kExitSuccess;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "shimwell-bench: %s\n", error.what());
    return Platform::kExitFailure;
  }
}
