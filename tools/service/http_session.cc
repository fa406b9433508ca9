#include "tools/service/http_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <json/value.h>

#include "tools/common/compact_json.h"
#include "tools/service/connection_limits.h"
#include "tools/service/shared_state.h"
#include "tools/service/static_files.h"

namespace ferrowyn {
namespace {

constexpr char kSocketPath[] = "/plugin";
// Read-only, for the service's own pages: files of the data folder
// (pictures for thumbnails), and what a page needs to explain a refused
// connection.
constexpr char kDataPrefix[] = "/data/";
constexpr char kStatusPath[] = "/status";
constexpr char kEchoPath[] = "/echo";
constexpr char kMainEchoPath[] = "/echo-main";

}  // namespace

void HttpSession::ReadNext() {
  parser_.emplace();
  parser_->header_limit(kMaxRequestHeader);
  parser_->body_limit(kMaxRequestBody);
  stream_.expires_after(std::min<std::chrono::steady_clock::duration>(
      state_->config().handshake_timeout, kHttpIdleTimeout));
  reading_ = true;
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
}

bool HttpSession::WaitsForRequest() const {
  return reading_ && !parser_->got_some() && buffer_.size() == 0;
}

void HttpSession::Drop() { stream_.close(); }

void HttpSession::Respond(http::status status, std::string body, const char* type) {
  const auto& request = parser_->get();
  response_ = http::response<http::string_body>(status, request.version());
  response_.set(http::field::content_type, type);
  response_.set(http::field::cache_control, "no-store");
  response_.keep_alive(request.keep_alive() && status == http::status::ok);
  const std::size_t length = body.size();
  response_.body() = request.method() == http::verb::head ? std::string() : std::move(body);
  response_.content_length(length);
  http::async_write(stream_, response_, [self = shared_from_this()](error_code ec, std::size_t) {
    if (!ec && self->response_.keep_alive()) return self->ReadNext();
    error_code ignored;
    self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  });
}

void HttpSession::OnRead(error_code error) {
  reading_ = false;
  if (error) return;  // closed, timed out or malformed: drop the connection
  auto& request = parser_->get();
  const ServiceConfig& config = state_->config();
  // A second Host or Origin could be read one way here and another way by
  // whoever reads the request after us.
  if (request.count(http::field::host) > 1) return Respond(http::status::bad_request, "one Host\n");
  if (request.count(http::field::origin) > 1) {
    return Respond(http::status::forbidden, "one Origin\n");
  }
  if (!HostAllowed(config, std::string(request[http::field::host]))) {
    return Respond(http::status::forbidden, "unknown host\n");
  }
  const std::string target(request.target());
  const std::string path = target.substr(0, target.find('?'));
  if (websocket::is_upgrade(request)) {
    std::optional<Endpoint> endpoint;
    if (path == kSocketPath) endpoint = Endpoint::kPage;
    if (config.bench_echo && path == kEchoPath) endpoint = Endpoint::kEcho;
    if (config.bench_echo && path == kMainEchoPath) endpoint = Endpoint::kMainEcho;
    if (!endpoint) return Respond(http::status::not_found, "no such endpoint\n");
    if (!OriginAllowed(config, std::string(request[http::field::origin]))) {
      return Respond(http::status::forbidden, "origin not allowed\n");
    }
    if (!state_->HasRoom())
      return Respond(http::status::service_unavailable, "too many connections\n");
    return state_->Upgrade(std::move(stream_), parser_->release(), *endpoint);
  }
  if (path == kSocketPath) return Respond(http::status::upgrade_required, "WebSocket only\n");
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return Respond(http::status::method_not_allowed, "GET only\n");
  }
  if (path == kStatusPath || path.rfind(kDataPrefix, 0) == 0) {
    if (!FromOwnPage()) return Respond(http::status::forbidden, "origin not allowed\n");
    if (path == kStatusPath) return ServeStatus();
    return Serve(ReadFileUnder(config.data_dir, path.substr(sizeof kDataPrefix - 1)));
  }
  Serve(ReadStaticFile(config.web_dir, path));
}

bool HttpSession::FromOwnPage() const {
  const auto& request = parser_->get();
  const auto origin = request.find(http::field::origin);
  if (origin != request.end() && !OriginAllowed(state_->config(), std::string(origin->value())))
    return false;
  const auto site = request.find("Sec-Fetch-Site");
  return site == request.end() || site->value() == "same-origin" || site->value() == "none";
}

void HttpSession::ServeStatus() {
  const ServiceConfig& config = state_->config();
  Json::Value status(Json::objectValue);
  status["pages"] = static_cast<Json::UInt64>(state_->connection_count());
  status["maxPages"] = static_cast<Json::UInt64>(config.max_connections);
  status["origins"] = Json::Value(Json::arrayValue);
  for (const std::string& origin : AllowedOrigins(config)) status["origins"].append(origin);
  Respond(http::status::ok, tools::CompactJson(status) + "\n", "application/json");
}

void HttpSession::Serve(std::optional<StaticFile> file) {
  if (!file) return Respond(http::status::not_found, "not found\n");
  Respond(http::status::ok, std::move(file->body), file->content_type);
}

}  // namespace ferrowyn
