/*
 * Tracks the open HTTP sessions through weak references. When a new connection would exceed the
 * limit, MakeRoom drops the session that is sending its request most slowly. Sessions whose
 * kept_slot is set do not count against limit_, and the Room returned says which kind of room was
 * made.
 */
#include "tools/service/http_connections.h"

#include <chrono>

#include "tools/service/http_session.h"

namespace ferrowyn {
namespace {

// Whether `a` has sent its request more slowly than `b` so far: fewer bytes
// per time.  Among equals, the older one.
bool Slower(const HttpSession& a, const HttpSession& b, std::chrono::steady_clock::time_point now) {
  // The +1 keeps the divisor above zero for a request that began in this very clock tick.
  const auto a_age = (now - a.request_start()).count() + 1;
  const auto b_age = (now - b.request_start()).count() + 1;
  const double a_rate = static_cast<double>(a.request_bytes()) / static_cast<double>(a_age);
  const double b_rate = static_cast<double>(b.request_bytes()) / static_cast<double>(b_age);
  if (a_rate != b_rate) return a_rate < b_rate;
  return a.request_start() < b.request_start();
}

}  // namespace

HttpConnections::Room HttpConnections::MakeRoom() {
  // Expired and closed sessions are pruned first, so the loops after this can lock each entry
  // without a null check.
  open_.remove_if([](const std::weak_ptr<HttpSession>& session) {
    const std::shared_ptr<HttpSession> live = session.lock();
    return !live || !live->open();
  });
  std::size_t kept = 0;
  for (const std::weak_ptr<HttpSession>& session : open_) kept += session.lock()->kept_slot();
  // Example: with limit_ 4 and five open sessions, two of them with kept_slot, 5 - 2 = 3 < 4 gives
  // kFree.
  if (open_.size() - kept < limit_) return Room::kFree;
  const auto now = std::chrono::steady_clock::now();
  auto slowest = open_.end();
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    const std::shared_ptr<HttpSession> session = it->lock();
    // Only sessions that are still reading a request can be dropped.
    if (!session->ReadsRequest()) continue;
    if (slowest == open_.end() || Slower(*session, *slowest->lock(), now)) slowest = it;
  }
  if (slowest != open_.end()) {
    const bool was_kept = slowest->lock()->kept_slot();
    slowest->lock()->Drop();
    open_.erase(slowest);
    // Dropping a session that had kept_slot set returns kKeptSlot. Any other drop returns kFree.
    return was_kept ? Room::kKeptSlot : Room::kFree;
  }
  // When no session can be dropped, the answer is kKeptSlot only if no open session has kept_slot
  // set, and kNone otherwise.
  return kept == 0 ? Room::kKeptSlot : Room::kNone;
}

void HttpConnections::DropAll() {
  for (const std::weak_ptr<HttpSession>& session : open_) {
    if (const std::shared_ptr<HttpSession> live = session.lock()) live->Drop();
  }
  open_.clear();
}

}  // namespace ferrowyn
