/*
 * Opens a folder with flags that refuse links and non-folders, then checks its owner and write
 * bits through fstat on the open descriptor, so the folder checked is the one returned; the
 * descriptor of a refused folder is closed.
 */
#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string NotAFolder(const std::string& path) { return path + " is a link or not a folder"; }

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
    // O_NOFOLLOW makes a final link fail with ELOOP and O_DIRECTORY makes a non-folder fail with
    // ENOTDIR; any other error, a missing path included, leaves the refusal empty.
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

}  // namespace Platform
