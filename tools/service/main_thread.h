// Runs work on the launcher's main thread through the task message.
#ifndef SHIMWELL_TOOLS_SERVICE_MAIN_THREAD_H_
#define SHIMWELL_TOOLS_SERVICE_MAIN_THREAD_H_

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/post_task.h"

namespace ferrowyn {

// Posts tasks to the main thread and keeps account of them: tasks still
// queued when the main loop ends are never run nor released by the
// launcher, so they are freed here once the loop is known to be over.
class MainThread {
 public:
  explicit MainThread(Platform::ThreadId id) : id_(id) {}
  ~MainThread() { DropUnrun(); }
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  // Queues `work`; false when it could not be queued or posting has been
  // shut, and then it never runs.  Any thread.
  [[nodiscard]] bool Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shut_) return false;
    auto* task = new Task(this, next_number_, std::move(work));
    if (!Platform::PostTask(id_, task)) {
      delete task;
      return false;
    }
    queued_[next_number_++] = task;
    return true;
  }

  // Ends the main thread's loop as a termination signal does: the launcher
  // then stops the service.  Any thread.
  void Quit() { static_cast<void>(Platform::PostQuit(id_)); }

  // Refuses further posts.  Any thread.
  void Shut() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = true;
  }

  // Runs, in the order they were posted, the tasks that were queued and never
  // run, then frees them: work already taken on is finished at the stop.  On
  // the main thread, once its loop no longer runs tasks; posting is shut.
  void RunUnrun() {
    std::map<std::uint64_t, Task*> unrun;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      shut_ = true;
      unrun.swap(queued_);
    }
    for (auto& [number, task] : unrun) {
      task->Run();
      delete task;
    }
  }

  // Frees the tasks that were queued and never released.  Only once the main
  // loop no longer runs tasks.
  void DropUnrun() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = true;
    for (auto& [number, task] : queued_) delete task;
    queued_.clear();
  }

 private:
  class Task final : public Platform::ITask {
   public:
    Task(MainThread* owner, std::uint64_t number, std::function<void()> work)
        : owner_(owner), number_(number), work_(std::move(work)) {}
    ~Task() = default;
    void Run() override { work_(); }
    void Release() override {
      owner_->Forget(number_);
      delete this;
    }

   private:
    MainThread* owner_;
    std::uint64_t number_;
    std::function<void()> work_;
  };

  void Forget(std::uint64_t number) {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.erase(number);
  }

  Platform::ThreadId id_;
  std::mutex mutex_;
  bool shut_ = false;
  std::uint64_t next_number_ = 0;
  std::map<std::uint64_t, Task*> queued_;  // by the order of posting
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_MAIN_THREAD_H_
