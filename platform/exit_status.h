// The exit statuses the project's programs share.  A program with statuses
// of its own that callers rely on (shimwell-host) names them beside its
// code.  Constants only, so that a freestanding program can use them too.
#ifndef SHIMWELL_PLATFORM_EXIT_STATUS_H_
#define SHIMWELL_PLATFORM_EXIT_STATUS_H_

namespace Platform {

constexpr int kExitSuccess = 0;
// The work was tried and failed.
constexpr int kExitFailure = 1;
// The command line was not understood; nothing ran.
constexpr int kExitUsage = 2;

}  // namespace Platform

#endif  // SHIMWELL_PLATFORM_EXIT_STATUS_H_
