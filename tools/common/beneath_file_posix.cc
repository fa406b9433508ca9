// The walk on POSIX systems: each part opened from the descriptor of the
// folder before it with O_NOFOLLOW, so that a link anywhere fails the open,
// and the file created or opened the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "tools/common/beneath_file_walk.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens the folder `part` below `dir`, making it when missing; never
// through a link.
int OpenFolder(int dir, const std::string& part) {
  if (::mkdirat(dir, part.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens `root` (the caller's folder, links allowed) and the folders of
// `parts`; the last part too when `all` is set.
int WalkFolders(const fs::path& root, const fs::path& parts, bool all) {
  Fd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return -1;
  const fs::path folders = all ? parts : parts.parent_path();
  for (const fs::path& part : folders) {
    dir.reset(OpenFolder(dir.get(), part.string()));
    if (dir.get() < 0) return -1;
  }
  return dir.release();
}

bool WriteAll(int fd, const std::string& data) {
  const char* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool BeneathFileOpener::Open(const fs::path& root, const fs::path& parts, OpenMode mode,
                             bool* name_taken, BeneathFile* file) {
  Fd dir(WalkFolders(root, parts, false));
  if (dir.get() < 0) return false;
  const int flags =
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode == OpenMode::kNew ? O_EXCL : 0);
  Fd fd(::openat(dir.get(), parts.filename().c_str(), flags, 0666));
  if (fd.get() < 0) {
    if (name_taken) *name_taken = errno == EEXIST;
    return false;
  }
  // Only a plain file with this one name: another hard link may lie outside.
  struct stat status;
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)
    return false;
  file->Close();
  file->fd_ = fd.release();
  return true;
}

bool BeneathFileOpener::Remove(const fs::path& root, const fs::path& parts) {
  Fd dir(WalkFolders(root, parts, false));
  return dir.get() >= 0 && ::unlinkat(dir.get(), parts.filename().c_str(), 0) == 0;
}

bool BeneathFileOpener::MakeFolders(const fs::path& root, const fs::path& parts) {
  Fd dir(WalkFolders(root, parts, true));
  return dir.get() >= 0;
}

BeneathFile& BeneathFile::operator=(BeneathFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool BeneathFile::is_open() const { return fd_ >= 0; }

bool BeneathFile::Append(const std::string& data) {
  return fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) >= 0 && WriteAll(fd_, data);
}

bool BeneathFile::Replace(const std::string& data) {
  return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
         WriteAll(fd_, data);
}

void BeneathFile::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace tools
