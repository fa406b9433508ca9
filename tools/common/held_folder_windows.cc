// Held folders on Windows: the folder opened as a handle without following
// a reparse point and without FILE_SHARE_DELETE, so that it cannot be
// renamed away or removed while the service holds it, and a lock file in it
// locked with LockFileEx.  Walks below it still go by name there (see
// beneath_file_windows.cc); the held handle keeps that name on this folder.
#include <windows.h>

#include <system_error>
#include <utility>

#include "tools/common/held_folder.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kLockFile[] = L".ferrowyn.lock";

void CloseIfOpen(void** handle) {
  if (*handle != nullptr) ::CloseHandle(std::exchange(*handle, nullptr));
}

}  // namespace

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    lock_ = std::exchange(other.lock_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool HeldFolder::is_open() const { return handle_ != nullptr; }

void HeldFolder::Close() {
  CloseIfOpen(&lock_);
  CloseIfOpen(&handle_);
}

std::optional<HeldFolder> OpenHeldFolder(const fs::path& path, std::string* refusal) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error || path.empty()) {
    *refusal = "the folder \"" + path.string() + "\" cannot be found";
    return std::nullopt;
  }
  fs::create_directories(absolute, error);
  HANDLE handle = ::CreateFileW(absolute.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *refusal = absolute.string() + " cannot be opened";
    return std::nullopt;
  }
  HeldFolder folder;
  folder.handle_ = handle;
  folder.path_ = absolute;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    *refusal = absolute.string() + " is a link or not a folder";
    return std::nullopt;
  }
  return folder;
}

bool LockForOneProcess(HeldFolder* folder) {
  if (folder->handle_ == nullptr) return false;
  HANDLE lock = ::CreateFileW((folder->path_ / kLockFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole{};
  if (!::LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    ::CloseHandle(lock);
    return false;
  }
  CloseIfOpen(&folder->lock_);
  folder->lock_ = lock;
  return true;
}

}  // namespace tools
