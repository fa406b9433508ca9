#include "tools/service/recording_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace ferrowyn {
namespace {

namespace fs = std::filesystem;

// Pairs tried before giving up: a folder full of recordings, or one where
// every name is taken by something else.
constexpr int kMaxTries = 100000;

// A new file at `path`, opened for writing; null with errno set when it
// exists (a link included) or cannot be made.  Readable by the user alone:
// a recording holds paths and device addresses.
std::FILE* CreateNew(const fs::path& path) {
#ifdef _WIN32
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
#endif
  return file;
}

// The number after the highest N of the session-N files in `folder`; 1
// when it holds none.  Numbers too large to count on from are passed over.
int NumberAfterLast(const fs::path& folder) {
  constexpr int kLargest = INT_MAX - kMaxTries;
  constexpr char kPrefix[] = "session-";
  int last = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0) continue;
    long long number = 0;
    std::size_t at = sizeof kPrefix - 1;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && number <= kLargest; ++at)
      number = number * 10 + (name[at] - '0');
    const std::string rest = name.substr(at);
    if (number <= kLargest && (rest == ".script" || rest == ".expected"))
      last = std::max(last, static_cast<int>(number));
  }
  return last + 1;
}

}  // namespace

std::optional<RecordingFiles> RecordingFiles::Create(const fs::path& folder, int* next,
                                                     std::string* error) {
  std::error_code made;
  fs::create_directories(folder, made);
  if (made) {
    *error = "cannot make " + folder.string() + ": " + made.message();
    return std::nullopt;
  }
  if (*next <= 0 || *next > INT_MAX - kMaxTries) *next = NumberAfterLast(folder);
  // Creating each file anew decides which number is free, against other
  // sessions and other processes alike.
  for (const int first = *next; *next - first < kMaxTries; ++*next) {
    const std::string stem = "session-" + std::to_string(*next);
    RecordingFiles files;
    files.script_path_ = folder / (stem + ".script");
    files.script_.reset(CreateNew(files.script_path_));
    if (!files.script_) {
      if (errno == EEXIST) continue;
      *error = "cannot create " + files.script_path_.string() + ": " + std::strerror(errno);
      return std::nullopt;
    }
    files.expected_.reset(CreateNew(folder / (stem + ".expected")));
    if (!files.expected_) {
      const int reason = errno;
      files.script_.reset();
      std::error_code ignored;
      fs::remove(files.script_path_, ignored);
      if (reason == EEXIST) continue;
      *error = "cannot create " + stem + ".expected in " + folder.string() + ": " +
               std::strerror(reason);
      return std::nullopt;
    }
    ++*next;
    return files;
  }
  *error = "no free session number in " + folder.string();
  return std::nullopt;
}

}  // namespace ferrowyn
