/*
 * Runs jobs in order on one worker thread that the first Run starts, and posts each non-empty
 * completion through post_; without post_, jobs run inline. The destructor lets the queue drain
 * before joining.
 */
#include "tools/device/file_worker.h"

#include <utility>

namespace device {

FileWorker::~FileWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FileWorker::Run(Job job) {
  if (!post_) {
    if (Completion done = job()) done();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // Started under the lock, so two concurrent Run calls cannot both start a thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_one();
}

void FileWorker::Loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (Completion done = job()) post_(std::move(done));
  }
}

}  // namespace device
