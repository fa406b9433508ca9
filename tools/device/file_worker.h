// FileWorker: runs a device's slow file work (flushing and placing finished
// recordings and downloads) off the thread that answers the page, one job at
// a time in order, and hands each job's completion back to that thread as a
// posted task, so that a slow disk delays no page's calls.
#ifndef SHIMWELL_TOOLS_DEVICE_FILE_WORKER_H_
#define SHIMWELL_TOOLS_DEVICE_FILE_WORKER_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace device {

class FileWorker {
 public:
  // What runs on the owner's thread once a job is done.
  using Completion = std::function<void()>;
  // The work itself, on the worker's thread; it touches nothing the owner's
  // thread uses, and returns its completion.
  using Job = std::function<Completion()>;
  // Queues a task for the owner's thread; false when it will never run.
  // Called from the worker's thread.
  using Post = std::function<bool(std::function<void()>)>;

  // Without `post`, each job and its completion run at once on the caller's
  // thread.
  explicit FileWorker(Post post) : post_(std::move(post)) {}
  // Finishes the queued jobs (their completions are posted as usual).
  ~FileWorker();
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  void Run(Job job);

 private:
  void Loop();

  Post post_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // started with the first job
};

}  // namespace device

#endif  // SHIMWELL_TOOLS_DEVICE_FILE_WORKER_H_
