// Files written beneath one folder without following links: every folder on
// the way and the file itself are opened one by one from the folder, and a
// link anywhere refuses the path, so that a link planted in the folder (even
// one that dangles, or appears between a check and a write) never leads a
// write outside it.  A file with more than one hard link is refused too, as
// its other name may lie outside.  Files are opened without waiting (a FIFO
// or a device fails at once) and only a regular file is accepted, checked on
// the open handle.
//
// A file written as a whole is written under a temporary name of its own in
// its folder and renamed into place only once complete, so that a reader or
// a failed write never sees it cut short, and whatever had the name before
// stays as it was until then.
#ifndef SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_
#define SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tools {

// An open file, written through its handle only.  Move-only; closes itself.
class BeneathFile {
 public:
  BeneathFile() = default;
  ~BeneathFile() { Close(); }
  BeneathFile(BeneathFile&& other) noexcept;
  BeneathFile& operator=(BeneathFile&& other) noexcept;
  BeneathFile(const BeneathFile&) = delete;
  BeneathFile& operator=(const BeneathFile&) = delete;

  bool is_open() const;
  // Writes after what the file holds; on a failure the file is cut back to
  // what it held before, so that it never keeps part of `data`.
  [[nodiscard]] bool Append(const std::string& data);
  // Makes `data` the whole content.
  [[nodiscard]] bool Replace(const std::string& data);
  // Flushes what was written to the disk.
  [[nodiscard]] bool Sync();
  void Close();
  // Hands the file over as a stdio stream for writing, which the caller
  // closes with fclose; null (and the file closed) when that fails.
  [[nodiscard]] std::FILE* TakeStream();

 private:
  friend class BeneathFileOpener;
  friend class PendingFile;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

enum class OpenMode {
  kNew,       // create the file; fails when the name is taken, by a link too
  kExisting,  // create the file or open it as it is (for Append or Replace)
};

// Opens `path` for writing, which must lie below `root` (absolute, or
// relative to it), creating the folders on the way (mode 0700; files are
// made 0600).  `root` itself is the caller's and may be a link; when a
// folder is held for it (held_folder.h), the walk starts from that folder
// and never looks `root` up by name.  Nothing when the path leaves `root`, passes
// a link, names a folder or a file with another hard link, or cannot be
// made; `*name_taken` (when given) then tells whether kNew found the name
// in use.
std::optional<BeneathFile> OpenBeneath(const std::filesystem::path& root,
                                       const std::filesystem::path& path, OpenMode mode,
                                       bool* name_taken = nullptr);

// How a completed file takes its name.
enum class Placing {
  kReplace,    // whatever file has the name is replaced
  kNoReplace,  // a taken name is never replaced (see PendingFile::Commit)
};

// A file written under a temporary name of its own beside its final name and
// renamed into place by Commit.  Until then, and after any failure, nothing
// appears under the final name and what had it stays as it was.  A file
// neither committed nor discarded is discarded when it goes.  Move-only; one
// thread at a time.
class PendingFile;
std::optional<PendingFile> BeginBeneath(const std::filesystem::path& root,
                                        const std::filesystem::path& path, Placing placing);
std::optional<PendingFile> BeginFirstFree(const std::filesystem::path& root,
                                          const std::filesystem::path& folder,
                                          const std::function<std::string(int)>& name, int* next);

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { Discard(); }
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool is_open() const { return file_.is_open(); }
  // Writes after what was written.
  [[nodiscard]] bool Write(const std::string& data);
  // Flushes the file to the disk first when `durable` (a result somebody
  // was promised), then renames it into place.  With kNoReplace and a name
  // that was taken meanwhile, a file begun by BeginFirstFree takes the next
  // free number, any other fails.  False, with the temporary file removed,
  // when any step fails.
  [[nodiscard]] bool Commit(bool durable);
  // Removes the temporary file.
  void Discard();
  // The final path (below the root as given); after a Commit, the one taken.
  const std::filesystem::path& path() const { return path_; }

 private:
  friend class BeneathFileOpener;
  friend std::optional<PendingFile> BeginBeneath(const std::filesystem::path&,
                                                 const std::filesystem::path&, Placing);
  friend std::optional<PendingFile> BeginFirstFree(const std::filesystem::path&,
                                                   const std::filesystem::path&,
                                                   const std::function<std::string(int)>&, int*);
  enum class Renamed { kDone, kTaken, kFailed };
  // Renames the temporary file to the final name (flushing the folder too
  // when `durable`).
  Renamed Rename(bool durable);

  BeneathFile file_;
#ifdef _WIN32
  std::filesystem::path folder_;  // the folder, in full
#else
  int folder_ = -1;  // the folder's descriptor
#endif
  std::string temporary_;  // the temporary file's name in the folder
  std::string name_;       // the final name
  Placing placing_ = Placing::kReplace;
  std::function<std::string(int)> numbered_;  // BeginFirstFree's names
  int number_ = 0;
  std::filesystem::path path_;
};

// Begins the file `path` below `root` (as OpenBeneath).  Nothing when the
// path leaves `root`, passes a link or names a folder, or, with kReplace, when
// the file in its place is not a regular file with one link.
std::optional<PendingFile> BeginBeneath(const std::filesystem::path& root,
                                        const std::filesystem::path& path, Placing placing);

// Begins the first file `folder / name(n)` for n = *next, *next + 1, ...
// that is free, to be placed without replacing; leaves *next after the n
// chosen.
std::optional<PendingFile> BeginFirstFree(const std::filesystem::path& root,
                                          const std::filesystem::path& folder,
                                          const std::function<std::string(int)>& name, int* next);

// The content of the regular file `path` below `root`, opened as
// OpenBeneathForRead opens (no link, one link, without waiting, no folder
// made); nothing when it cannot be read or holds more than `max_bytes`,
// which is then not read.
std::optional<std::string> ReadBeneath(const std::filesystem::path& root,
                                       const std::filesystem::path& path, std::uintmax_t max_bytes);

// Whether `name` is the name of a temporary file of PendingFile.
[[nodiscard]] bool IsTemporaryName(const std::string& name);

// Removes the temporary files that PendingFile left below `root` in other
// processes (a process killed while writing), never following a link.
// Returns how many it removed.
std::size_t SweepTemporaries(const std::filesystem::path& root);

// Removes the file `path` below `root` (as OpenBeneath), or a link in its
// place, never what a link leads to.
[[nodiscard]] bool RemoveBeneath(const std::filesystem::path& root,
                                 const std::filesystem::path& path);

// Creates the folder `path` below `root` and those on the way, following no
// link; true when it exists as a folder afterwards (`root` itself too).
[[nodiscard]] bool MakeFoldersBeneath(const std::filesystem::path& root,
                                      const std::filesystem::path& path);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_
