// The platform part of beneath_file: each platform's file defines these.
#ifndef SHIMWELL_TOOLS_COMMON_BENEATH_FILE_WALK_H_
#define SHIMWELL_TOOLS_COMMON_BENEATH_FILE_WALK_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tools/common/beneath_file.h"

namespace tools {

// A fresh name for a temporary file of this process.
std::string TemporaryName();

// Fresh names tried before a temporary file is given up: a file left or
// planted under one is passed over, not a reason to fail.
constexpr int kTemporaryNameTries = 1000;

// `path` relative to `root` (absolute, or relative to it), lexically: empty
// for `root` itself, nothing when it leaves `root`.
std::optional<std::filesystem::path> PartsBelow(const std::filesystem::path& root,
                                                const std::filesystem::path& path);

#ifdef _WIN32
// Whether `path` is a folder and no reparse point (a link or a junction).
[[nodiscard]] bool IsPlainFolder(const std::filesystem::path& path);
#endif

constexpr std::size_t kMaxSweptEntries = 200000;
constexpr int kMaxSweptDepth = 32;

class BeneathFileOpener {
 public:
  // Walks `parts` from `root`, making the folders on the way, and opens the
  // last part as a file into `*file`.
  [[nodiscard]] static bool Open(const std::filesystem::path& root,
                                 const std::filesystem::path& parts, OpenMode mode,
                                 bool* name_taken, BeneathFile* file);
  // Walks `parts` from `root` like Open, and creates a temporary file in the
  // last part's folder into `*file`, to be renamed to the last part.
  [[nodiscard]] static bool Begin(const std::filesystem::path& root,
                                  const std::filesystem::path& parts, Placing placing,
                                  PendingFile* file);
  // Whether the final name of `file` is taken.
  [[nodiscard]] static bool NameTaken(const PendingFile& file);
  [[nodiscard]] static bool Remove(const std::filesystem::path& root,
                                   const std::filesystem::path& parts);
  // Removes the regular files below `root` whose names `remove` accepts,
  // never following a link, at most kMaxSweptDepth folders deep and looking
  // at kMaxSweptEntries entries at most, so that a huge or deep folder cannot
  // hold the caller.  Returns how many it removed.
  static std::size_t RemoveFiles(const std::filesystem::path& root,
                                 const std::function<bool(const std::string&)>& remove);
  // Walks `parts` from `root`, making every one a folder.
  [[nodiscard]] static bool MakeFolders(const std::filesystem::path& root,
                                        const std::filesystem::path& parts);
};

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_BENEATH_FILE_WALK_H_
