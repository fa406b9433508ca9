// The bookkeeping of one FilesBelow walk, the same on every system: which
// entries it looks at, how deep it goes, and whether it saw everything.  The
// systems' walks differ only in how they read a folder and an entry.
#ifndef SHIMWELL_TOOLS_COMMON_FILES_BELOW_WALK_H_
#define SHIMWELL_TOOLS_COMMON_FILES_BELOW_WALK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "tools/common/beneath_file_read.h"

namespace tools {

struct FilesBelowWalk {
  const ListingLimits& limits;
  std::vector<FileBelow>* found;
  std::size_t seen = 0;
  bool complete = true;

  enum class Entry { kSkip, kLook, kStop };

  // Whether to look at the entry `name`: names starting with '.' are
  // skipped; past the limit of entries the walk stops, incomplete.
  Entry Consider(const std::string& name) {
    if (name.empty() || name[0] == '.') return Entry::kSkip;
    if (++seen > limits.max_seen) {
      complete = false;
      return Entry::kStop;
    }
    return Entry::kLook;
  }

  // Whether a folder found `depth` folders below the root may be entered;
  // one too deep is left out, and the walk is then incomplete.
  bool MayEnter(int depth) {
    if (depth < limits.max_depth) return true;
    complete = false;
    return false;
  }
};

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_FILES_BELOW_WALK_H_
