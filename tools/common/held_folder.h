// A folder a service keeps its files in, opened once by handle and held
// open: its name is looked up a single time, at the start, and every later
// walk below it (beneath_file.h, beneath_file_read.h) starts from the
// handle.  Renaming the folder away and putting a link in its place
// afterwards then changes nothing for the service.
#ifndef SHIMWELL_TOOLS_COMMON_HELD_FOLDER_H_
#define SHIMWELL_TOOLS_COMMON_HELD_FOLDER_H_

#include <filesystem>
#include <optional>
#include <string>

namespace tools {

// An open folder.  Move-only; closes itself.
class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder() { Close(); }
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool is_open() const;
  // The folder's absolute path as it was opened.
  const std::filesystem::path& path() const { return path_; }
#ifdef _WIN32
  void* handle() const { return handle_; }
#else
  int descriptor() const { return fd_; }
#endif
  void Close();

 private:
  friend std::optional<HeldFolder> OpenHeldFolder(const std::filesystem::path&, std::string*);
  friend bool LockForOneProcess(HeldFolder*);
#ifdef _WIN32
  void* handle_ = nullptr;
  void* lock_ = nullptr;  // the lock file, while locked
#else
  int fd_ = -1;
#endif
  std::filesystem::path path_;
};

// Opens the folder `path`, making it (mode 0700) and the folders missing on
// the way, when no other user can change it or what leads to it.  On POSIX
// systems the walk goes from the file system's root one folder at a time and
// follows no link anywhere; each folder on the way must belong to this user
// or root and be writable by nobody else, except a sticky folder of root's
// (as the shared temporary folder is), below which the next folder must be
// this user's own; and the folder itself must be this user's and open to
// nobody else (mode 0700).  On Windows it must be a folder and no reparse
// point, and it is held so that it cannot be renamed or removed while open.
// Nothing when refused, with one line that names the folder at fault in
// `*refusal`.
std::optional<HeldFolder> OpenHeldFolder(const std::filesystem::path& path, std::string* refusal);

// Takes a lock on `folder` that one process at a time may hold, for as long
// as the folder stays open: on POSIX systems on the folder itself, on
// Windows on a lock file inside it.  False when another process holds it.
[[nodiscard]] bool LockForOneProcess(HeldFolder* folder);

// Makes `folder` the start of every walk whose root is its path, until
// ReleaseRoot: on POSIX systems those walks open nothing by the folder's
// name any more.  The folder stays open meanwhile.
void HoldAsRoot(HeldFolder folder);
// Lets the folder held for `path` go and closes it.
void ReleaseRoot(const std::filesystem::path& path);
// Whether a folder is held for `path`.
[[nodiscard]] bool IsHeldRoot(const std::filesystem::path& path);

#ifndef _WIN32
// A new descriptor of the folder `root`: of the held folder when one is
// held for it, else opened by name (following a link there, as the caller's
// own folder may be one).  -1 when it cannot be opened.
int OpenRoot(const std::filesystem::path& root);
#endif

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_HELD_FOLDER_H_
