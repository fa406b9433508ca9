// Device: a simulated device behind the host that answers Protocol2
// requests with consistent, stateful results.  It keeps logins, players per
// view, downloads, dialogs, storage paths, analysis containers and shapes,
// and writes pictures, recordings, downloads and exported files as real
// files inside its data directory.  What it does on its own after an answer
// (inbound events, host signals, player-state reports) is queued as notices
// for the host to deliver once the call that caused them has returned.
//
// Not thread-safe: one device per page connection, used from one thread.
// Its slow file work runs on a worker of its own when the owner gives a way
// to post the results back to that thread (DeviceOptions::post).
#ifndef SHIMWELL_TOOLS_DEVICE_DEVICE_H_
#define SHIMWELL_TOOLS_DEVICE_DEVICE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "tools/common/beneath_file.h"
#include "tools/device/file_worker.h"
#include "tools/device/write_quota.h"

namespace device {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// The account the device accepts.
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "admin";
// Login results the device gives for a refused login.
constexpr int kWrongPassword = -1;
constexpr int kUnknownUser = -2;
constexpr int kUnreachable = -3;

// What one session may keep, so that a page cannot grow the device without
// bound.  A request beyond a bound is refused with the method's failure
// value and changes nothing.
// Downloads kept; when full, the oldest finished or failed one makes room.
constexpr std::size_t kMaxDownloads = 64;
// The bytes of one download's description (a record search's file info).
constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;
constexpr std::size_t kMaxContainers = 16;
// Analysis shapes, main and sub, over all containers.
constexpr std::size_t kMaxShapes = 128;
// The bytes of a request whose params are kept: a shape with its data, a
// shape's or container's attribute, a setting.
constexpr std::size_t kMaxKeptRequestBytes = 64 * 1024;
// Storage paths by type, and settings (those a configuration file imports
// included).
constexpr std::size_t kMaxStoragePaths = 16;
constexpr std::size_t kMaxSettings = 256;
// The largest configuration file an import reads: as much as the settings
// can hold.  A larger one is not read and reports no success.
constexpr std::uintmax_t kMaxConfigFileBytes = kMaxSettings * kMaxKeptRequestBytes;
// The bytes one session may have written into the data directory.
constexpr std::uintmax_t kDefaultWriteQuota = 256u << 20;

struct Notice {
  enum class Kind {
    kInbound,      // an inbound Protocol2 event: name and params
    kSignal,       // a host signal: name and its argument array
    kPlayerState,  // a player report: args [player, state]
  };
  Kind kind;
  std::string name;
  Json::Value args;
};

struct ViewState {
  int split = 1;
  int current_view = 0;
  bool fullscreen = false;
  std::map<int, int> players;  // view index -> player id
};

inline bool operator==(const ViewState& a, const ViewState& b) {
  return a.split == b.split && a.current_view == b.current_view && a.fullscreen == b.fullscreen &&
         a.players == b.players;
}
inline bool operator!=(const ViewState& a, const ViewState& b) { return !(a == b); }

struct DeviceOptions {
  std::filesystem::path data_dir;
  std::chrono::milliseconds download_time{3000};  // from 0 to 100 percent
  Clock clock = [] { return std::chrono::steady_clock::now(); };
  // For fault tests only: the replies go round empty, cut-off, array,
  // text and the true reply, one kind per request.
  bool faulty_replies = false;
  // The bytes the session may write into the data directory (pictures,
  // recordings, downloads, written and exported files, all counted as
  // written); a write beyond it fails and writes nothing.
  std::uintmax_t write_quota = kDefaultWriteQuota;
  // What all sessions of the service together may still write (bytes, and
  // files made: every file written whole and every file an append makes,
  // an empty one too); shared by their devices.  Null: no such bound.
  std::shared_ptr<WriteQuota> service_budget;
  // Queues a task to run on the device's thread, from any thread; false when
  // it will never run.  Given, recordings and downloads are flushed and put
  // in place on a worker thread and their outcome comes back through it;
  // without it that work is done at once.
  FileWorker::Post post;
};

class Device {
 public:
  explicit Device(DeviceOptions options);
  // Finishes what is in progress: the recording is written out, downloads
  // that reached 100 are written and the others' files removed (waiting for
  // the worker to finish).
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The reply text to a request text; the empty text for a request that is
  // not JSON or names no method the device knows.
  std::string Handle(const std::string& request);

  // What the device did on its own since the last call, in order.
  std::vector<Notice> TakeNotices();

  const ViewState& view() const { return view_; }
  bool logged_in() const { return login_handle_ > 0; }
  unsigned int device_id() const { return logged_in() ? 1u : 0u; }
  const std::filesystem::path& data_dir() const { return options_.data_dir; }
  // The analysis display as a view draws it: {"enabled": whether a container
  // is enabled, "shapes": {number: AnalysisShapeDisplay(number)}}.
  Json::Value AnalysisDisplay() const;
  [[nodiscard]] bool AnalysisEnabled() const;
  // One shape as a view draws it: {"view", "main", "shapeType", "markedName",
  // "data", "shown", "selected", "color"}; null when there is no such shape.
  Json::Value AnalysisShapeDisplay(int number) const;
  // What of the analysis display may have moved since the last call: whether
  // "enabled" may have, and the numbers of the shapes made, changed or
  // removed.  A caller keeps a display up to date at the cost of what moved,
  // however many shapes the device keeps.
  struct AnalysisChanges {
    bool enabled = false;
    std::set<int> shapes;
    bool empty() const { return !enabled && shapes.empty(); }
  };
  AnalysisChanges TakeAnalysisChanges();

  // What a person does at the host: pick a view, change the display mode,
  // log the device out (the host announces it first).
  void SelectView(int view);
  void ChangeMode(int mode);
  void Logout();

 private:
  using Handler = Json::Value (Device::*)(const Json::Value& params);
  static const std::map<std::string, Handler>& Handlers();

  // Live and view (device.cc).
  Json::Value LoginDevice(const Json::Value& p);
  Json::Value LogoutDevice(const Json::Value& p);
  Json::Value ConnectRealVideo(const Json::Value& p);
  Json::Value GetPlayTime(const Json::Value& p);
  // Forgets a player that no view shows any more.
  void StopPlayer(int player);
  Json::Value SetFullscreen(const Json::Value& p);
  Json::Value SwicthMultiWndNum(const Json::Value& p);
  Json::Value VoiceTalk(const Json::Value& p);
  Json::Value DisplayMode(const Json::Value& p);
  Json::Value CreateAIHeatMap(const Json::Value& p);
  Json::Value SetVolume(const Json::Value& p);
  Json::Value Setting(const Json::Value& p);
  // Files, dialogs and configuration (device_files.cc).
  Json::Value CrabOnePicture(const Json::Value& p);
  Json::Value CrabTriplePicture(const Json::Value& p);
  Json::Value ControlRecordingVideo(const Json::Value& p);
  Json::Value WriteFile(const Json::Value& p);
  Json::Value SelectDirectory(const Json::Value& p);
  Json::Value SelectOpenFile(const Json::Value& p);
  Json::Value SelectSaveFile(const Json::Value& p);
  Json::Value GetStoragePath(const Json::Value& p);
  Json::Value SetStoragePath(const Json::Value& p);
  Json::Value ImportConfigFile(const Json::Value& p);
  Json::Value ExportConfigFile(const Json::Value& p);
  // Downloads (device_downloads.cc).
  Json::Value DownloadByTime(const Json::Value& p);
  Json::Value DownloadByFile(const Json::Value& p);
  Json::Value DownloadByFileEx(const Json::Value& p);
  Json::Value GetDownoadProgress(const Json::Value& p);
  Json::Value StopDownloadEx(const Json::Value& p);
  Json::Value StopAllDownload(const Json::Value& p);
  // Analysis containers and shapes (device_analysis.cc).
  Json::Value CreateVideoAnalyseContainer(const Json::Value& p);
  Json::Value EnableVideoAnalyseContainer(const Json::Value& p);
  Json::Value CreateMainVideoAnalyseShape(const Json::Value& p);
  Json::Value AddSubVideoAnalyseShape(const Json::Value& p);
  Json::Value GetVideoAnalyseShapeConfigData(const Json::Value& p);
  Json::Value DeleteVideoAnalyseShape(const Json::Value& p);
  Json::Value DeleteAllVideoAnalyseShape(const Json::Value& p);
  Json::Value SetShapeAttribute(const Json::Value& p);
  Json::Value SetContainerAttribute(const Json::Value& p);

  struct Download {
    // Begun when the download was accepted, placed under its name at 100.
    std::shared_ptr<tools::PendingFile> file;
    std::chrono::steady_clock::time_point start;
    std::string description;
    bool writing = false;  // handed to the worker, not yet done
    bool failed = false;
    bool finished = false;
  };
  struct Shape {
    Json::Value created;  // the creation params, "data" parsed when it is JSON
    Json::Value attributes = Json::Value(Json::objectValue);  // by method: the last params
    int main_shape = 0;                                       // 0 for a main shape
    int view = 0;  // the view that was current when it was drawn
  };
  struct Container {
    Json::Value attributes = Json::Value(Json::objectValue);
    std::map<int, Shape> shapes;
  };

  // Keeps the params of a setting method; false when they are beyond the
  // bounds.
  [[nodiscard]] bool KeepSetting(const Json::Value& p);
  bool RequestKeepable() const { return request_bytes_ <= kMaxKeptRequestBytes; }
  // Room for one more download: false when every kept one is in progress.
  [[nodiscard]] bool MakeRoomForDownload();
  bool RoomForShape() const { return RequestKeepable() && ShapeCount() < kMaxShapes; }
  std::size_t ShapeCount() const;
  // The path inside the data directory, or nothing when the page's path
  // escapes it.  `folder` is used for an empty path.
  std::optional<std::filesystem::path> PagePath(const std::string& page_path,
                                                const char* folder) const;
  Json::Value StartDownload(const std::string& description, const std::string& directory,
                            const std::string& name);
  // Advances a download to the present; writes the file once it is done.
  // 99 while the file is being written.
  int Progress(unsigned int id, Download& download);
  // The part of a download's time that has passed, in percent, up to 100.
  int Elapsed(const Download& download) const;
  // Hands the download's file to the worker once its time is up.
  void WriteDownload(unsigned int id, Download& download);
  // Takes `bytes` and `files` from the session's write quota and the
  // service's budget; false, taking nothing, when beyond either.
  [[nodiscard]] bool Charge(std::uintmax_t bytes, std::uintmax_t files = 0) {
    return quota_->Take(bytes, files);
  }
  // The configuration file at `path`, read and parsed on the worker; null
  // when it cannot be read, is no JSON object or passes a bound.
  static std::shared_ptr<Json::Value> ReadConfig(const std::filesystem::path& root,
                                                 const std::filesystem::path& path);
  // Takes the settings of an imported configuration, when it was read and
  // fits, and reports the import.  What is not taken is freed on the worker.
  void FinishImport(std::shared_ptr<Json::Value> config);
  // Runs `job` on the worker; its completion runs on this thread only while
  // the device lives.
  void RunFileJob(std::function<std::function<void()>()> job);
  Container* FindContainer(const Json::Value& params);
  Shape* FindShape(const Json::Value& params);
  // The shape kept under `number` in any container, or null.
  const Shape* FindShape(int number) const;
  // Whether the params of a request may be kept: within the request bound
  // and, parsed, within the bounds of a kept value (kept_cost.h).
  [[nodiscard]] bool Keepable(const Json::Value& kept) const;
  void Inbound(const std::string& name, Json::Value params);
  void Signal(const std::string& name, Json::Value args);
  // Members of the params, or a neutral value when missing or of another type.
  static std::string Text(const Json::Value& params, const char* key);
  static int Int(const Json::Value& params, const char* key);
  [[nodiscard]] static bool Bool(const Json::Value& params, const char* key);
  static unsigned int UInt(const Json::Value& params, const char* key);
  // The test picture of the current view's player as a BMP file's bytes.
  std::string CurrentPicture() const;
  // Writes the test picture, puts it in place and reports it to the host.
  [[nodiscard]] bool WritePicture(tools::PendingFile file);
  // Begins the file `path` names, to replace what has the name, or when it
  // names a folder the first free "<prefix>N<extension>" there, N counting
  // on from `*next`, which never replaces a file.  Nothing when a link, a
  // hard link or anything but a regular file is in the way.
  std::optional<tools::PendingFile> BeginFile(const std::filesystem::path& path, bool is_folder,
                                              const std::string& prefix,
                                              const std::string& extension, int* next);
  // Writes the whole of `data` as the file `path`, put in place only when
  // complete.
  [[nodiscard]] bool WriteWhole(const std::filesystem::path& path, const std::string& data);
  // Hands the recording's last frames to the worker to be written and put in
  // place; false when there is none or the quota refuses them.
  bool StopRecording();
  // Drops a download that will not be written, with its temporary file;
  // nothing once its file is being written.
  bool Abandon(Download& download);

  DeviceOptions options_;
  std::string current_method_;     // the method being answered
  std::size_t request_bytes_ = 0;  // the size of the request being answered
  std::size_t replies_sent_ = 0;   // for faulty_replies
  std::vector<Notice> notices_;
  ViewState view_;
  int mode_ = 0;  // 0: the original picture, 1: a corrected one
  int login_handle_ = 0;
  int next_login_ = 1;
  int next_player_ = 1;
  std::map<int, std::chrono::steady_clock::time_point> player_started_;
  std::map<int, int> player_channels_;           // player id -> the channel it shows
  std::map<std::string, Json::Value> settings_;  // last params of each setting method
  std::map<int, std::string> storage_paths_;
  std::shared_ptr<tools::PendingFile> recording_;  // the worker's once the first frame is in
  std::chrono::steady_clock::time_point recording_started_;
  int next_file_ = 1;
  unsigned int next_download_ = 1;
  std::map<unsigned int, Download> downloads_;
  int next_container_ = 1;
  int next_shape_ = 1;
  int next_heat_map_ = 1;
  std::map<std::string, Container> containers_;
  AnalysisChanges analysis_changes_;
  std::shared_ptr<WriteQuota> quota_;  // shared with the worker's jobs
  // Completions check it, so that none runs once the device is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  FileWorker worker_;
};

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_DEVICE_H_
