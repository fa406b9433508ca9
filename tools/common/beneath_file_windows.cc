// The walk on Windows: each folder on the way is checked for a reparse
// point (a symbolic link or a junction) before the next is made or entered,
// and the file is opened without following one and refused when it is one
// or has another hard link.  Unlike the POSIX walk, a folder swapped for a
// junction between its check and the open is not caught; the data folder is
// the user's own there.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <system_error>
#include <utility>

#include "tools/common/beneath_file_walk.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

// Makes (when missing) and checks each folder of `folders` below `root`.
bool WalkFolders(const fs::path& root, const fs::path& folders) {
  fs::path at = root;
  for (const fs::path& part : folders) {
    at /= part;
    ::CreateDirectoryW(at.c_str(), nullptr);
    if (!IsPlainFolder(at)) return false;
  }
  return true;
}

// Whether the open `handle` is a regular file with this one name.
bool PlainFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
         info.nNumberOfLinks == 1 && ::GetFileType(handle) == FILE_TYPE_DISK;
}

// Opens `path` to look at it or read it, never through a reparse point.
HANDLE OpenToRead(const fs::path& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (ok()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE handle, const std::string& data) {
  const char* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left > 1u << 30 ? 1u << 30 : left);
    DWORD written = 0;
    if (!::WriteFile(handle, at, chunk, &written, nullptr) || written == 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool BeneathFileOpener::Open(const fs::path& root, const fs::path& parts, OpenMode mode,
                             bool* name_taken, BeneathFile* file) {
  if (!WalkFolders(root, parts.parent_path())) return false;
  const fs::path path = root / parts;
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                mode == OpenMode::kNew ? CREATE_NEW : OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (name_taken) *name_taken = ::GetLastError() == ERROR_FILE_EXISTS;
    return false;
  }
  if (!PlainFile(handle)) {
    ::CloseHandle(handle);
    return false;
  }
  file->Close();
  file->handle_ = handle;
  return true;
}

bool BeneathFileOpener::Begin(const fs::path& root, const fs::path& parts, Placing placing,
                              PendingFile* file) {
  if (!WalkFolders(root, parts.parent_path())) return false;
  const fs::path folder = (root / parts).parent_path();
  if (placing == Placing::kReplace) {
    Handle existing(OpenToRead(root / parts));
    if (existing.ok() ? !PlainFile(existing.get()) : ::GetLastError() != ERROR_FILE_NOT_FOUND)
      return false;
  }
  std::string temporary;
  HANDLE made = INVALID_HANDLE_VALUE;
  for (int tries = 0; made == INVALID_HANDLE_VALUE && tries < kTemporaryNameTries; ++tries) {
    temporary = TemporaryName();
    made = ::CreateFileW((folder / temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD error = ::GetLastError();
    if (made == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      return false;
  }
  Handle handle(made);
  if (!handle.ok()) return false;
  file->Discard();
  file->file_.handle_ = handle.release();
  file->folder_ = folder;
  file->temporary_ = temporary;
  file->name_ = parts.filename().string();
  file->placing_ = placing;
  return true;
}

bool BeneathFileOpener::NameTaken(const PendingFile& file) {
  return ::GetFileAttributesW((file.folder_ / file.name_).c_str()) != INVALID_FILE_ATTRIBUTES ||
         ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool BeneathFileOpener::Remove(const fs::path& root, const fs::path& parts) {
  // DeleteFileW removes a link itself, not what it leads to.
  return WalkFolders(root, parts.parent_path()) && ::DeleteFileW((root / parts).c_str());
}

std::size_t BeneathFileOpener::RemoveFiles(const fs::path& root,
                                           const std::function<bool(const std::string&)>& remove) {
  std::size_t removed = 0;
  std::size_t seen = 0;
  std::error_code error;
  // The iterator never follows a link to a folder.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator() && seen < kMaxSweptEntries;
       it.increment(error), ++seen) {
    if (it.depth() + 1 >= kMaxSweptDepth) it.disable_recursion_pending();
    if (!remove(it->path().filename().string()) || !it->is_regular_file(error) ||
        it->is_symlink(error))
      continue;
    std::error_code ignored;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

bool BeneathFileOpener::MakeFolders(const fs::path& root, const fs::path& parts) {
  return WalkFolders(root, parts);
}

BeneathFile& BeneathFile::operator=(BeneathFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

bool BeneathFile::is_open() const { return handle_ != nullptr; }

bool BeneathFile::Append(const std::string& data) {
  LARGE_INTEGER end;
  const LARGE_INTEGER zero{};
  if (!handle_ || !::SetFilePointerEx(handle_, zero, &end, FILE_END)) return false;
  if (WriteAll(handle_, data)) return true;
  // Cut back to what the file held.
  ::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN);
  ::SetEndOfFile(handle_);
  return false;
}

bool BeneathFile::Replace(const std::string& data) {
  return handle_ && ::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == 0 &&
         ::SetEndOfFile(handle_) && WriteAll(handle_, data);
}

bool BeneathFile::Sync() { return handle_ && ::FlushFileBuffers(handle_); }

std::FILE* BeneathFile::TakeStream() {
  if (!handle_) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    Close();
    return nullptr;
  }
  handle_ = nullptr;  // the descriptor has it now
  std::FILE* stream = ::_fdopen(fd, "wb");
  if (stream == nullptr) ::_close(fd);
  return stream;
}

void BeneathFile::Close() {
  if (handle_) ::CloseHandle(std::exchange(handle_, nullptr));
}

PendingFile::Renamed PendingFile::Rename(bool durable) {
  // A file open for writing cannot be renamed here: it is closed first.
  file_.Close();
  const DWORD flags = (placing_ == Placing::kReplace ? MOVEFILE_REPLACE_EXISTING : 0) |
                      (durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (::MoveFileExW((folder_ / temporary_).c_str(), (folder_ / name_).c_str(), flags))
    return Renamed::kDone;
  const DWORD error = ::GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Renamed::kTaken
                                                                     : Renamed::kFailed;
}

void PendingFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) ::DeleteFileW((folder_ / temporary_).c_str());
  temporary_.clear();
}

}  // namespace tools
