// The walk on Windows: each folder on the way is checked for a reparse
// point (a symbolic link or a junction) before the next is made or entered,
// and the file is opened without following one and refused when it is one
// or has another hard link.  Unlike the POSIX walk, a folder swapped for a
// junction between its check and the open is not caught; the data folder is
// the user's own there.
#include <windows.h>

#include <string>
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
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      info.nNumberOfLinks != 1) {
    ::CloseHandle(handle);
    return false;
  }
  file->Close();
  file->handle_ = handle;
  return true;
}

bool BeneathFileOpener::Remove(const fs::path& root, const fs::path& parts) {
  // DeleteFileW removes a link itself, not what it leads to.
  return WalkFolders(root, parts.parent_path()) && ::DeleteFileW((root / parts).c_str());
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
  return handle_ && ::SetFilePointer(handle_, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
         WriteAll(handle_, data);
}

bool BeneathFile::Replace(const std::string& data) {
  return handle_ && ::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == 0 &&
         ::SetEndOfFile(handle_) && WriteAll(handle_, data);
}

void BeneathFile::Close() {
  if (handle_) ::CloseHandle(std::exchange(handle_, nullptr));
}

}  // namespace tools
