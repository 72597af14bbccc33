/*
 * Decides which cloud requests may be sent and words the errors the page gets back. The command
 * checks path and method first and continues with the trimmed or upper-cased strings returned
 * here; the origin is checked just before the URL is joined. Failures travel as an Error with a
 * code and a message, which become JSON only when answered. Nothing here keeps state between
 * calls.
 */
#include "cloud_request_rules.h"

#include "utf8_text.h"

namespace tamsel::cloud {

namespace {

bool is_token_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static const std::string others = "!#$%&'*+-.^_`|~";
  return others.find(c) != std::string::npos;
}

// Upper-cases one character into ASCII where full Unicode upper-casing gives
// ASCII (the dotless i, the long s and the Latin ligatures among others);
// answers nullopt for a character whose upper case is not ASCII.
std::optional<std::string> ascii_upper(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  switch (c) {
    case 0x0131: return "I";  // dotless i
    case 0x017F: return "S";  // long s
    case 0xFB00: return "FF";
    case 0xFB01: return "FI";
    case 0xFB02: return "FL";
    case 0xFB03: return "FFI";
    case 0xFB04: return "FFL";
    case 0xFB05: return "ST";
    case 0xFB06: return "ST";
    default: return std::nullopt;
  }
}

}  // namespace

Json cloud_error_json(const Error& error) { return Json{{"code", error.code}, {"message", error.message}}; }

Error make_cloud_client_error(const std::string& message) { return {"CLOUD_CLIENT_ERROR", message}; }

Result<std::string> check_cloud_path(const std::string& raw_path) {
  std::string path(trim_white_space(raw_path));
  // The query is checked too, so "/api/x?u=a//b" is refused.
  const bool ok =
      path.rfind("/api/", 0) == 0 && path.find("..") == std::string::npos && path.find("//") == std::string::npos;
  if (!ok) return fail(make_cloud_client_error("云端接口路径不正确。"));
  return path;
}

Result<std::string> check_cloud_method(const std::string& raw_method) {
  const std::string_view trimmed = trim_white_space(raw_method);
  std::string method;
  bool token = !trimmed.empty();
  for (std::size_t i = 0; i < trimmed.size() && token;) {
    const auto decoded = decode_utf8_at(trimmed, i);
    i += decoded.length;
    // Invalid UTF-8 takes the same exit as a character without an ASCII upper case. "poſt" passes:
    // its long s becomes S, giving "POST".
    auto upper = decoded.valid ? ascii_upper(decoded.value) : std::nullopt;
    if (!upper) {
      token = false;
      break;
    }
    for (char c : *upper) token = token && is_token_char(c);
    method += *upper;
  }
  // "G T" fails here because of the space, while "HEAD" is a well-formed token and fails the list
  // below.
  if (!token) return fail(make_cloud_client_error("云端请求方式不正确。"));
  // PATCH as well: the nickname is changed with it.
  if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE" && method != "PATCH")
    return fail(make_cloud_client_error("云端请求方式不受支持。"));
  return method;
}

// Without a '?', find gives npos and substr returns the whole path.
std::string path_without_query(const std::string& path) { return path.substr(0, path.find('?')); }

// In seconds: a POST to "/api/ai?x=1" gets 150, a GET of it 45.
int cloud_total_timeout(const std::string& path, const std::string& method) {
  return path_without_query(path) == "/api/ai" && method == "POST" ? 150 : 45;
}

Result<std::string> check_cloud_origin(const std::string& origin) {
  // The path is appended straight to the origin, so after a '?' or '#' it would land in the query
  // or fragment. The loopback build's refused origin ends in '?' to fail here.
  if (origin.find_first_of("?#") != std::string::npos)
    return fail(make_cloud_client_error("桌面端云服务地址构建配置无效。请联系塔姆塞支持。"));
  return origin;
}

Error cloud_invalid_response() { return {"CLOUD_INVALID_RESPONSE", "云端返回了无法识别的内容，请稍后再试。"}; }

Error cloud_error_from_transport(const http::Failure& failure, const std::string& path) {
  switch (failure.kind) {
    case http::FailureKind::kTimeout:
      // Unlike the longer time-out, this message does not depend on the method.
      if (path_without_query(path) == "/api/ai")
        return {"CLOUD_AI_TIMEOUT", "AI 响应超时，请稍后再试，或缩短选中的文字后重试。本次未自动重发。"};
      return {"CLOUD_REQUEST_TIMEOUT", "云端请求超时，请检查网络后重试。"};
    case http::FailureKind::kConnect:
      return {"CLOUD_CONNECTION_FAILED", "无法连接塔姆塞云端，请检查网络、系统代理或防火墙后重试。"};
    case http::FailureKind::kReadingBody: return cloud_invalid_response();
    case http::FailureKind::kExchange: break;
  }
  return {"CLOUD_REQUEST_FAILED", "云端连接中断，请检查网络后重试。"};
}

}  // namespace tamsel::cloud
