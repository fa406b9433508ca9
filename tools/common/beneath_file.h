// Files written beneath one folder without following links: every folder on
// the way and the file itself are opened one by one from the folder, and a
// link anywhere refuses the path, so that a link planted in the folder (even
// one that dangles, or appears between a check and a write) never leads a
// write outside it.  A file with more than one hard link is refused too, as
// its other name may lie outside.
#ifndef SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_
#define SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_

#include <cstddef>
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
  // Writes after what the file holds.
  bool Append(const std::string& data);
  // Makes `data` the whole content.
  bool Replace(const std::string& data);
  void Close();

 private:
  friend class BeneathFileOpener;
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
// relative to it), creating the folders on the way.  `root` itself is the
// caller's and may be a link.  Nothing when the path leaves `root`, passes
// a link, names a folder or a file with another hard link, or cannot be
// made; `*name_taken` (when given) then tells whether kNew found the name
// in use.
std::optional<BeneathFile> OpenBeneath(const std::filesystem::path& root,
                                       const std::filesystem::path& path, OpenMode mode,
                                       bool* name_taken = nullptr);

// Creates the first free file `folder / name(n)` for n = *next, *next + 1,
// ... (below `root`, as OpenBeneath), and leaves *next after the n taken.
// The path made goes to `*made`.
std::optional<BeneathFile> CreateFirstFree(const std::filesystem::path& root,
                                           const std::filesystem::path& folder,
                                           const std::function<std::string(int)>& name, int* next,
                                           std::filesystem::path* made);

// Removes the file `path` below `root` (as OpenBeneath), or a link in its
// place, never what a link leads to.
bool RemoveBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates the folder `path` below `root` and those on the way, following no
// link; true when it exists as a folder afterwards (`root` itself too).
bool MakeFoldersBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace tools

#endif  // SHIMWELL_TOOLS_COMMON_BENEATH_FILE_H_
