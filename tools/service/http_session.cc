/*
 * Serves one plain HTTP connection: each request is read under size and time bounds, checked for a
 * single allowed Host and for its origin's rights, then either handed to a WebSocket session
 * through the shared state or answered with a page file, the status JSON, the data listing or a
 * data file. Control runs ReadNext, ReadSome, OnRead, Handle, then Respond (Prepare plus Send),
 * which loops back to ReadNext on keep-alive or ends in Linger. Data files loop ReadPiece and
 * SendPiece, with the file read on the reader thread and written from the network thread.
 * reading_, request_bytes_ and request_start_ are what the connection limit reads to choose which
 * session gives way.
 */
#include "tools/service/http_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <json/value.h>

#include "tools/common/compact_json.h"
#include "tools/service/connection_limits.h"
#include "tools/service/data_listing.h"
#include "tools/service/request_origin.h"
#include "tools/service/shared_state.h"
#include "tools/service/static_files.h"

namespace ferrowyn {
namespace {

// A plain request for this path gets 426; only an upgrade reaches the page endpoint.
constexpr char kSocketPath[] = "/plugin";
// Read-only, for the service's own pages: files of the data folder
// (pictures for thumbnails), and what a page needs to explain a refused
// connection.
constexpr char kDataPrefix[] = "/data/";
constexpr char kStatusPath[] = "/status";
// The data folder's files, for the page's own origin only: their names are
// the user's business.
constexpr char kFilesPath[] = "/files";
// The two echo endpoints exist only when config.bench_echo is set.
constexpr char kEchoPath[] = "/echo";
constexpr char kMainEchoPath[] = "/echo-main";

constexpr char kPolicyHeader[] = "Content-Security-Policy";
// Nothing may run, load or frame: for answers that are not pages.
constexpr char kNothingPolicy[] = "default-src 'none'; frame-ancestors 'none'";
// A file of the data folder, should a browser open it on its own: no
// script, no origin of ours.
constexpr char kDataPolicy[] = "sandbox; default-src 'none'";

// The page's own scripts, styles, pictures and status, its WebSocket to
// this service only, and no frame around it.
std::string PagePolicy(const std::string& host) {
  // The host comes from the request's Host header, which Handle has already passed through
  // HostAllowed before any page file is served.
  return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
         "connect-src 'self' ws://" +
         host + "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace

void HttpSession::ReadNext() {
  // A request parser serves one message only, so each request on a kept-alive connection gets a
  // fresh one.
  parser_.emplace();
  parser_->header_limit(kMaxRequestHeader);
  parser_->body_limit(kMaxRequestBody);
  reading_ = true;
  request_bytes_ = 0;
  request_start_ = std::chrono::steady_clock::now();
  // The deadline is fixed once per request: with a 5 s handshake time-out and a 10 s request
  // time-out, the whole request must arrive within 5 s of this call.
  request_deadline_ = request_start_ + std::min<std::chrono::steady_clock::duration>(
                                           state_->config().handshake_timeout, kHttpRequestTimeout);
  ReadSome();
}

void HttpSession::ReadSome() {
  const auto stalled =
      std::chrono::steady_clock::now() + std::min<std::chrono::steady_clock::duration>(
                                             state_->config().handshake_timeout, kHttpIdleTimeout);
  // Each read renews the stall time-out but never past request_deadline_, so a client trickling
  // one byte at a time cannot stretch the request.
  stream_.expires_at(std::min(stalled, request_deadline_));
  http::async_read_some(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](error_code ec, std::size_t bytes) { self->OnRead(ec, bytes); });
}

void HttpSession::Drop() { stream_.close(); }

void HttpSession::OnRead(error_code error, std::size_t bytes) {
  // Counted before the error check, so a partial request's bytes still show when the slowest one
  // is chosen.
  request_bytes_ += bytes;
  // An oversized request is answered (431 or 413) rather than dropped, and stops counting as
  // reading first.
  if (error == http::error::header_limit || error == http::error::body_limit) {
    reading_ = false;
    return RefuseTooLarge(error);
  }
  if (error) return;  // closed, timed out or malformed: drop the connection
  // One read may leave the message incomplete; reading goes on under the same deadline.
  if (!parser_->is_done()) return ReadSome();
  reading_ = false;
  Handle();
}

void HttpSession::RefuseTooLarge(error_code error) {
  const bool header = error == http::error::header_limit;
  Prepare(header ? http::status::request_header_fields_too_large : http::status::payload_too_large,
          header ? "request header too large\n" : "request body too large\n");
  response_.keep_alive(false);
  Send();
}

void HttpSession::Prepare(http::status status, std::string body, const char* type) {
  // After a header-limit error the header is unparsed, so the version falls back to 11 (HTTP/1.1)
  // and keep-alive is off.
  const bool header_read = parser_->is_header_done();
  const auto& request = parser_->get();
  response_ = http::response<http::string_body>(status, header_read ? request.version() : 11);
  response_.set(http::field::content_type, type);
  response_.set(http::field::cache_control, "no-store");
  response_.set("X-Content-Type-Options", "nosniff");
  response_.set(kPolicyHeader, kNothingPolicy);
  // Only a 200 keeps the connection; every refusal closes it after the answer.
  response_.keep_alive(header_read && request.keep_alive() && status == http::status::ok);
  // The length is taken before the body moves, so a HEAD answer carries the GET's Content-Length
  // with an empty body.
  const std::size_t length = body.size();
  response_.body() =
      header_read && request.method() == http::verb::head ? std::string() : std::move(body);
  response_.content_length(length);
}

void HttpSession::Send() {
  http::async_write(stream_, response_, [self = shared_from_this()](error_code ec, std::size_t) {
    // On a write error nothing follows and the session ends once its last handler has run.
    if (!ec && self->response_.keep_alive()) return self->ReadNext();
    if (!ec) self->Linger();
  });
}

void HttpSession::Respond(http::status status, std::string body, const char* type) {
  Prepare(status, std::move(body), type);
  Send();
}

void HttpSession::Linger() {
  error_code ignored;
  // Shutting the send side tells the client the answer is complete while its late bytes are still
  // read.
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  // A lingering connection gives way as an idle one does.
  reading_ = true;
  request_bytes_ = 0;
  buffer_.clear();
  // kHttpLinger bounds the whole linger: on expiry the stream closes, the pending read fails and
  // Discard stops.
  stream_.expires_after(kHttpLinger);
  struct Discard {
    std::shared_ptr<HttpSession> self;
    void operator()(error_code ec = {}, std::size_t = 0) {
      if (ec) return;
      // prepare without commit reuses the same 4096 bytes, so whatever arrives is thrown away; the
      // moved functor keeps the session alive.
      self->stream_.async_read_some(self->buffer_.prepare(4096), std::move(*this));
    }
  };
  // The first call, with no error, starts the read loop.
  Discard{shared_from_this()}();
}

void HttpSession::Handle() {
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
  // The query is cut off before matching, so "/status?x=1" is matched as "/status".
  const std::string path = target.substr(0, target.find('?'));
  const bool upgrade = websocket::is_upgrade(request);
  const OriginRights rights = Rights();
  // The kept slot is there for a page's WebSocket only.
  if (kept_slot_ && !(upgrade && rights.page_socket)) return RefuseNoRoom();
  if (upgrade) {
    std::optional<Endpoint> endpoint;
    if (path == kSocketPath) endpoint = Endpoint::kPage;
    if (config.bench_echo && path == kEchoPath) endpoint = Endpoint::kEcho;
    if (config.bench_echo && path == kMainEchoPath) endpoint = Endpoint::kMainEcho;
    if (!endpoint) return Respond(http::status::not_found, "no such endpoint\n");
    if (!rights.page_socket) return Respond(http::status::forbidden, "origin not allowed\n");
    // The room check comes after the endpoint and origin checks, so an unknown path gets 404 and a
    // refused origin 403 before any 503.
    if (!state_->HasRoom()) return RefuseNoRoom();
    // The stream and the parsed request are moved to the WebSocket side; afterwards this session's
    // socket is no longer open.
    return state_->Upgrade(std::move(stream_), parser_->release(), *endpoint);
  }
  if (path == kSocketPath) return Respond(http::status::upgrade_required, "WebSocket only\n");
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return Respond(http::status::method_not_allowed, "GET only\n");
  }
  if (path == kFilesPath) {
    // Only the service's own page, named as such, may list the files.
    if (!(rights.page_reads && rights.origin_list))
      return Respond(http::status::forbidden, "origin not allowed\n");
    return ServeListing();
  }
  // rfind at position 0 is a starts-with test.
  if (path == kStatusPath || path.rfind(kDataPrefix, 0) == 0) {
    if (!rights.page_reads) return Respond(http::status::forbidden, "origin not allowed\n");
    if (path == kStatusPath) return ServeStatus(rights);
    // sizeof counts the terminating NUL, so 6 characters ("/data/") are dropped: "/data/a%20b.png"
    // passes "a%20b.png" on unchanged.
    return ServeDataFile(path.substr(sizeof kDataPrefix - 1));
  }
  // Any other path is looked up in web_dir; a miss there gives 404.
  ServePageFile(ReadStaticFile(config.web_dir, path));
}

void HttpSession::RefuseNoRoom() {
  Respond(http::status::service_unavailable, "too many connections\n");
}

OriginRights HttpSession::Rights() const {
  const auto& request = parser_->get();
  // Absent and empty headers stay distinct: absent gives nullopt, an empty value an empty view.
  auto header = [&request](auto name) -> std::optional<std::string_view> {
    const auto found = request.find(name);
    if (found == request.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
  };
  return RightsOf(state_->config(), header(http::field::origin), header("Sec-Fetch-Site"));
}

void HttpSession::ServeStatus(const OriginRights& rights) {
  const ServiceConfig& config = state_->config();
  Json::Value status(Json::objectValue);
  status["pages"] = static_cast<Json::UInt64>(state_->connection_count());
  status["maxPages"] = static_cast<Json::UInt64>(config.max_connections);
  // Which pages are let in is for those pages only.
  if (rights.origin_list) {
    status["origins"] = Json::Value(Json::arrayValue);
    for (const std::string& origin : AllowedOrigins(config)) status["origins"].append(origin);
  }
  Respond(http::status::ok, tools::CompactJson(status) + "\n", "application/json");
}

void HttpSession::ServeListing() {
  // The outer lambda runs on the reader thread and returns the completion that calls Respond.
  state_->ReadFiles([self = shared_from_this()]() mutable {
    auto listing = std::make_shared<std::string>(DataListing(self->state_->config().data_dir));
    return [self = std::move(self), listing] {
      self->Respond(http::status::ok, std::move(*listing), "application/json");
    };
  });
}

void HttpSession::ServePageFile(std::optional<StaticFile> file) {
  if (!file) return Respond(http::status::not_found, "not found\n");
  Prepare(http::status::ok, std::move(file->body), file->content_type);
  // Replaces the kNothingPolicy that Prepare set, for the page files only.
  response_.set(kPolicyHeader, PagePolicy(std::string(parser_->get()[http::field::host])));
  Send();
}

void HttpSession::ServeDataFile(std::string encoded) {
  state_->ReadFiles([self = shared_from_this(), encoded = std::move(encoded)]() mutable {
    auto file = std::make_shared<std::optional<DataFile>>(
        OpenDataFile(self->state_->config().data_dir, encoded));
    return [self = std::move(self), file] { self->StartDataFile(std::move(*file)); };
  });
}

void HttpSession::StartDataFile(std::optional<DataFile> file) {
  if (!file) return Respond(http::status::not_found, "not found\n");
  const std::uint64_t size = file->file.size();
  // The body stays empty here; Content-Length is then set to the file's size by hand.
  Prepare(http::status::ok, std::string(), file->content_type);
  response_.set(kPolicyHeader, kDataPolicy);
  if (file->attachment) response_.set(http::field::content_disposition, "attachment");
  response_.content_length(size);
  // HEAD: the headers only, with the length a GET would have.
  if (parser_->get().method() == http::verb::head) return Send();
  sending_ = std::make_shared<Sending>();
  sending_->file = std::move(file->file);
  sending_->size = size;
  // The headers move to a buffer_body response; with no data and more set, the serializer writes
  // the header and then waits for pieces.
  sending_->response = http::response<http::buffer_body>(std::move(response_.base()));
  sending_->response.body().data = nullptr;
  sending_->response.body().more = true;
  sending_->serializer.emplace(sending_->response);
  ReadPiece();
}

void HttpSession::ReadPiece() {
  state_->ReadFiles([self = shared_from_this(), sending = sending_]() mutable {
    // Each read asks for at most kDataPiece bytes; once the whole size has been sent, wanted is 0.
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(kDataPiece, sending->size - sending->sent));
    sending->piece.resize(wanted);
    std::optional<std::size_t> got =
        wanted == 0 ? std::optional<std::size_t>(0)
                    : sending->file.ReadAt(sending->sent, sending->piece.data(), wanted);
    return [self = std::move(self), got] { self->SendPiece(got); };
  });
}

void HttpSession::SendPiece(std::optional<std::size_t> got) {
  Sending& sending = *sending_;
  // A file that shrank or failed since it was opened cannot make up the
  // length already sent: the connection closes short of it.
  if (!got || (*got == 0 && sending.sent < sending.size)) return Drop();
  sending.sent += *got;
  http::buffer_body::value_type& body = sending.response.body();
  body.data = *got == 0 ? nullptr : sending.piece.data();
  body.size = *got;
  // more turns false once sent reaches size, and that write completes the message.
  body.more = sending.sent < sending.size;
  // Each piece gets a fresh write time-out, so a slow but steady client is not cut off mid-file.
  ExpireWriteStalled();
  http::async_write(stream_, *sending.serializer,
                    [self = shared_from_this()](error_code ec, std::size_t) {
                      // need_buffer means this piece was written and the serializer wants the next
                      // one, not a failure.
                      if (ec == http::error::need_buffer) return self->ReadPiece();
                      // Read before the reset, which frees the file and the serializer.
                      const bool keep_alive = self->sending_->response.keep_alive();
                      self->sending_.reset();
                      if (ec) return;
                      if (keep_alive) return self->ReadNext();
                      self->Linger();
                    });
}

void HttpSession::ExpireWriteStalled() {
  // The same bound as a stalled read in ReadSome: the lesser of the handshake and idle time-outs.
  stream_.expires_after(std::min<std::chrono::steady_clock::duration>(
      state_->config().handshake_timeout, kHttpIdleTimeout));
}

}  // namespace ferrowyn
