// HttpSession: one plain HTTP connection, on the network thread (all of its
// state belongs to that thread).  Serves the static files, or hands the
// connection to a WebSocket session after the host, origin and
// connection-limit checks.
#ifndef SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_
#define SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/service/beast.h"
#include "tools/service/request_origin.h"
#include "tools/service/static_files.h"

namespace ferrowyn {

class SharedState;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // A session in the kept slot serves only upgrades from an allowed
  // origin.
  HttpSession(tcp::socket socket, SharedState* state, bool kept_slot = false)
      : stream_(std::move(socket)), state_(state), kept_slot_(kept_slot) {}
  void ReadNext();
  // Whether the connection is reading a request (none of it may have come
  // yet).
  bool ReadsRequest() const { return reading_; }
  // How much of the request has come, and since when: the slowest partial
  // request gives way first when the connections are at their limit.
  std::size_t request_bytes() const { return request_bytes_; }
  std::chrono::steady_clock::time_point request_start() const { return request_start_; }
  bool kept_slot() const { return kept_slot_; }
  bool open() const { return stream_.socket().is_open(); }
  // Closes the connection; its pending read ends.
  void Drop();

 private:
  // Reads some of the request, each read within the stall time-out and the
  // whole request within the request time-out.
  void ReadSome();
  void OnRead(error_code error, std::size_t bytes);
  void Handle();
  // Answers a request the parser refused as too large, then closes.
  void RefuseTooLarge(error_code error);
  // Makes the response, with the headers every response carries.
  void Prepare(http::status status, std::string body, const char* type = "text/plain");
  void Send();
  void Respond(http::status status, std::string body, const char* type = "text/plain");
  // After the last answer: reads what the client still sends, for a while,
  // so that closing does not reset the connection before the answer is read.
  void Linger();
  // The answer when the connections are at their limit.
  void RefuseNoRoom();
  // What the request may have by its Origin and Sec-Fetch-Site headers.
  [[nodiscard]] OriginRights Rights() const;
  void ServeStatus(const OriginRights& rights);
  // The listing of the data folder, made on the reader thread.
  void ServeListing();
  void ServePageFile(std::optional<StaticFile> file);
  // A file of the data folder: opened and read on the reader thread, and
  // sent a piece at a time as the client takes it, so that a connection
  // holds one piece whatever the file's size.
  void ServeDataFile(std::string encoded);
  void StartDataFile(std::optional<DataFile> file);
  void ReadPiece();
  void SendPiece(std::optional<std::size_t> got);
  // The time a write of an answer may take before the client counts as
  // gone.
  void ExpireWriteStalled();

  beast::tcp_stream stream_;
  SharedState* state_;
  bool kept_slot_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool reading_ = false;
  std::size_t request_bytes_ = 0;
  std::chrono::steady_clock::time_point request_start_;
  std::chrono::steady_clock::time_point request_deadline_;
  http::response<http::string_body> response_;
  // The data file being sent: shared with the reader thread's jobs, each
  // of which has it alone until its completion comes back.
  struct Sending {
    tools::BeneathReadFile file;
    std::uint64_t size = 0;
    std::uint64_t sent = 0;
    std::vector<char> piece;
    http::response<http::buffer_body> response;
    std::optional<http::response_serializer<http::buffer_body>> serializer;
  };
  std::shared_ptr<Sending> sending_;
};

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_HTTP_SESSION_H_
