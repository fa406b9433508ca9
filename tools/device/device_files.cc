// Pictures, recordings, written files, dialogs, storage paths and the
// import and export of configuration files.  Every file is written under a
// temporary name and put in place once complete (flushed first, as each is
// a result the page is told of), so that a failure leaves no part of it and
// what had the name before stays as it was; only an append adds to a file
// in place, and cuts it back on a failure.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include <json/reader.h>
#include <json/writer.h>

#include "tools/common/beneath_file_read.h"
#include "tools/common/confined_path.h"
#include "tools/common/json_cost.h"
#include "tools/device/device.h"
#include "tools/device/kept_cost.h"
#include "tools/device/test_picture.h"

namespace device {
namespace fs = std::filesystem;

namespace {

// The folder below the data directory for each kind of stored file, by the
// storage-path type a page names.
const char* const kFolders[] = {"pictures", "recordings", "downloads"};

bool IsFolderPath(const std::string& page_path, const fs::path& path) {
  return page_path.empty() || page_path.back() == '/' || page_path.back() == '\\' ||
         fs::is_directory(path);
}

// Whether `file` matches a dialog filter such as "Config (*.json)|*.json":
// any "*.ext" in it names an accepted extension; no pattern accepts all.
bool MatchesFilter(const fs::path& file, const std::string& filter) {
  bool any_pattern = false;
  for (std::size_t star = filter.find("*."); star != std::string::npos;
       star = filter.find("*.", star + 2)) {
    const std::size_t end = filter.find_first_of("|;) ", star + 2);
    const std::string extension =
        filter.substr(star + 1, end == std::string::npos ? end : end - star - 1);
    if (extension == ".*") return true;
    any_pattern = true;
    if (file.extension().string() == extension) return true;
  }
  return !any_pattern;
}

// Whether a part of the page path `shown` (as PathForPage shows it) has the
// name of the service's own temporary files, which no page may name.
bool NamesTemporaryFile(const std::string& shown) {
  for (std::size_t start = 0; start <= shown.size();) {
    const std::size_t end = std::min(shown.find('/', start), shown.size());
    if (tools::IsTemporaryName(shown.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<fs::path> Device::PagePath(const std::string& page_path, const char* folder) const {
  std::optional<fs::path> path =
      tools::ConfinePath(options_.data_dir, page_path.empty() ? folder : page_path);
  // A page that wrote, removed or read such a name could spoil another
  // session's unfinished file or take the name it is about to use.
  if (path && NamesTemporaryFile(tools::PathForPage(options_.data_dir, *path))) return std::nullopt;
  return path;
}

std::string Device::CurrentPicture() const {
  TestPictureLabel label;
  label.view = view_.current_view + 1;
  if (auto player = view_.players.find(view_.current_view); player != view_.players.end()) {
    auto channel = player_channels_.find(player->second);
    if (channel != player_channels_.end()) label.channel = channel->second;
  }
  const std::time_t now = std::time(nullptr);
  char time[16] = "--:--:--";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(time, sizeof time, "%H:%M:%S", local);
  label.time = time;
  return TestPictureBmp(label);
}

void Device::RunFileJob(std::function<std::function<void()>()> job) {
  worker_.Run(
      [job = std::move(job), alive = std::weak_ptr<int>(alive_)]() -> std::function<void()> {
        std::function<void()> done = job();
        return [done = std::move(done), alive] {
          if (alive.lock()) done();
        };
      });
}

std::optional<tools::PendingFile> Device::BeginFile(const fs::path& path, bool is_folder,
                                                    const std::string& prefix,
                                                    const std::string& extension, int* next) {
  if (!is_folder) return tools::BeginBeneath(options_.data_dir, path, tools::Placing::kReplace);
  // A default name never replaces a file, not even one an earlier session
  // wrote or one that appears while the file is written.
  return tools::BeginFirstFree(
      options_.data_dir, path,
      [prefix, extension](int n) { return prefix + std::to_string(n) + extension; }, next);
}

bool Device::WriteWhole(const fs::path& path, const std::string& data) {
  std::optional<tools::PendingFile> file =
      tools::BeginBeneath(options_.data_dir, path, tools::Placing::kReplace);
  return file && Charge(data.size(), 1) && file->Write(data) && file->Commit(true);
}

bool Device::WritePicture(tools::PendingFile file) {
  const std::string picture = CurrentPicture();
  if (!Charge(picture.size(), 1) || !file.Write(picture) || !file.Commit(true)) return false;
  Json::Value args(Json::arrayValue);
  args.append(0);
  args.append(tools::PathForPage(options_.data_dir, file.path()));
  args.append(0);
  args.append(0);
  Signal("CatchOnePicture", args);
  return true;
}

Json::Value Device::CrabOnePicture(const Json::Value& p) {
  const std::string page_path = Text(p, "path");
  std::optional<fs::path> path = PagePath(page_path, kFolders[0]);
  if (!path) return false;
  std::optional<tools::PendingFile> file =
      BeginFile(*path, IsFolderPath(page_path, *path), "picture-",
                Int(p, "format") == 1 ? ".jpg" : ".bmp", &next_file_);
  return file && WritePicture(std::move(*file));
}

Json::Value Device::CrabTriplePicture(const Json::Value& p) {
  std::optional<fs::path> folder = PagePath(Text(p, "path"), kFolders[0]);
  if (!folder) return false;
  for (int i = 0; i < 3; ++i) {
    std::optional<tools::PendingFile> file =
        BeginFile(*folder, true, "picture-", ".bmp", &next_file_);
    if (!file || !WritePicture(std::move(*file))) return false;
  }
  return true;
}

Json::Value Device::ControlRecordingVideo(const Json::Value& p) {
  if (!Bool(p, "enable")) return StopRecording();
  if (view_.players.count(view_.current_view) == 0) return false;  // nothing to record
  const std::string page_path = Text(p, "path");
  std::optional<fs::path> path = PagePath(page_path, kFolders[1]);
  if (!path) return false;
  std::optional<tools::PendingFile> file =
      BeginFile(*path, IsFolderPath(page_path, *path), "recording-", ".rec", &next_file_);
  // The header, then the picture at the start as the first frame, written
  // now so that the answer tells whether the recording could start; the
  // rest follows when the recording stops.
  const std::string first = "REC1" + CurrentPicture();
  if (!file || !Charge(first.size(), 1) || !file->Write(first)) return false;
  StopRecording();
  recording_ = std::make_shared<tools::PendingFile>(std::move(*file));
  recording_started_ = options_.clock();
  return true;
}

bool Device::StopRecording() {
  if (!recording_) return false;
  // The recording's length in bytes grows with its duration.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(options_.clock() - recording_started_)
          .count();
  const std::string body(
      static_cast<std::size_t>(std::min<long long>(milliseconds, 60000) / 10 + 1), '\x47');
  std::shared_ptr<tools::PendingFile> file = std::move(recording_);
  recording_.reset();
  if (!Charge(body.size())) {
    file->Discard();
    return false;
  }
  // The stop is done; the file is finished on the worker, and a failure
  // there is reported as the disk being full.
  RunFileJob([this, file, body] {
    const bool written = file->Write(body) && file->Commit(true);
    return [this, written] {
      if (!written) Inbound("RecordDiskFull", Json::Value(Json::objectValue));
    };
  });
  return true;
}

Json::Value Device::WriteFile(const Json::Value& p) {
  const std::string page_path = Text(p, "fileName");
  if (page_path.empty()) return false;
  std::optional<fs::path> path = PagePath(page_path, "");
  if (!path || fs::is_directory(*path)) return false;
  const std::string data = Text(p, "data");
  if (Text(p, "mode").find('a') == std::string::npos) return WriteWhole(*path, data);
  // An append that makes the file counts as a file made, even when empty.
  bool taken = false;
  std::optional<tools::BeneathFile> file =
      tools::OpenBeneath(options_.data_dir, *path, tools::OpenMode::kNew, &taken);
  const bool made = file.has_value();
  if (!file && taken)
    file = tools::OpenBeneath(options_.data_dir, *path, tools::OpenMode::kExisting);
  if (!file) return false;
  if (!Charge(data.size(), made ? 1 : 0)) {
    file->Close();
    if (made && !tools::RemoveBeneath(options_.data_dir, *path)) std::perror("removing a new file");
    return false;
  }
  return file->Append(data) && file->Sync();
}

Json::Value Device::SelectDirectory(const Json::Value&) {
  Json::Value event(Json::objectValue);
  event["PathName"] = tools::PathForPage(options_.data_dir, options_.data_dir);
  Inbound("SelectedDirectory", event);
  return true;
}

Json::Value Device::SelectOpenFile(const Json::Value& p) {
  // The simulated person picks the first file of the data directory that
  // the filter accepts, or cancels when there is none.
  std::vector<fs::path> files;
  for (const std::string& name : tools::RegularFilesIn(options_.data_dir)) {
    const fs::path file = options_.data_dir / fs::u8path(name);
    if (!tools::IsTemporaryName(name) && MatchesFilter(file, Text(p, "filter")))
      files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  Json::Value event(Json::objectValue);
  event["FileName"] = files.empty() ? "" : tools::PathForPage(options_.data_dir, files.front());
  event["Accepts"] = files.empty() ? "0" : "1";
  Inbound("SelectedFileInfo", event);
  return true;
}

Json::Value Device::SelectSaveFile(const Json::Value& p) {
  const std::string name = Text(p, "defaultName");
  std::optional<fs::path> path = PagePath(name.empty() ? "untitled" : name, "");
  Json::Value event(Json::objectValue);
  event["FileName"] = path ? tools::PathForPage(options_.data_dir, *path) : "";
  event["Accepts"] = path ? "1" : "0";
  Inbound("SelectedFileInfo", event);
  return true;
}

Json::Value Device::GetStoragePath(const Json::Value& p) {
  const int type = Int(p, "type");
  if (auto stored = storage_paths_.find(type); stored != storage_paths_.end())
    return stored->second;
  return type >= 0 && type < 3 ? kFolders[type] : "storage-" + std::to_string(type);
}

Json::Value Device::SetStoragePath(const Json::Value& p) {
  std::optional<fs::path> path = PagePath(Text(p, "path"), "");
  if (!path) return false;
  const int type = Int(p, "type");
  if (storage_paths_.size() >= kMaxStoragePaths && storage_paths_.count(type) == 0) return false;
  if (!tools::MakeFoldersBeneath(options_.data_dir, *path)) return false;
  storage_paths_[type] = tools::PathForPage(options_.data_dir, *path);
  return true;
}

Json::Value Device::ImportConfigFile(const Json::Value& p) {
  const std::string page_path = Text(p, "fileName");
  std::optional<fs::path> path = PagePath(page_path, "");
  if (page_path.empty() || !path) return false;
  // Read and parsed on the worker, without waiting (a FIFO fails at once)
  // and only up to the bound; the import succeeds when the file holds a
  // configuration the device can read: a JSON object, whose members become
  // its settings.  The text's cost is judged before it is parsed, so that a
  // file of many tiny values is refused without a tree being built.
  RunFileJob([this, root = options_.data_dir, path = *path] {
    std::shared_ptr<Json::Value> config = ReadConfig(root, path);
    return [this, config] { FinishImport(config); };
  });
  return true;
}

std::shared_ptr<Json::Value> Device::ReadConfig(const fs::path& root, const fs::path& path) {
  const std::optional<std::string> text = tools::ReadBeneath(root, path, kMaxConfigFileBytes);
  const tools::JsonCostBounds each{kMaxKeptValues, kMaxKeptDepth, kMaxKeptTextBytes};
  if (!text || tools::JsonMembersCost(*text, kMaxSettings, each) != tools::JsonCost::kWithin)
    return nullptr;
  auto config = std::make_shared<Json::Value>();
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(text->data(), text->data() + text->size(), config.get(), nullptr) ||
      !config->isObject()) {
    return nullptr;
  }
  for (const Json::Value& setting : *config) {
    if (!WithinKeptCost(setting)) return nullptr;
  }
  return config;
}

void Device::FinishImport(std::shared_ptr<Json::Value> config) {
  bool success = config != nullptr;
  if (success) {
    std::size_t count = settings_.size();
    for (auto member = config->begin(); member != config->end(); ++member)
      count += settings_.count(member.name()) == 0 ? 1u : 0u;
    success = count <= kMaxSettings;
  }
  if (success) {
    for (auto member = config->begin(); member != config->end(); ++member)
      settings_[member.name()] = std::move(*member);
  } else if (config) {
    RunFileJob([config = std::move(config)]() mutable {
      config.reset();
      return [] {};
    });
  }
  Json::Value event(Json::objectValue);
  event["success"] = success;
  Inbound("ConfigFileImported", event);
}

Json::Value Device::ExportConfigFile(const Json::Value& p) {
  const std::string page_path = Text(p, "fileName");
  std::optional<fs::path> path = PagePath(page_path, "");
  if (page_path.empty() || !path || fs::is_directory(*path)) return false;
  std::optional<tools::PendingFile> file =
      tools::BeginBeneath(options_.data_dir, *path, tools::Placing::kReplace);
  if (!file) return false;  // a link, a hard link or not a regular file in the way
  auto config = std::make_shared<Json::Value>(Json::objectValue);
  for (const auto& [name, value] : settings_) (*config)[name] = value;
  // Written on the worker; the outcome comes as "ConfigFileExported".
  RunFileJob([this, config, quota = quota_,
              file = std::make_shared<tools::PendingFile>(std::move(*file))] {
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), *config) + "\n";
    const bool written = quota->Take(text.size(), 1) && file->Write(text) && file->Commit(true);
    if (!written) file->Discard();
    return [this, written] {
      Json::Value event(Json::objectValue);
      event["success"] = written;
      Inbound("ConfigFileExported", event);
    };
  });
  return true;
}

}  // namespace device
