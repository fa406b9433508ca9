// The single-instance guard on POSIX: an advisory lock on a file named after
// the guard, in a folder that no other user can change.  The kernel drops
// the lock when the process dies, however it ends, so a crashed copy never
// blocks the next one.  The holder writes its service's port into the locked
// file, so that a later copy can tell the user where the running one serves.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/private_folder.h"

namespace Platform {
namespace {

// The guard files this process holds, by guard name.
std::map<std::string, int>& HeldGuards() {
  static auto* held = new std::map<std::string, int>;
  return *held;
}

// This user's own folder in the temporary folder, made on first use.
// Another user may have made it first, to steer or to switch off the guard,
// so a folder there is accepted only when it is this user's alone: not a
// link, owned by this user, open to nobody else.  One that cannot even be
// opened is refused as well; only a folder that is missing and cannot be
// made leaves the launcher unguarded.
PrivateFolder OwnTemporaryFolder() {
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  const std::string path = (temp / ("wharfgate-" + std::to_string(::geteuid()))).string();
  ::mkdir(path.c_str(), 0700);  // an existing one is checked as a new one is
  PrivateFolder folder = OpenPrivateFolder(path);
  const int open_error = errno;
  struct stat status;
  if (folder.fd >= 0) {
    if (::fstat(folder.fd, &status) != 0 || (status.st_mode & 077) != 0) {
      ::close(folder.fd);
      folder.fd = -1;
      folder.refusal = path + " is open to other users (it must have mode 0700)";
    }
  } else if (folder.refusal.empty() && ::lstat(path.c_str(), &status) == 0) {
    folder.refusal = OthersMayChange(status, path);
    if (folder.refusal.empty())
      folder.refusal = path + " cannot be opened: " + std::strerror(open_error);
  }
  return folder;
}

// The per-user runtime folder when it is set and private, else this user's
// own folder in the temporary folder.
PrivateFolder GuardFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != '\0') {
    PrivateFolder folder = OpenPrivateFolder(runtime);
    if (folder.fd >= 0) return folder;
  }
  return OwnTemporaryFolder();
}

// The port recorded in a guard file: a decimal number from 1 to 65535
// without leading zeros, then a line end, and nothing else.  0 for an empty
// file (a copy still starting) and for anything that is not such a record.
int ReadServedPort(int fd) {
  char text[8];
  const ssize_t size = ::pread(fd, text, sizeof text, 0);
  if (size < 2 || size > 6 || text[size - 1] != '\n' || text[0] == '0') return 0;
  int port = 0;
  for (ssize_t i = 0; i + 1 < size; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    port = port * 10 + (text[i] - '0');
  }
  return port <= 65535 ? port : 0;
}

// Replaces the content of the guard file `fd` with `text`.  Should it fail,
// a later copy reads no port and only says that this one runs.
void WriteRecord(int fd, const std::string& text) {
  if (::ftruncate(fd, 0) != 0) return;
  const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  static_cast<void>(written);
}

GuardResult Refuse(const std::string& why, GuardReport* report) {
  if (report != nullptr) report->refusal = why;
  return GuardResult::kRefused;
}

}  // namespace

GuardResult CreateInstanceGuard(const char* name, GuardReport* report) {
  const PrivateFolder folder = GuardFolder();
  if (!folder.refusal.empty()) return Refuse(folder.refusal, report);
  if (folder.fd < 0) return GuardResult::kUnguarded;
  const std::string path = folder.path + "/" + name;
  // O_NOFOLLOW: a link is refused, never followed.  O_NONBLOCK: a planted
  // FIFO does not hang the open.  O_CLOEXEC: programs started later do not
  // hold the guard.
  const int fd =
      ::openat(folder.fd, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat status;
  const bool examined = fd >= 0 ? ::fstat(fd, &status) == 0
                                : ::fstatat(folder.fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
  ::close(folder.fd);
  // Another user's file is refused even when it is locked: its lock says
  // nothing about a copy of ours, and its content is not ours to trust.
  const std::string refusal = !examined                  ? ""
                              : !S_ISREG(status.st_mode) ? path + " is not a plain file"
                                                         : OthersMayChange(status, path);
  if (!refusal.empty()) {
    if (fd >= 0) ::close(fd);
    return Refuse(refusal, report);
  }
  if (fd < 0) return GuardResult::kUnguarded;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    WriteRecord(fd, "");      // an earlier holder's port is stale: none until ours is known
    HeldGuards()[name] = fd;  // kept open: the lock lasts as long as the process
    return GuardResult::kFirst;
  }
  const int error = errno;
  if (error == EWOULDBLOCK && report != nullptr) report->served_port = ReadServedPort(fd);
  ::close(fd);
  return error == EWOULDBLOCK ? GuardResult::kAlreadyRunning : GuardResult::kUnguarded;
}

void RecordServedPort(const char* name, int port) {
  const auto held = HeldGuards().find(name);
  if (held == HeldGuards().end()) return;
  WriteRecord(held->second, std::to_string(port) + "\n");
}

}  // namespace Platform
