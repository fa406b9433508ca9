// HttpSession: one plain HTTP connection, on the network thread (all of its
// state belongs to that thread).  Serves the static files, or hands the
// connection to a WebSocket session after the host, origin and
// connection-limit checks.
#ifndef SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_
#define SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_

#include <memory>
#include <optional>
#include <string>

#include "tools/service/beast.h"
#include "tools/service/static_files.h"

namespace ferrowyn {

class SharedState;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, SharedState* state) : stream_(std::move(socket)), state_(state) {}
  void ReadNext();
  // Whether the connection waits for a request of which nothing came yet.
  bool WaitsForRequest() const;
  bool open() const { return stream_.socket().is_open(); }
  // Closes the connection; its pending read ends.
  void Drop();

 private:
  void OnRead(error_code error);
  void Respond(http::status status, std::string body, const char* type = "text/plain");
  // Whether a request for page-only data comes from the service's own
  // pages: no other origin, and no other site by the browser's word.
  bool FromOwnPage() const;
  void ServeStatus();
  void Serve(std::optional<StaticFile> file);

  beast::tcp_stream stream_;
  SharedState* state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool reading_ = false;
  http::response<http::string_body> response_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_
