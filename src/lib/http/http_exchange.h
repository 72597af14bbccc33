#pragma once
// One HTTP exchange over libcurl: a new client per request (no connection is
// reused), HTTP/1.1, redirects never followed, TLS always verified against
// the system's certificate store, proxies from the environment only. The
// whole answer body is read into memory.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "proxy_environment.h"
#include "result.h"

namespace tamsel::http {

struct ClientSettings {
  std::chrono::milliseconds connect_timeout{20'000};
  std::chrono::milliseconds total_timeout{45'000};  // from connecting until the body is read
  bool https_only = true;
  // A further certificate authority trusted beside the system store (test
  // builds only); verification itself is never turned off.
  std::string extra_ca_file;
  std::size_t max_body_bytes = 512u << 20;
};

struct Request {
  std::string method;  // an upper-case token, sent as it stands
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::optional<std::string> body;
};

enum class FailureKind {
  kTimeout,      // connecting or the whole exchange took too long
  kConnect,      // no connection (refused, unresolved, proxy or TLS handshake failure)
  kReadingBody,  // the head arrived, the body could not be read
  kExchange,     // anything else: dropped before the head, refused URL, …
};

struct Failure {
  FailureKind kind;
  std::string description;  // the HTTP library's words
};

struct Response {
  int status = 0;
  std::string body;
};

// What one exchange answers: the response, or why none came.
using Exchange = tamsel::Result<Response, Failure>;

// False for a value with a line break or another control character, which
// would end the header early or smuggle in another one.
bool fits_in_header(const std::string& value);

class Client {
 public:
  // nullptr when the HTTP library cannot give a client.
  static std::unique_ptr<Client> create(const ClientSettings& settings);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Exchange send(const Request& request, const ProxySettings& proxy);

 private:
  Client(void* handle, ClientSettings settings) : handle_(handle), settings_(std::move(settings)) {}
  void* handle_;  // CURL*
  ClientSettings settings_;
};

}  // namespace tamsel::http
