// Messages to the user of the launcher started from a terminal.

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace Platform {

void TellUser(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace Platform
