/*
 * Tests the thread message queue through the post_task.h and platform.h calls. Posts from other
 * threads must arrive in order until a quit, and a post must wake an owner that is watching or
 * sleeping. A task pointer must arrive intact in lparam, posting to a thread without a queue must
 * fail, and on POSIX termination signals must end the loop. Each test calls EnsureMessageQueue
 * before posting, so posts made before the loop starts are kept.
 */
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace Platform {
namespace {

// Collects messages until the loop ends; returns the ids seen.
std::vector<std::uint32_t> RunLoop() {
  std::vector<std::uint32_t> ids;
  Message message;
  while (NextMessage(&message) > 0) ids.push_back(message.id);
  return ids;
}

TEST(MessageQueueTest, DeliversPostsFromOtherThreadsInOrderUntilQuit) {
  const ThreadId main = CurrentThreadId();
  EnsureMessageQueue();
  std::thread poster([main] {
    for (std::uint32_t id = 0x500; id < 0x510; ++id) {
      // Every post completes before the loop runs, so order depends on the queue alone, not on
      // timing.
      ASSERT_TRUE(PostThreadMessageTo(main, id, id, static_cast<std::intptr_t>(id)));
    }
    EXPECT_TRUE(PostQuit(main));
    EXPECT_TRUE(PostThreadMessageTo(main, 0x600, 0, 0));  // after quit: left for a later loop
  });
  poster.join();

  std::vector<std::uint32_t> expected;
  for (std::uint32_t id = 0x500; id < 0x510; ++id) expected.push_back(id);
  EXPECT_EQ(RunLoop(), expected);

  Message late;
  // NextMessage returns 1 for a message left behind after the quit.
  ASSERT_EQ(NextMessage(&late), 1);
  EXPECT_EQ(late.id, 0x600u);
}

// The owner watches an empty queue for a moment before it sleeps: a post
// must wake it in either state, and none may be lost between the two.
TEST(MessageQueueTest, WakesTheOwnerWhetherItWatchesOrSleeps) {
  const ThreadId main = CurrentThreadId();
  EnsureMessageQueue();
  // The gaps straddle the 100 µs watch of the POSIX queue: 0, 20 and 90 µs land while the owner
  // watches, 110 µs and 5 ms after it sleeps.
  const std::chrono::microseconds gaps[] = {
      std::chrono::microseconds(0), std::chrono::microseconds(20), std::chrono::microseconds(90),
      std::chrono::microseconds(110), std::chrono::milliseconds(5)};
  std::thread poster([main, &gaps] {
    std::uint32_t id = 0x700;
    for (int round = 0; round < 20; ++round) {
      for (const auto gap : gaps) {
        std::this_thread::sleep_for(gap);
        EXPECT_TRUE(PostThreadMessageTo(main, id, 0, 0));  // the quit must still come
        ++id;
      }
    }
    EXPECT_TRUE(PostQuit(main));
  });
  const std::vector<std::uint32_t> ids = RunLoop();
  poster.join();
  // 20 rounds of 5 gaps give 100 messages, ids 0x700 to 0x763 in order.
  ASSERT_EQ(ids.size(), 20 * std::size(gaps));
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], 0x700 + i);
}

TEST(MessageQueueTest, CarriesTheTaskPointer) {
  struct Noop final : ITask {
    void Run() override {}
    void Release() override {}
  } task;
  const ThreadId main = CurrentThreadId();
  EnsureMessageQueue();
  std::thread([main, &task] { EXPECT_TRUE(PostTask(main, &task)); }).join();
  Message message;
  ASSERT_EQ(NextMessage(&message), 1);
  EXPECT_EQ(message.id, kTaskMessage);
  // The task travels as its address in lparam.
  EXPECT_EQ(reinterpret_cast<ITask*>(message.lparam), &task);
}

TEST(MessageQueueTest, PostingToAThreadWithoutQueueFails) {
  ThreadId without_queue = 0;
  ThreadId ended = 0;
  // One thread never makes a queue; the other makes one and ends, which removes its queue.
  std::thread([&without_queue] { without_queue = CurrentThreadId(); }).join();
  std::thread([&ended] {
    EnsureMessageQueue();
    ended = CurrentThreadId();
  }).join();

  EXPECT_FALSE(PostQuit(without_queue));
  EXPECT_FALSE(PostQuit(ended));
  // Id 0 is rejected before any queue is looked up.
  EXPECT_FALSE(PostQuit(0));
  EXPECT_NE(without_queue, ended);
}

#ifndef _WIN32
TEST(MessageQueueTest, TerminationSignalsEndTheLoop) {
  EnsureMessageQueue();
  QuitOnTerminationSignals();
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_TRUE(PostThreadMessageTo(CurrentThreadId(), 0x501, 0, 0));
    std::raise(signal);
    // The signal queues a quit behind 0x501, so the loop yields exactly that message and ends.
    EXPECT_EQ(RunLoop(), std::vector<std::uint32_t>{0x501});
  }
}
#endif

}  // namespace
}  // namespace Platform
