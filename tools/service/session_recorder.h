// SessionRecorder: writes one page session, as it runs, as a shimwell-host
// script (session-N.script) and the lines shimwell-host prints for it
// (session-N.expected), so that the session replays byte for byte without
// the service, the device or the page.
//
// It taps the session's host: each step into the plug-in becomes its script
// line, preceded by the host's answers that changed since the last step and
// the device's replies the step used (queued once each, in order), and what
// the plug-in did during the step goes to the expected lines.  Passwords in
// call texts are masked before the plug-in sees them (PasswordMask).  A
// recording that would pass its size bound, or the service's write budget,
// ends with a comment line that says so; the session itself goes on.  Runs
// on the session's thread.
#ifndef SHIMWELL_TOOLS_SERVICE_SESSION_RECORDER_H_
#define SHIMWELL_TOOLS_SERVICE_SESSION_RECORDER_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <json/value.h>

#include "tools/hostscript/line_printer.h"
#include "tools/hostscript/output_sink.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/host_tap.h"
#include "tools/service/password_mask.h"
#include "tools/service/recording_files.h"
#include "tools/service/sessions_share.h"

namespace ferrowyn {

class SessionRecorder final : public hostsim::HostTap, private hostscript::OutputSink {
 public:
  // The bound of one session's two files together.
  static constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;

  // Records `host` from now on into the next free pair of files in
  // `folder`, numbered on from `share`'s next number and taken from its
  // budget (two files, and every byte); null (with a line on standard
  // error) when they cannot be made or the budget has no room for them.
  // The recorder must outlive the host.
  static std::unique_ptr<SessionRecorder> Attach(const std::filesystem::path& folder,
                                                 hostsim::Host* host, SessionsShare* share,
                                                 std::size_t limit = kDefaultLimit);
  ~SessionRecorder() override;

  // The call text the plug-in gets: password parameters masked.
  std::string MaskPasswords(const std::string& call_text) { return mask_.Mask(call_text); }
  // A request of the plug-in as the device must read it: passwords back.
  std::string UnmaskPasswords(const std::string& request) const { return mask_.Unmask(request); }

  const std::filesystem::path& script_path() const { return files_.script_path(); }

  void StepBegins(const Json::Value& line) override;
  void StepEnds() override;
  void RequestAnswered(const std::string& method, const std::string& reply) override;

 private:
  SessionRecorder(RecordingFiles files, hostsim::Host* host,
                  std::shared_ptr<device::WriteQuota> budget, std::size_t limit);

  // Lines of the plug-in's output, from the printer.
  void WriteLine(const std::string& line) override;
  // The webType and host lines that bring the replay's answers to the live
  // ones, "" when they agree.
  std::string AnswerLines();
  // Writes `text` to `file`, taking it from the budget; false (and the
  // recording ends) when either fails.
  bool Put(std::FILE* file, const std::string& text);
  // Takes `bytes` from the budget; false (and the recording ends) when it
  // has fewer left.
  bool Charge(std::size_t bytes);
  // Writes `text` to `file`; false (and the recording ends) when it fails.
  bool Write(std::FILE* file, const std::string& text);
  void EndRecording(const std::string& why);

  RecordingFiles files_;
  hostsim::Host* host_;
  std::shared_ptr<device::WriteQuota> budget_;  // null: none
  std::size_t limit_;
  std::size_t written_ = 0;
  bool ended_ = false;
  PasswordMask mask_;
  hostscript::LinePrinter printer_;
  // What a replay's host answers at this point of the script.
  hostsim::HostAnswers replayed_;
  // The step under way: the lines that set it up, its own line, and what
  // the plug-in did during it.
  bool in_step_ = false;
  std::string setup_;
  Json::Value step_line_;
  std::string output_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_SESSION_RECORDER_H_
