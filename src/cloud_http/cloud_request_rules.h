#pragma once
// The pure rules of a cloud request: which paths and methods go out, the
// time-outs, the origin check, and which failure the writer is told of.
#include <optional>
#include <string>

#include "http/http_exchange.h"
#include "outcome.h"
#include "result.h"

namespace tamsel::cloud {

// The command's failure answer {code, message}.
Json cloud_error_json(const Error& error);

Error make_cloud_client_error(const std::string& message);

// The path trimmed of white space, or the path error.
Result<std::string> check_cloud_path(const std::string& raw_path);

// The method in upper case, or the method error.
Result<std::string> check_cloud_method(const std::string& raw_method);

// The part of the path before its first "?".
std::string path_without_query(const std::string& path);

// Whole seconds: 150 for POST to /api/ai, otherwise 45.
int cloud_total_timeout(const std::string& path, const std::string& method);

// The origin if it holds no "?" or "#", else the build-setting error.
Result<std::string> check_cloud_origin(const std::string& origin);

Error cloud_error_from_transport(const http::Failure& failure, const std::string& path);

// The error for an answer body that is not JSON.
Error cloud_invalid_response();

}  // namespace tamsel::cloud
