// Per-thread message queues on POSIX with the contract of the Win32 thread
// queue: any thread may post to a thread that has a queue, the owner waits
// for the next message in posting order, and a quit message ends its loop.
// A thread's queue is created on its first use and removed when it ends;
// posting to a thread without a queue fails.
//
// An owner that runs out of messages watches its queue for a short while
// before it sleeps: tasks tend to come in quick succession (a page's calls
// follow one another), and waking a sleeping thread, on a virtual machine
// above all, costs more than that wait.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace Platform {
namespace {

// How long an owner watches its empty queue before it sleeps.
constexpr std::chrono::microseconds kWatchBeforeSleep{100};

struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Message> messages;
  std::atomic<std::size_t> count{0};  // messages.size(), readable without the lock
};

// Tells the processor that this is a wait loop, so that it can spare power
// and the other hardware thread of its core.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  __asm__ __volatile__("yield");
#endif
}

// Returns once `queue` holds a message or the watch is over, without the lock.
void WatchBriefly(const Queue& queue) {
  const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
  while (queue.count.load(std::memory_order_acquire) == 0 &&
         std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 16; ++i) CpuRelax();
  }
}

class QueueRegistry {
 public:
  // Never destroyed: threads may still post while the process exits.
  static QueueRegistry& Get() {
    static QueueRegistry* registry = new QueueRegistry;
    return *registry;
  }

  std::shared_ptr<Queue> Find(ThreadId thread) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = queues_.find(thread);
    return it == queues_.end() ? nullptr : it->second;
  }

  std::shared_ptr<Queue> FindOrCreate(ThreadId thread) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Queue>& queue = queues_[thread];
    if (!queue) queue = std::make_shared<Queue>();
    return queue;
  }

  void Remove(ThreadId thread) {
    std::lock_guard<std::mutex> lock(mutex_);
    queues_.erase(thread);
  }

 private:
  std::mutex mutex_;
  std::map<ThreadId, std::shared_ptr<Queue>> queues_;
};

ThreadId NewThreadId() {
  static std::atomic<ThreadId> next{1};
  return next++;
}

// The calling thread's id and, once used, its queue; the queue leaves the
// registry when the thread ends.
class ThreadState {
 public:
  ~ThreadState() {
    if (queue_) QueueRegistry::Get().Remove(id_);
  }

  ThreadId id() const { return id_; }

  Queue& queue() {
    if (!queue_) queue_ = QueueRegistry::Get().FindOrCreate(id_);
    return *queue_;
  }

 private:
  ThreadId id_ = NewThreadId();
  std::shared_ptr<Queue> queue_;
};

ThreadState& CurrentThread() {
  thread_local ThreadState state;
  return state;
}

}  // namespace

void EnsureMessageQueue() { CurrentThread().queue(); }

int NextMessage(Message* message) {
  Queue& queue = CurrentThread().queue();
  WatchBriefly(queue);
  std::unique_lock<std::mutex> lock(queue.mutex);
  queue.ready.wait(lock, [&queue] { return !queue.messages.empty(); });
  *message = queue.messages.front();
  queue.messages.pop_front();
  queue.count.fetch_sub(1, std::memory_order_relaxed);
  return message->id == kQuitMessage ? 0 : 1;
}

// There are no windows here, so there is nothing to dispatch to.
void DispatchToWindow(const Message&) {}

}  // namespace Platform

extern "C" std::uint32_t WharfgateCurrentThreadId() { return Platform::CurrentThread().id(); }

extern "C" int WharfgatePostThreadMessage(std::uint32_t thread, std::uint32_t message,
                                          std::uintptr_t wparam, std::intptr_t lparam) {
  std::shared_ptr<Platform::Queue> queue = Platform::QueueRegistry::Get().Find(thread);
  if (!queue) return 0;
  Platform::Message posted;
  posted.id = message;
  posted.wparam = wparam;
  posted.lparam = lparam;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->messages.push_back(posted);
    queue->count.fetch_add(1, std::memory_order_release);
  }
  queue->ready.notify_one();
  return 1;
}
