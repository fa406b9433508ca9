// Files read beneath one folder the way beneath_file.h writes them: every
// folder on the way and the file itself are opened one by one without
// following a link, without waiting on a file that blocks (a FIFO), and the
// open file is checked before a byte is read, so that a name swapped for a
// link, a FIFO or a hard link to a file outside between a check and the
// read never leads the reader outside the folder.
#ifndef SHIMWELL_TOOLS_COMMON_BENEATH_FILE_READ_H_
#define SHIMWELL_TOOLS_COMMON_BENEATH_FILE_READ_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A file open for reading, read through its handle only.  Move-only;
// closes itself.
class BeneathReadFile {
 public:
  BeneathReadFile() = default;
  ~BeneathReadFile() { Close(); }
  BeneathReadFile(BeneathReadFile&& other) noexcept;
  BeneathReadFile& operator=(BeneathReadFile&& other) noexcept;
  BeneathReadFile(const BeneathReadFile&) = delete;
  BeneathReadFile& operator=(const BeneathReadFile&) = delete;

  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }
  // The whole content; nothing when it holds more than `limit` bytes or a
  // read fails.
  std::optional<std::string> ReadAll(std::size_t limit);
  // Up to `size` bytes from `offset` into `buffer`: how many were read (0
  // at the end), or nothing when the read fails.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size);
  void Close();

 private:
  friend std::optional<BeneathReadFile> OpenBeneathForRead(const std::filesystem::path& root,
                                                           const std::filesystem::path& path);
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::uint64_t size_ = 0;
};

// Opens `path` for reading, which must lie below `root` (absolute, or
// relative to it).  `root` itself is the caller's and may be a link; a
// folder held for it (held_folder.h) is walked from its handle instead.
// Nothing when the path leaves `root`, passes a link or names anything but a
// regular file with this one name, owned by this process's user (on POSIX
// systems; the data folder is the user's own on Windows).
std::optional<BeneathReadFile> OpenBeneathForRead(const std::filesystem::path& root,
                                                  const std::filesystem::path& path);

// The names of the regular files right in the folder `root` (as
// OpenBeneathForRead walks it), links left out; in UTF-8 on Windows.
std::vector<std::string> RegularFilesIn(const std::filesystem::path& root);

// A file found below a folder: its path from the folder (parts joined by
// '/', in UTF-8 on Windows), its size and when it last changed.
struct FileBelow {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modified_ms = 0;  // since 1970-01-01 UTC
};

// How far FilesBelow looks.
struct ListingLimits {
  int max_depth = 8;             // folders below `root`
  std::size_t max_seen = 20000;  // entries looked at, folders included
};

// The files below `root` that OpenBeneathForRead would open, found the way
// it walks: from the held folder, no link followed (a link is not listed),
// only regular files with one name (and this user's, on POSIX systems).
// Names that start with '.' are left out, and folders so named are not
// entered.  The walk stops at `limits`, so that a huge or deep folder
// cannot hold the caller; `*complete` says whether it saw everything.
std::vector<FileBelow> FilesBelow(const std::filesystem::path& root, const ListingLimits& limits,
                                  bool* complete);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_BENEATH_FILE_READ_H_
