#pragma once
// The pure rules of a cloud request: which paths and methods go out, the
// time-outs, the origin check, and which failure the writer is told of.
#include <optional>
#include <string>

#include "http/http_exchange.h"
#include "outcome.h"

namespace tamsel::cloud {

// The command's failure answer {code, message}.
struct CloudApiError {
  std::string code;
  std::string message;
  Json to_json() const { return Json{{"code", code}, {"message", message}}; }
};

CloudApiError make_cloud_client_error(const std::string& message);

// The path trimmed of white space, or the path error.
struct CheckedPath {
  std::string path;
  std::optional<CloudApiError> error;
};
CheckedPath check_cloud_path(const std::string& raw_path);

// The method in upper case, or the method error.
struct CheckedMethod {
  std::string method;
  std::optional<CloudApiError> error;
};
CheckedMethod check_cloud_method(const std::string& raw_method);

// The part of the path before its first "?".
std::string path_without_query(const std::string& path);

// Whole seconds: 150 for POST to /api/ai, otherwise 45.
int cloud_total_timeout(const std::string& path, const std::string& method);

// The origin if it holds no "?" or "#", else the build-setting error.
struct CheckedOrigin {
  std::string origin;
  std::optional<CloudApiError> error;
};
CheckedOrigin check_cloud_origin(const std::string& origin);

CloudApiError cloud_error_from_transport(const http::Failure& failure, const std::string& path);

// The error for an answer body that is not JSON.
CloudApiError cloud_invalid_response();

}  // namespace tamsel::cloud
