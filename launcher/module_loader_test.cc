// The process-wide ModuleLoader, watched from outside: module_loader_probe
// loads modules by name from its own directory and the test service modules
// record their loading and unloading.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "testing/test_process.h"

namespace Wharfgate {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

#ifdef _WIN32
// The variable through which the platform's loader searches for modules. The test points it at the
// "elsewhere" folder, so a module found only there would load if ModuleLoader used a search path.
constexpr char kSearchPathVariable[] = "PATH";
#else
constexpr char kSearchPathVariable[] = "LD_LIBRARY_PATH";
#endif

// In `record`, "load X" and "unload X" come from the service module, and "Load X -> n" comes from
// the probe. n numbers handles in the order they first appear: Gamma, Alpha, Beta give 1, 2, 3.
TEST(ModuleLoaderTest, LoadsOnceByExactNameFromItsOwnDirectoryAndFreesInNameOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> beside;     // module copies beside the probe
    std::vector<std::string> elsewhere;  // module copies on the search path only
    std::vector<std::string> steps;
    Lines record;
  };
  // The unloads in the second case run Alpha, Beta, Gamma rather than the load order Gamma, Alpha,
  // Beta. In the case-sensitive case, "Alpha" is unloaded before "alpha" because byte-wise 'A'
  // sorts before 'a'. "ALPHA" has no file, so it gives null.
  const Case cases[] = {
      {"a second Load of a name reuses the handle without file access",
       {"Alpha"},
       {},
       {"Alpha", "hide:Alpha", "Alpha", "show:Alpha"},
       {"load Alpha", "Load Alpha -> 1", "Load Alpha -> 1", "unload Alpha"}},
      {"every module is freed once at exit, in name order",
       {"Gamma", "Alpha", "Beta"},
       {},
       {"Gamma", "Alpha", "Beta", "Alpha", "Gamma"},
       {"load Gamma", "Load Gamma -> 1", "load Alpha", "Load Alpha -> 2", "load Beta",
        "Load Beta -> 3", "Load Alpha -> 2", "Load Gamma -> 1", "unload Alpha", "unload Beta",
        "unload Gamma"}},
      {"a missing module is tried again by the next Load",
       {"Beta"},
       {},
       {"hide:Beta", "Beta", "show:Beta", "Beta"},
       {"Load Beta -> null", "load Beta", "Load Beta -> 1", "unload Beta"}},
      {"a module on the search path is never taken",
       {},
       {"Alpha"},
       {"Alpha"},
       {"Load Alpha -> null"}},
#ifndef _WIN32  // file names differ in case only where the file system says so
      {"names that differ in case are different entries",
       {"alpha", "Alpha"},
       {},
       {"alpha", "Alpha", "ALPHA", "alpha"},
       {"load alpha", "Load alpha -> 1", "load Alpha", "Load Alpha -> 2", "Load ALPHA -> null",
        "Load alpha -> 1", "unload Alpha", "unload alpha"}},
#endif
  };
  // Each case gets a fresh directory, so no module or record from an earlier case sits beside the
  // probe.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::TemporaryDirectory dir;
    // The probe is copied so that its own directory is `dir`, the only place ModuleLoader may load
    // from.
    const fs::path probe = dir.path() / fs::path(PROBE_PATH).filename();
    fs::copy_file(PROBE_PATH, probe);
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    for (const std::string& name : c.beside) {
      // One built test module is copied under each name, so each name is a separate file and a
      // separate handle.
      fs::copy_file(TEST_SERVICE_PATH, dir.path() / (name + Platform::kModuleSuffix));
    }
    for (const std::string& name : c.elsewhere) {
      fs::copy_file(TEST_SERVICE_PATH, elsewhere / (name + Platform::kModuleSuffix));
    }
    const fs::path record = dir.path() / "record";

    EXPECT_EQ(Testing::RunToEnd(probe, c.steps,
                                {{"WHARFGATE_TEST_RECORD", record.string()},
                                 {kSearchPathVariable, elsewhere.string()}}),
              0);

    // Comparing the whole record checks both order and count: an extra load or unload would add a
    // line.
    EXPECT_EQ(Testing::ReadLines(record), c.record);
  }
}

}  // namespace
}  // namespace Wharfgate
