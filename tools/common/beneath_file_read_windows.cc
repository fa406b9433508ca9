// The read walk on Windows: each folder on the way is checked for a reparse
// point (a symbolic link or a junction), and the file is opened without
// following one, then refused when it is one, is not a disk file or has
// another hard link.  As for writes, a folder swapped for a junction
// between its check and the open is not caught; the data folder is the
// user's own there.
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "tools/common/beneath_file_read.h"
#include "tools/common/beneath_file_walk.h"
#include "tools/common/files_below_walk.h"

namespace tools {
namespace fs = std::filesystem;

bool IsPlainFolder(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<BeneathReadFile> OpenBeneathForRead(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  if (!parts || parts->empty()) return std::nullopt;
  fs::path at = root;
  for (const fs::path& part : parts->parent_path()) {
    at /= part;
    if (!IsPlainFolder(at)) return std::nullopt;
  }
  HANDLE handle = ::CreateFileW((root / *parts).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BeneathReadFile file;
  file.handle_ = handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      info.nNumberOfLinks != 1) {
    return std::nullopt;
  }
  file.size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return file;
}

BeneathReadFile::BeneathReadFile(BeneathReadFile&& other) noexcept { *this = std::move(other); }

BeneathReadFile& BeneathReadFile::operator=(BeneathReadFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    size_ = other.size_;
  }
  return *this;
}

std::optional<std::string> BeneathReadFile::ReadAll(std::size_t limit) {
  if (!handle_ || size_ > limit) return std::nullopt;
  if (::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) != 0) return std::nullopt;
  std::string content;
  char chunk[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle_, chunk, sizeof chunk, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    if (content.size() + got > limit) return std::nullopt;
    content.append(chunk, got);
  }
  return content;
}

std::optional<std::size_t> BeneathReadFile::ReadAt(std::uint64_t offset, char* buffer,
                                                   std::size_t size) {
  if (!handle_) return std::nullopt;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handle_, buffer, wanted, &got, &at)) {
    // Reading at or past the end is the end, not a failure.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return std::nullopt;
  }
  return static_cast<std::size_t>(got);
}

std::vector<std::string> RegularFilesIn(const fs::path& root) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    std::error_code ignored;
    if (fs::is_regular_file(it->symlink_status(ignored)))
      names.push_back(it->path().filename().u8string());
  }
  return names;
}

namespace {

// 100 ns steps from 1601 to 1970.
constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;

void ListFolder(const fs::path& folder, const std::string& prefix, int depth,
                FilesBelowWalk* walk) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) walk->complete = false;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    const FilesBelowWalk::Entry entry_kind = walk->Consider(name);
    if (entry_kind == FilesBelowWalk::Entry::kSkip) continue;
    if (entry_kind == FilesBelowWalk::Entry::kStop) return;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(it->path().c_str(), GetFileExInfoStandard, &data)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!walk->MayEnter(depth)) continue;
      ListFolder(it->path(), prefix + name + "/", depth + 1, walk);
      continue;
    }
    const std::int64_t written =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    walk->found->push_back({prefix + name, size, (written - kUnixEpochIn100ns) / 10000});
  }
}

}  // namespace

std::vector<FileBelow> FilesBelow(const fs::path& root, const ListingLimits& limits,
                                  bool* complete) {
  std::vector<FileBelow> found;
  FilesBelowWalk walk{limits, &found};
  if (IsPlainFolder(root)) {
    ListFolder(root, "", 0, &walk);
  } else {
    walk.complete = false;
  }
  if (complete != nullptr) *complete = walk.complete;
  return found;
}

void BeneathReadFile::Close() {
  if (handle_) ::CloseHandle(std::exchange(handle_, nullptr));
}

}  // namespace tools
