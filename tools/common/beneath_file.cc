// What both platforms share: where a path lies below the root, the search
// for a free name, the commit of a pending file and the sweep of temporary
// files.  The walk itself is in beneath_file_posix.cc and
// beneath_file_windows.cc.
#include "tools/common/beneath_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

#include "tools/common/beneath_file_read.h"
#include "tools/common/beneath_file_walk.h"

namespace tools {
namespace fs = std::filesystem;

namespace {

// A temporary name reads this prefix, the writer's process id, '-', a counter, then this suffix;
// TemporaryOwner parses names in that order, so TemporaryName must keep it.
constexpr char kTemporaryPrefix[] = ".ferrowyn-";
constexpr char kTemporarySuffix[] = ".part";

long long ProcessId() {
#ifdef _WIN32
  return static_cast<long long>(::_getpid());
#else
  return static_cast<long long>(::getpid());
#endif
}

// The process id in a temporary file's name, or -1 when it is not one.
long long TemporaryOwner(const std::string& name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  const std::size_t suffix = sizeof kTemporarySuffix - 1;
  // At least one character must lie between prefix and suffix, so a name made of just the two is
  // refused.
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
    return -1;
  long long owner = 0;
  std::size_t at = prefix;
  // Digits are read until a non-digit or until the value reaches 2^40, so a long run of digits
  // cannot overflow; the digit it stops on is then not '-', and the name is refused.
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && owner < 1LL << 40; ++at)
    owner = owner * 10 + (name[at] - '0');
  // For ".ferrowyn-123-7.part" the loop stops at the '-' after "123" and returns 123; at == prefix
  // means no digit came first.
  return at > prefix && at < name.size() && name[at] == '-' ? owner : -1;
}

// Whether the process `id` no longer runs, so that its temporary files can
// never be finished.  A process this one may not look at still runs.
bool ProcessEnded(long long id) {
#ifdef _WIN32
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  // A process we may not query is counted as running; any other failure to open it counts as
  // ended.
  if (process == nullptr) return ::GetLastError() != ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // A failed GetExitCodeProcess leaves `ended` false, so the file is kept.
  const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
#else
  if (id > INT_MAX) return true;  // no process has such an id
  // Signal 0 only checks the id; ESRCH alone means gone, while EPERM means it runs under another
  // user. Ids of 0 or below are never counted as ended.
  return id > 0 && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
#endif
}

}  // namespace

std::string TemporaryName() {
  // Atomic so that threads of one process never draw the same counter; the process id separates
  // processes.
  static std::atomic<unsigned long> next{0};
  return kTemporaryPrefix + std::to_string(ProcessId()) + "-" + std::to_string(next++) +
         kTemporarySuffix;
}

bool IsTemporaryName(const std::string& name) { return TemporaryOwner(name) >= 0; }

std::size_t SweepTemporaries(const fs::path& root) {
  // Only a process that ended never finishes its file: another copy of the
  // service, or a worker still writing, keeps its own.
  return BeneathFileOpener::RemoveFiles(root, [](const std::string& name) {
    const long long owner = TemporaryOwner(name);
    // This process's own files are skipped because a writer here may still hold one.
    return owner >= 0 && owner != ProcessId() && ProcessEnded(owner);
  });
}

std::optional<fs::path> PartsBelow(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
  if (error) return std::nullopt;
  const fs::path full = path.is_absolute() ? path : base / path;
  // With root /data, "a/../b" gives "b", while "../x" gives "../x" and is refused below; "." means
  // the root itself, which comes back as an empty path.
  fs::path relative = full.lexically_normal().lexically_relative(base);
  if (relative == ".") return fs::path();
  // lexically_relative yields empty when no relative path exists, such as for a different drive.
  if (relative.empty()) return std::nullopt;
  for (const fs::path& part : relative) {
    if (part == ".." || part == "." || part.empty()) return std::nullopt;
  }
  return relative;
}

BeneathFile::BeneathFile(BeneathFile&& other) noexcept { *this = std::move(other); }

std::optional<BeneathFile> OpenBeneath(const fs::path& root, const fs::path& path, OpenMode mode,
                                       bool* name_taken) {
  if (name_taken) *name_taken = false;
  const std::optional<fs::path> parts = PartsBelow(root, path);
  // An empty path would name the root itself, never a file.
  if (!parts || parts->empty()) return std::nullopt;
  BeneathFile file;
  if (!BeneathFileOpener::Open(root, *parts, mode, name_taken, &file)) return std::nullopt;
  return file;
}

std::optional<PendingFile> BeginBeneath(const fs::path& root, const fs::path& path,
                                        Placing placing) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  if (!parts || parts->empty()) return std::nullopt;
  PendingFile file;
  if (!BeneathFileOpener::Begin(root, *parts, placing, &file)) return std::nullopt;
  // The path is kept as the caller gave it, not as the parts below the root.
  file.path_ = path;
  return file;
}

std::optional<PendingFile> BeginFirstFree(const fs::path& root, const fs::path& folder,
                                          const std::function<std::string(int)>& name, int* next) {
  // A bound, so that a folder filled with the names cannot hold the caller.
  constexpr int kTries = 100000;
  const int first = *next;
  // The first name only serves to walk the folders and create the temporary file; the loop below
  // renames the target.
  std::optional<PendingFile> file = BeginBeneath(root, folder / name(first), Placing::kNoReplace);
  if (!file) return std::nullopt;
  for (int n = first; n - first < kTries; ++n) {
    file->name_ = name(n);
    // A free name now can still be taken before Commit, which then moves on to the next number.
    if (!BeneathFileOpener::NameTaken(*file)) {
      file->path_ = folder / file->name_;
      file->numbered_ = name;
      file->number_ = n;
      *next = n + 1;
      return file;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadBeneath(const fs::path& root, const fs::path& path,
                                       std::uintmax_t max_bytes) {
  std::optional<BeneathReadFile> file = OpenBeneathForRead(root, path);
  if (!file) return std::nullopt;
  // Clamped before the cast so a 64-bit limit is not cut down where size_t is narrower.
  return file->ReadAll(static_cast<std::size_t>(std::min<std::uintmax_t>(max_bytes, SIZE_MAX)));
}

PendingFile::PendingFile(PendingFile&& other) noexcept { *this = std::move(other); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    // This object's own temporary file is removed before it takes over the other's.
    Discard();
    file_ = std::move(other.file_);
#ifdef _WIN32
    folder_ = std::move(other.folder_);
#else
    folder_ = std::exchange(other.folder_, -1);
#endif
    temporary_ = std::move(other.temporary_);
    // A moved-from string need not be empty; cleared so the other's Discard cannot unlink the file
    // now held here.
    other.temporary_.clear();
    name_ = std::move(other.name_);
    placing_ = other.placing_;
    numbered_ = std::move(other.numbered_);
    number_ = other.number_;
    path_ = std::move(other.path_);
  }
  return *this;
}

bool PendingFile::Write(const std::string& data) { return file_.Append(data); }

bool PendingFile::Commit(bool durable) {
  if (!is_open() || (durable && !file_.Sync())) {
    Discard();
    return false;
  }
  constexpr int kTries = 100000;
  for (int i = 0; i < kTries; ++i) {
    switch (Rename(durable)) {
      case Renamed::kDone:
        // Cleared so that Discard does not unlink a file that later takes the temporary name.
        temporary_.clear();
        Discard();  // only closes now
        return true;
      case Renamed::kTaken:
        if (!numbered_) break;
        // The next number is tried, e.g. 5 taken gives 6, and the path follows it.
        name_ = numbered_(++number_);
        path_ = path_.parent_path() / name_;
        continue;
      case Renamed::kFailed:
        break;
    }
    // Reached after kFailed or a taken name with no numbering, ending the loop.
    break;
  }
  Discard();
  return false;
}

bool RemoveBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  return parts && !parts->empty() && BeneathFileOpener::Remove(root, *parts);
}

bool MakeFoldersBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> parts = PartsBelow(root, path);
  // Unlike RemoveBeneath, empty parts are accepted here, so the root alone counts as success once
  // opened.
  return parts && BeneathFileOpener::MakeFolders(root, *parts);
}

}  // namespace tools
