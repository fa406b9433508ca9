// What both platforms share: where a path lies below the root, and the
// search for a free name.  The walk itself is in beneath_file_posix.cc and
// beneath_file_windows.cc.
#include "tools/common/beneath_file.h"

#include <system_error>
#include <utility>

#include "tools/common/beneath_file_walk.h"

namespace tools {
namespace fs = std::filesystem;

std::optional<fs::path> PartsBelow(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
  if (error) return std::nullopt;
  const fs::path full = path.is_absolute() ? path : base / path;
  fs::path relative = full.lexically_normal().lexically_relative(base);
  if (relative == ".") return fs::path();
  if (relative.empty()) return std::nullopt;
  for (const fs::path& part : relative) {
    if (part == ".." || part == "." || part.empty()) return std::nullopt;
  }
  return relative;
}

BeneathFile::BeneathFile(BeneathFile&& other) noexcept { *this = std::move(other); }

std::optional<BeneathFile> OpenBeneath(const fs::path& root, const fs::path& path, OpenMode mode,
                                       bool* name_taken) {
  if (name_taken) *name_taken = false;
  const std::optional<fs::path> parts = PartsBelow(root, path);
  if (!parts || parts->empty()) return std::nullopt;
  BeneathFile file;
  if (!BeneathFileOpener::Open(root, *parts, mode, name_taken, &file)) return std::nullopt;
  return file;
}

std::optional<BeneathFile> CreateFirstFree(const fs::path& root, const fs::path& folder,
                                           const std::function<std::string(int)>& name, int* next,
                                           fs::path* made) {
  // A bound, so that a folder filled with the names cannot hold the caller.
  constexpr int kTries = 100000;
  for (int i = 0; i < kTries; ++i) {
    const fs::path candidate = folder / name((*next)++);
    bool taken = false;
    std::optional<BeneathFile> file = OpenBeneath(root, candidate, OpenMode::kNew, &taken);
    if (file) {
      *made = candidate;
      return file;
    }
    if (!taken) return std::nullopt;
  }
  return std::nullopt;
}

bool RemoveBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  return parts && !parts->empty() && BeneathFileOpener::Remove(root, *parts);
}

bool MakeFoldersBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  return parts && BeneathFileOpener::MakeFolders(root, *parts);
}

}  // namespace tools
