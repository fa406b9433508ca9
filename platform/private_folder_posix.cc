#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Platform {
namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string NotAFolder(const std::string& path) { return path + " is a link or not a folder"; }

// Makes the folder `name` below `dir` when missing and opens it without
// following a link; -1 with `*refusal` set when it is a link or no folder.
int MakeAndOpen(int dir, const std::string& name, const std::string& path, std::string* refusal) {
  if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::openat(dir, name.c_str(), kFolderFlags);
  if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) *refusal = NotAFolder(path);
  return fd;
}

// OthersMayChange for the open file `fd`.
std::string OthersMayChangeOpen(int fd, const std::string& path) {
  struct stat status;
  return ::fstat(fd, &status) != 0 ? path + " cannot be examined" : OthersMayChange(status, path);
}

}  // namespace

std::string OthersMayChange(const struct stat& status, const std::string& path) {
  if (status.st_uid != ::geteuid()) {
    return path + " belongs to user " + std::to_string(status.st_uid);
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return path + " may be written by other users";
  return "";
}

PrivateFolder OpenPrivateFolder(const std::string& path) {
  PrivateFolder folder;
  folder.path = path;
  const int fd = ::open(path.c_str(), kFolderFlags);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) folder.refusal = NotAFolder(path);
    return folder;
  }
  folder.refusal = OthersMayChangeOpen(fd, path);
  if (folder.refusal.empty()) {
    folder.fd = fd;
  } else {
    ::close(fd);
  }
  return folder;
}

std::string PreparePrivateFolders(const std::string& base, const std::string& folder,
                                  bool only_mine) {
  const fs::path below =
      fs::path(folder).lexically_normal().lexically_relative(fs::path(base).lexically_normal());
  if (below.empty() || *below.begin() == "..") return folder + " is not below " + base;
  // Above `base` lie the user's own folders or the system's.
  std::error_code ignored;
  fs::create_directories(fs::path(base).parent_path(), ignored);
  ::mkdir(base.c_str(), 0700);  // an existing one is checked as a new one is
  // `base` itself may be a link (a home folder may be), unless it must be
  // only this user's; what lies below may not.
  int fd = ::open(base.c_str(), only_mine ? kFolderFlags : kFolderFlags & ~O_NOFOLLOW);
  if (fd < 0)
    return errno == ELOOP || errno == ENOTDIR ? NotAFolder(base) : base + " cannot be made";
  std::string refusal = OthersMayChangeOpen(fd, base);
  fs::path at = base;
  for (const fs::path& part : below) {
    if (!refusal.empty() || part == ".") break;
    at /= part;
    const int next = MakeAndOpen(fd, part.string(), at.string(), &refusal);
    ::close(fd);
    fd = next;
    if (fd < 0) return refusal.empty() ? at.string() + " cannot be made" : refusal;
    refusal = OthersMayChangeOpen(fd, at.string());
  }
  struct stat status;
  if (refusal.empty() && only_mine && (::fstat(fd, &status) != 0 || (status.st_mode & 077) != 0))
    refusal = folder + " is open to other users (it must have mode 0700)";
  ::close(fd);
  return refusal;
}

}  // namespace Platform
