// RecordingFiles: the pair of files one recorded page session writes,
// session-N.script and session-N.expected in the recording folder.  Both are
// made new (never an existing file, never through a link) with the next N
// free for both, so no session replaces another's files.  The folder is
// looked at once for the highest N in it; later pairs count on from there.
#ifndef SHIMWELL_TOOLS_SERVICE_RECORDING_FILES_H_
#define SHIMWELL_TOOLS_SERVICE_RECORDING_FILES_H_

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ferrowyn {

class RecordingFiles {
 public:
  // Makes the first free pair in `folder`, which exists (the service makes
  // and holds it at its start), from `*next` on (0: after the highest N the
  // folder holds), and leaves `*next` after the N chosen; on failure
  // nothing, with the reason in `error`.
  static std::optional<RecordingFiles> Create(const std::filesystem::path& folder, int* next,
                                              std::string* error);

  std::FILE* script() const { return script_.get(); }
  std::FILE* expected() const { return expected_.get(); }
  // The script's path, session-N.script.
  const std::filesystem::path& script_path() const { return script_path_; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, Closer>;

  std::filesystem::path script_path_;
  File script_;
  File expected_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_RECORDING_FILES_H_
