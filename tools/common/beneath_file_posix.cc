// The walk on POSIX systems: each part opened from the descriptor of the
// folder before it with O_NOFOLLOW, so that a link anywhere fails the open,
// and the file created or opened the same way, without waiting (O_NONBLOCK).
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/beneath_file_walk.h"
#include "tools/common/held_folder.h"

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

// Opens the folder `part` below `dir`, making it (for this user alone,
// whatever the umask) when missing; never through a link.
int OpenFolder(int dir, const std::string& part) {
  const bool made = ::mkdirat(dir, part.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return -1;
  const int fd =
      ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && made) ::fchmod(fd, 0700);
  return fd;
}

// Creates the file `name` in `dir`, which must not exist, for this user
// alone whatever the umask.
int CreateNewFile(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd >= 0) ::fchmod(fd, 0600);
  return fd;
}

// Whether the open `fd` is a regular file with this one name: another hard
// link may lie outside, and anything else (a FIFO, a device) could block.
bool PlainFile(int fd) {
  struct stat status;
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Opens `name` in `dir` to look at it, never through a link and without
// waiting, even on a FIFO.
int OpenToRead(int dir, const std::string& name) {
  return ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Renames `from` to `to` in `dir` unless `to` is taken.  Where the kernel or
// the file system has no such rename, a hard link does the same; where it
// has no hard links either, a look at the name comes first (a file that
// appears between the look and the rename is replaced).
int RenameNoReplace(int dir, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
#endif
  if (::linkat(dir, from, dir, to, 0) == 0) {
    ::unlinkat(dir, from, 0);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) return -1;
  struct stat status;
  if (::fstatat(dir, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(dir, from, dir, to);
}

// Opens `root` (its held descriptor, else the caller's folder by name,
// links allowed) and the folders of `parts`; the last part too when `all`
// is set.
int WalkFolders(const fs::path& root, const fs::path& parts, bool all) {
  Fd dir(OpenRoot(root));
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

// RemoveFiles in the open folder `dir` (taken and closed) at `depth`;
// `*seen` counts the entries looked at.
std::size_t RemoveFilesIn(int dir, int depth, const std::function<bool(const std::string&)>& remove,
                          std::size_t* seen) {
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return 0;
  }
  std::size_t removed = 0;
  std::vector<std::string> folders;
  while (const dirent* entry = ::readdir(listing)) {
    if (++*seen > kMaxSweptEntries) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    if (::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (depth + 1 < kMaxSweptDepth) folders.push_back(name);
    } else if (S_ISREG(status.st_mode) && remove(name) &&
               ::unlinkat(::dirfd(listing), name.c_str(), 0) == 0) {
      ++removed;
    }
  }
  for (const std::string& name : folders) {
    if (*seen > kMaxSweptEntries) break;
    const int folder = ::openat(::dirfd(listing), name.c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (folder >= 0) removed += RemoveFilesIn(folder, depth + 1, remove, seen);
  }
  ::closedir(listing);
  return removed;
}

}  // namespace

bool BeneathFileOpener::Open(const fs::path& root, const fs::path& parts, OpenMode mode,
                             bool* name_taken, BeneathFile* file) {
  Fd dir(WalkFolders(root, parts, false));
  if (dir.get() < 0) return false;
  Fd fd(mode == OpenMode::kNew
            ? CreateNewFile(dir.get(), parts.filename().string())
            : ::openat(dir.get(), parts.filename().c_str(),
                       O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (name_taken) *name_taken = errno == EEXIST;
    return false;
  }
  if (!PlainFile(fd.get())) return false;
  file->Close();
  file->fd_ = fd.release();
  return true;
}

bool BeneathFileOpener::Begin(const fs::path& root, const fs::path& parts, Placing placing,
                              PendingFile* file) {
  Fd dir(WalkFolders(root, parts, false));
  if (dir.get() < 0) return false;
  const std::string name = parts.filename().string();
  if (placing == Placing::kReplace) {
    // Only a regular file with one link is replaced; a folder, a FIFO or a
    // link in its place refuses the path as the writers always did.
    Fd existing(OpenToRead(dir.get(), name));
    if (existing.get() < 0 ? errno != ENOENT : !PlainFile(existing.get())) return false;
  }
  std::string temporary;
  Fd fd(-1);
  for (int tries = 0; fd.get() < 0 && tries < kTemporaryNameTries; ++tries) {
    temporary = TemporaryName();
    fd.reset(CreateNewFile(dir.get(), temporary));
    if (fd.get() < 0 && errno != EEXIST) return false;
  }
  if (fd.get() < 0) return false;
  file->Discard();
  file->file_.fd_ = fd.release();
  file->folder_ = dir.release();
  file->temporary_ = temporary;
  file->name_ = name;
  file->placing_ = placing;
  return true;
}

bool BeneathFileOpener::NameTaken(const PendingFile& file) {
  struct stat status;
  return ::fstatat(file.folder_, file.name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
         errno != ENOENT;
}

bool BeneathFileOpener::Remove(const fs::path& root, const fs::path& parts) {
  Fd dir(WalkFolders(root, parts, false));
  return dir.get() >= 0 && ::unlinkat(dir.get(), parts.filename().c_str(), 0) == 0;
}

std::size_t BeneathFileOpener::RemoveFiles(const fs::path& root,
                                           const std::function<bool(const std::string&)>& remove) {
  const int dir = OpenRoot(root);
  std::size_t seen = 0;
  return dir < 0 ? 0 : RemoveFilesIn(dir, 0, remove, &seen);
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
  if (fd_ < 0) return false;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return false;
  if (WriteAll(fd_, data)) return true;
  if (::ftruncate(fd_, end) != 0) std::perror("cutting back a failed append");
  return false;
}

bool BeneathFile::Replace(const std::string& data) {
  return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
         WriteAll(fd_, data);
}

bool BeneathFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

std::FILE* BeneathFile::TakeStream() {
  std::FILE* stream = fd_ >= 0 ? ::fdopen(fd_, "wb") : nullptr;
  if (stream != nullptr) fd_ = -1;
  Close();
  return stream;
}

void BeneathFile::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

PendingFile::Renamed PendingFile::Rename(bool durable) {
  const int result = placing_ == Placing::kReplace
                         ? ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str())
                         : RenameNoReplace(folder_, temporary_.c_str(), name_.c_str());
  if (result != 0) return errno == EEXIST ? Renamed::kTaken : Renamed::kFailed;
  // The new name itself lasts only once the folder is flushed too.
  if (durable) ::fsync(folder_);
  return Renamed::kDone;
}

void PendingFile::Discard() {
  file_.Close();
  if (folder_ >= 0) {
    if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
    ::close(std::exchange(folder_, -1));
  }
  temporary_.clear();
}

}  // namespace tools
