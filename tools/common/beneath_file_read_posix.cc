// The read walk on POSIX systems: each folder opened from the one before it
// with O_NOFOLLOW, the file with O_NOFOLLOW and O_NONBLOCK (a FIFO opens at
// once and is then refused), and the open file checked with fstat.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "tools/common/beneath_file_read.h"
#include "tools/common/beneath_file_walk.h"
#include "tools/common/files_below_walk.h"
#include "tools/common/held_folder.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens `entry` below the open folder `dir` and closes `dir`.
int OpenBelow(int dir, const char* entry, int flags) {
  const int fd = ::openat(dir, entry, flags);
  ::close(dir);
  return fd;
}

// Only a plain file of this user with this one name: another hard link
// may lie outside, and another user's file is not the page's to read.
bool IsOwnSingleFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid();
}

}  // namespace

std::optional<BeneathReadFile> OpenBeneathForRead(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  if (!parts || parts->empty()) return std::nullopt;
  int fd = OpenRoot(root);
  for (const fs::path& part : parts->parent_path()) {
    if (fd < 0) return std::nullopt;
    fd = OpenBelow(fd, part.c_str(), kReadFlags | O_DIRECTORY);
  }
  if (fd < 0) return std::nullopt;
  fd = OpenBelow(fd, parts->filename().c_str(), kReadFlags);
  if (fd < 0) return std::nullopt;
  BeneathReadFile file;
  file.fd_ = fd;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !IsOwnSingleFile(status)) return std::nullopt;
  file.size_ = static_cast<std::uint64_t>(status.st_size);
  return file;
}

BeneathReadFile::BeneathReadFile(BeneathReadFile&& other) noexcept { *this = std::move(other); }

BeneathReadFile& BeneathReadFile::operator=(BeneathReadFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

std::optional<std::string> BeneathReadFile::ReadAll(std::size_t limit) {
  if (fd_ < 0 || size_ > limit) return std::nullopt;
  // One byte beyond the limit tells a file that grew past it since the open.
  std::string content(static_cast<std::size_t>(size_) + 1, '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == content.size()) {
      if (content.size() > limit) return std::nullopt;
      content.resize(content.size() + 4096);
    }
    const ssize_t got =
        ::pread(fd_, content.data() + have, content.size() - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > limit) return std::nullopt;
  content.resize(have);
  return content;
}

std::optional<std::size_t> BeneathReadFile::ReadAt(std::uint64_t offset, char* buffer,
                                                   std::size_t size) {
  if (fd_ < 0) return std::nullopt;
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::nullopt;
  }
}

std::vector<std::string> RegularFilesIn(const fs::path& root) {
  std::vector<std::string> names;
  const int dir = OpenRoot(root);
  DIR* listing = dir < 0 ? nullptr : ::fdopendir(dir);
  if (listing == nullptr) {
    if (dir >= 0) ::close(dir);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    struct stat status;
    if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

namespace {

// Lists the open folder `dir` (taken and closed) into `walk`, its files
// named from `prefix`, `depth` folders below the root.
void ListFolder(int dir, const std::string& prefix, int depth, FilesBelowWalk* walk) {
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    walk->complete = false;
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    const FilesBelowWalk::Entry entry_kind = walk->Consider(name);
    if (entry_kind == FilesBelowWalk::Entry::kSkip) continue;
    if (entry_kind == FilesBelowWalk::Entry::kStop) break;
    struct stat status;
    if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (!walk->MayEnter(depth)) continue;
      const int below = ::openat(::dirfd(listing), entry->d_name, kReadFlags | O_DIRECTORY);
      if (below >= 0) ListFolder(below, prefix + name + "/", depth + 1, walk);
      continue;
    }
    if (!IsOwnSingleFile(status)) continue;
    const std::int64_t modified_ms =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    walk->found->push_back(
        {prefix + name, static_cast<std::uint64_t>(status.st_size), modified_ms});
  }
  ::closedir(listing);
}

}  // namespace

std::vector<FileBelow> FilesBelow(const fs::path& root, const ListingLimits& limits,
                                  bool* complete) {
  std::vector<FileBelow> found;
  FilesBelowWalk walk{limits, &found};
  const int dir = OpenRoot(root);
  if (dir < 0) {
    walk.complete = false;
  } else {
    ListFolder(dir, "", 0, &walk);
  }
  if (complete != nullptr) *complete = walk.complete;
  return found;
}

void BeneathReadFile::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace tools
