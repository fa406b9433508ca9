#include "tools/service/http_connections.h"

#include "tools/service/http_session.h"

namespace ferrowyn {

bool HttpConnections::MakeRoom() {
  open_.remove_if([](const std::weak_ptr<HttpSession>& session) {
    const std::shared_ptr<HttpSession> live = session.lock();
    return !live || !live->open();
  });
  if (open_.size() < limit_) return true;
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    const std::shared_ptr<HttpSession> session = it->lock();
    if (!session->WaitsForRequest()) continue;
    session->Drop();
    open_.erase(it);
    return true;
  }
  return false;
}

void HttpConnections::DropAll() {
  for (const std::weak_ptr<HttpSession>& session : open_) {
    if (const std::shared_ptr<HttpSession> live = session.lock()) live->Drop();
  }
  open_.clear();
}

}  // namespace ferrowyn
