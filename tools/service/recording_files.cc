#include "tools/service/recording_files.h"

#include <algorithm>
#include <climits>

#include "tools/common/beneath_file.h"
#include "tools/common/beneath_file_read.h"

namespace ferrowyn {
namespace {

namespace fs = std::filesystem;

// Pairs tried before giving up: a folder full of recordings, or one where
// every name is taken by something else.
constexpr int kMaxTries = 100000;

// A new file `name` in `folder`, opened for writing, walked to as every
// file below a folder is (from the folder's handle when it is held); null
// with `*taken` telling whether the name was in use (a link included).
// Readable by the user alone: a recording holds paths and device addresses.
std::FILE* CreateNew(const fs::path& folder, const std::string& name, bool* taken) {
  std::optional<tools::BeneathFile> file =
      tools::OpenBeneath(folder, name, tools::OpenMode::kNew, taken);
  return file ? file->TakeStream() : nullptr;
}

// The number after the highest N of the session-N files in `folder`; 1
// when it holds none.  Numbers too large to count on from are passed over.
int NumberAfterLast(const fs::path& folder) {
  constexpr int kLargest = INT_MAX - kMaxTries;
  constexpr char kPrefix[] = "session-";
  int last = 0;
  for (const std::string& name : tools::RegularFilesIn(folder)) {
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
  if (*next <= 0 || *next > INT_MAX - kMaxTries) *next = NumberAfterLast(folder);
  // Creating each file anew decides which number is free, against other
  // sessions and other processes alike.
  for (const int first = *next; *next - first < kMaxTries; ++*next) {
    const std::string stem = "session-" + std::to_string(*next);
    RecordingFiles files;
    files.script_path_ = folder / (stem + ".script");
    bool taken = false;
    files.script_.reset(CreateNew(folder, stem + ".script", &taken));
    if (!files.script_) {
      if (taken) continue;
      *error = "cannot create " + files.script_path_.string();
      return std::nullopt;
    }
    files.expected_.reset(CreateNew(folder, stem + ".expected", &taken));
    if (!files.expected_) {
      files.script_.reset();
      static_cast<void>(tools::RemoveBeneath(folder, stem + ".script"));
      if (taken) continue;
      *error = "cannot create " + stem + ".expected in " + folder.string();
      return std::nullopt;
    }
    ++*next;
    return files;
  }
  *error = "no free session number in " + folder.string();
  return std::nullopt;
}

}  // namespace ferrowyn
