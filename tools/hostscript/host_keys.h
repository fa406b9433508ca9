// The keys of a script's {"host": {...}} line: what they set in the host
// answers, and those that turn one set of answers into another (what a
// recorder writes when the answers change).  One table of keys serves both.
#ifndef SHIMWELL_TOOLS_HOSTSCRIPT_HOST_KEYS_H_
#define SHIMWELL_TOOLS_HOSTSCRIPT_HOST_KEYS_H_

#include <json/value.h>

#include "tools/hostsim/host_answers.h"

namespace hostscript {

// The host keys whose values differ between `before` and `after`, with the
// values of `after`; an empty object when none does.  The web type is not a
// host key ({"webType": ...} sets it).  A per-view player table is written
// as an object, which also sets the player of other views to 0.
Json::Value ChangedHostKeys(const hostsim::HostAnswers& before, const hostsim::HostAnswers& after);

// Reads the host keys of `keys` into `answers`; only the keys named change.
// A key unknown or of the wrong kind throws LineRejected (see script_values.h).
void ReadHostKeys(const Json::Value& keys, hostsim::HostAnswers* answers);

}  // namespace hostscript

#endif  // SHIMWELL_TOOLS_HOSTSCRIPT_HOST_KEYS_H_
