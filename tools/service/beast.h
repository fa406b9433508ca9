// The Asio and Beast names the service's network files use.  Only those files
// include it: the page session and everything below it know no network code.
#ifndef SHIMWELL_TOOLS_SERVICE_BEAST_H_
#define SHIMWELL_TOOLS_SERVICE_BEAST_H_

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace ferrowyn {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = beast::error_code;

}  // namespace ferrowyn

#endif  // SHIMWELL_TOOLS_SERVICE_BEAST_H_
