// The folders held as roots of walks, which both platforms share.
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "tools/common/held_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tools {
namespace fs = std::filesystem;

namespace {

// The same text for every spelling of a folder's path.
std::string KeyOf(const fs::path& path) {
  std::error_code error;
  fs::path key = fs::absolute(path, error).lexically_normal();
  if (!key.has_filename() && key.has_relative_path()) key = key.parent_path();
  return key.string();
}

struct Roots {
  std::mutex mutex;
  std::map<std::string, HeldFolder> held;
};

Roots& TheRoots() {
  static Roots* roots = new Roots;  // never destroyed: walks may run to the end
  return *roots;
}

}  // namespace

HeldFolder::HeldFolder(HeldFolder&& other) noexcept { *this = std::move(other); }

void HoldAsRoot(HeldFolder folder) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> lock(roots.mutex);
  const std::string key = KeyOf(folder.path());
  roots.held[key] = std::move(folder);
}

void ReleaseRoot(const fs::path& path) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> lock(roots.mutex);
  roots.held.erase(KeyOf(path));
}

bool IsHeldRoot(const fs::path& path) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> lock(roots.mutex);
  return roots.held.count(KeyOf(path)) != 0;
}

#ifndef _WIN32
int OpenRoot(const fs::path& root) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  {
    Roots& roots = TheRoots();
    const std::lock_guard<std::mutex> lock(roots.mutex);
    const auto held = roots.held.find(KeyOf(root));
    // "." from the held descriptor: a descriptor of its own (a listing
    // moves its position), found without the folder's name.
    if (held != roots.held.end()) return ::openat(held->second.descriptor(), ".", kFlags);
  }
  return ::open(root.c_str(), kFlags);
}
#endif

}  // namespace tools
