#include "tools/service/session_recorder.h"

#include <cstdio>
#include <utility>

#include "tools/hostscript/host_keys.h"
#include "tools/hostscript/json_line.h"

namespace ferrowyn {
namespace {

// Room kept under the bound for the line that says the recording was cut.
constexpr std::size_t kCutLineRoom = 256;

constexpr char kHeader[] =
    "# A page session recorded by the reference service.  shimwell-host prints\n"
    "# exactly session-N.expected for it:  shimwell-host session-N.script\n";

Json::Value LineOf(const char* command, Json::Value value) {
  Json::Value line(Json::objectValue);
  line[command] = std::move(value);
  return line;
}

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::Attach(const std::filesystem::path& folder,
                                                         hostsim::Host* host, SessionsShare* share,
                                                         std::size_t limit) {
  std::string error = "the service's write budget is spent";
  std::optional<RecordingFiles> files;
  if (!share->budget || share->budget->Take(0, 2))
    files = RecordingFiles::Create(folder, &share->next_recording, &error);
  if (!files) {
    std::fprintf(stderr, "ferrowyn: this session is not recorded: %s\n", error.c_str());
    return nullptr;
  }
  std::unique_ptr<SessionRecorder> recorder(
      new SessionRecorder(std::move(*files), host, share->budget, limit));
  host->SetTap(recorder.get(), &recorder->printer_);
  return recorder;
}

SessionRecorder::SessionRecorder(RecordingFiles files, hostsim::Host* host,
                                 std::shared_ptr<device::WriteQuota> budget, std::size_t limit)
    : files_(std::move(files)),
      host_(host),
      budget_(std::move(budget)),
      limit_(limit),
      printer_(this) {
  Put(files_.script(), kHeader);
}

SessionRecorder::~SessionRecorder() = default;

void SessionRecorder::WriteLine(const std::string& line) {
  if (ended_) return;
  if (in_step_) {
    output_ += line;
    output_ += '\n';
  } else {
    // Nothing of the plug-in runs outside a step; should it, the line is
    // kept, and the replay tells of the difference.
    Put(files_.expected(), line + '\n');
  }
}

std::string SessionRecorder::AnswerLines() {
  const hostsim::HostAnswers& live = host_->answers();
  std::string lines;
  if (live.web_type != replayed_.web_type) {
    lines += hostscript::WriteJsonLine(
        LineOf("webType", live.web_type ? Json::Value(*live.web_type) : Json::Value()));
    lines += '\n';
  }
  const Json::Value changed = hostscript::ChangedHostKeys(replayed_, live);
  if (!changed.empty()) {
    lines += hostscript::WriteJsonLine(LineOf("host", changed));
    lines += '\n';
  }
  replayed_ = live;
  return lines;
}

void SessionRecorder::StepBegins(const Json::Value& line) {
  if (ended_) return;
  in_step_ = true;
  setup_ = AnswerLines();
  step_line_ = line;
  output_.clear();
}

void SessionRecorder::RequestAnswered(const std::string& method, const std::string& reply) {
  if (ended_ || !in_step_) return;
  // The device may change what the host shows as it answers; the replay's
  // host changes with the same reply.
  const Json::Value changed = hostscript::ChangedHostKeys(replayed_, host_->answers());
  replayed_ = host_->answers();
  Json::Value line;
  if (changed.empty()) {
    Json::Value replies(Json::objectValue);
    replies[method] = reply;
    line = LineOf("replyOnce", replies);
  } else {
    line = LineOf("replyOnceWithHost", method);
    line["text"] = reply;
    line["then"] = changed;
  }
  setup_ += hostscript::WriteJsonLine(line);
  setup_ += '\n';
}

void SessionRecorder::StepEnds() {
  if (ended_) return;
  in_step_ = false;
  std::string script = std::move(setup_);
  script += hostscript::WriteJsonLine(step_line_);
  script += '\n';
  const std::size_t size = script.size() + output_.size();
  // The step's lines in both files, or in neither, so that the replay
  // still prints what was expected.
  if (written_ + size + kCutLineRoom > limit_) {
    EndRecording("it reached its size bound of " + std::to_string(limit_) + " bytes");
  } else if (Charge(size) && Write(files_.script(), script)) {
    Write(files_.expected(), output_);
  }
  setup_.clear();
  output_.clear();
}

bool SessionRecorder::Put(std::FILE* file, const std::string& text) {
  return Charge(text.size()) && Write(file, text);
}

bool SessionRecorder::Charge(std::size_t bytes) {
  if (ended_) return false;
  if (budget_ && !budget_->Take(bytes)) {
    EndRecording("the service's write budget is spent");
    return false;
  }
  return true;
}

bool SessionRecorder::Write(std::FILE* file, const std::string& text) {
  if (ended_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
    EndRecording("a file could not be written");
    return false;
  }
  written_ += text.size();
  return true;
}

void SessionRecorder::EndRecording(const std::string& why) {
  // The live session goes on past the script's end; a replay prints
  // nothing after it, so that its output is still the expected lines.
  const std::string line =
      "# The recording was cut here: " + why + "; the session went on.\n{\"silence\": true}\n";
  std::fwrite(line.data(), 1, line.size(), files_.script());
  std::fflush(files_.script());
  ended_ = true;
}

}  // namespace ferrowyn
