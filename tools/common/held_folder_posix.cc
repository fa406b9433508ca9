// Held folders on POSIX systems: the walk from the file system's root with
// openat and O_NOFOLLOW, each folder checked on its open descriptor so that
// it cannot be swapped between the check and the next step, and flock on
// the folder for the one-process lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "tools/common/held_folder.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why another user could change the folder `status` describes, reached as
// `path`; empty when nobody else can.  `below_shared` tells that its parent
// is a sticky folder every user may write, where only the user's own folder
// is the user's.
std::string OthersMayChange(const struct stat& status, const fs::path& path, bool below_shared) {
  const uid_t me = ::geteuid();
  if (status.st_uid != me && (below_shared || status.st_uid != 0))
    return path.string() + " belongs to user " + std::to_string(status.st_uid);
  const bool writable_by_others = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  const bool sticky_of_root = (status.st_mode & S_ISVTX) != 0 && status.st_uid == 0;
  if (writable_by_others && !sticky_of_root)
    return path.string() + " may be written by other users";
  return "";
}

// Why the folder `status` describes may not hold the service's files, as
// the last folder of the walk; empty when it may.
std::string NotPrivate(const struct stat& status, const fs::path& path) {
  if (status.st_uid != ::geteuid())
    return path.string() + " belongs to user " + std::to_string(status.st_uid);
  if ((status.st_mode & 077) != 0)
    return path.string() + " is open to other users (it must have mode 0700)";
  return "";
}

}  // namespace

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool HeldFolder::is_open() const { return fd_ >= 0; }

void HeldFolder::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::optional<HeldFolder> OpenHeldFolder(const fs::path& path, std::string* refusal) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error || path.empty()) {
    *refusal = "the folder \"" + path.string() + "\" cannot be found";
    return std::nullopt;
  }
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  HeldFolder folder;
  folder.path_ = absolute;
  folder.fd_ = ::open("/", kFolderFlags);
  fs::path at = "/";
  bool below_shared = false;
  for (const fs::path& part : absolute.relative_path()) {
    struct stat status;
    if (folder.fd_ < 0 || ::fstat(folder.fd_, &status) != 0) {
      *refusal = at.string() + " cannot be opened: " + std::strerror(errno);
      return std::nullopt;
    }
    *refusal = OthersMayChange(status, at, below_shared);
    if (!refusal->empty()) return std::nullopt;
    below_shared = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    at /= part;
    // Made for this user alone whatever the umask.
    const bool made = ::mkdirat(folder.fd_, part.c_str(), 0700) == 0;
    const int next = ::openat(folder.fd_, part.c_str(), kFolderFlags);
    const int reason = errno;
    ::close(folder.fd_);
    folder.fd_ = next;
    if (next < 0) {
      *refusal = reason == ELOOP || reason == ENOTDIR
                     ? at.string() + " is a link or not a folder"
                     : at.string() + " cannot be opened: " + std::strerror(reason);
      return std::nullopt;
    }
    if (made) ::fchmod(next, 0700);
  }
  struct stat status;
  if (folder.fd_ < 0 || ::fstat(folder.fd_, &status) != 0) {
    *refusal = at.string() + " cannot be opened: " + std::strerror(errno);
    return std::nullopt;
  }
  *refusal = OthersMayChange(status, at, below_shared);
  if (refusal->empty()) *refusal = NotPrivate(status, at);
  if (!refusal->empty()) return std::nullopt;
  return folder;
}

bool LockForOneProcess(HeldFolder* folder) {
  // A lock on the open folder, not on a file in it: no page can replace
  // the folder under the lock as it could a file.
  return folder->fd_ >= 0 && ::flock(folder->fd_, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace tools
