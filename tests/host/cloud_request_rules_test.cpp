/*
 * Runs the checks made on a cloud request before it is sent and the wording of what can go wrong,
 * mostly as tables of input and expected answer. Path, method and origin each go through a check
 * that gives a Result: the cleaned text on success, or an error with a code and a message. The
 * path and method also pick the total timeout, and a transport failure is turned into an error
 * from its kind and the path. The cases share no state.
 */
#include "cloud_request_rules.h"

#include <gtest/gtest.h>

namespace tamsel::cloud {
namespace {

TEST(CloudRequestRules, PathTable) {
  struct Row {
    std::string raw;
    std::optional<std::string> trimmed;  // nullopt: refused
  };
  // U+3000 is the ideographic space, so the trim has to cover more than ASCII blanks. "/api/"
  // passes and "/api" does not: the prefix includes its slash, which also keeps "/apix/y" out. The
  // "a..b" row shows that two dots are refused even inside a segment.
  const std::vector<Row> rows = {
      {"/api/sync/bootstrap", "/api/sync/bootstrap"},
      {" \n/api/sync/bootstrap\t ", "/api/sync/bootstrap"},
      {"\u3000/api/auth/session\u3000", "/api/auth/session"},
      {"/api/messages?limit=5", "/api/messages?limit=5"},
      {"/api", std::nullopt},
      {"/api/", "/api/"},
      {"/apix/y", std::nullopt},
      {"/API/sync/bootstrap", std::nullopt},
      {"/api//sync", std::nullopt},
      {"/api/../x", std::nullopt},
      {"/api/a..b", std::nullopt},
      {"api/sync", std::nullopt},
      {"https://elsewhere.example/api/x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.raw);
    const Result<std::string> checked = check_cloud_path(row.raw);
    if (row.trimmed) {
      EXPECT_TRUE(checked);
      // EXPECT_TRUE goes on after a failure, so value_or keeps a wrongly refused row from reading
      // a value that is not there.
      EXPECT_EQ(checked.value_or(""), *row.trimmed);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().code, "CLOUD_CLIENT_ERROR");
      EXPECT_EQ(checked.error().message, "云端接口路径不正确。");
    }
  }
}

TEST(CloudRequestRules, MethodTable) {
  constexpr const char* kMalformed = "云端请求方式不正确。";
  constexpr const char* kUnsupported = "云端请求方式不受支持。";
  struct Row {
    std::string raw;
    // The upper-cased method for an accepted row, the error message for a refused one.
    std::string method_or_message;
    bool accepted;
  };
  // Upper-casing has to come before the check for ASCII letters, or the long s would be refused as
  // the accented E is. Blanks are trimmed at the ends only, so "GE T" stays malformed, while
  // PROPFIND is well formed but outside the five methods.
  const std::vector<Row> rows = {
      {"GET", "GET", true},
      {" get ", "GET", true},
      {"\u3000post\n", "POST", true},
      {"Put", "PUT", true},
      {"delete", "DELETE", true},
      {"patch", "PATCH", true},
      {"po\u017Ft", "POST", true},  // the long s upper-cases to S
      {"OPTIONS", kUnsupported, false},
      {"HEAD", kUnsupported, false},
      {"TRACE", kUnsupported, false},
      {"CONNECT", kUnsupported, false},
      {"PROPFIND", kUnsupported, false},
      {"", kMalformed, false},
      {"   ", kMalformed, false},
      {"GE T", kMalformed, false},
      {"GET\r\nX: y", kMalformed, false},
      {"G\u00C9T", kMalformed, false},
      {"GET(", kMalformed, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.raw);
    const Result<std::string> checked = check_cloud_method(row.raw);
    if (row.accepted) {
      EXPECT_TRUE(checked);
      EXPECT_EQ(checked.value_or(""), row.method_or_message);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().code, "CLOUD_CLIENT_ERROR");
      EXPECT_EQ(checked.error().message, row.method_or_message);
    }
  }
}

TEST(CloudRequestRules, AiRouteTimeoutTable) {
  // The longer limit needs both the POST method and the exact path with its query cut off; a
  // trailing slash already makes it another path.
  EXPECT_EQ(cloud_total_timeout("/api/ai", "POST"), 150);
  EXPECT_EQ(cloud_total_timeout("/api/ai?x=1", "POST"), 150);
  EXPECT_EQ(cloud_total_timeout("/api/ai", "GET"), 45);
  EXPECT_EQ(cloud_total_timeout("/api/ai/", "POST"), 45);
  EXPECT_EQ(cloud_total_timeout("/api/aix", "POST"), 45);
  EXPECT_EQ(cloud_total_timeout("/api/sync/bootstrap", "GET"), 45);

  const http::Failure timeout{http::FailureKind::kTimeout, "Operation timed out"};
  EXPECT_EQ(cloud_error_from_transport(timeout, "/api/ai").code, "CLOUD_AI_TIMEOUT");  // GET too
  EXPECT_EQ(cloud_error_from_transport(timeout, "/api/ai?x=1").code, "CLOUD_AI_TIMEOUT");
  EXPECT_EQ(cloud_error_from_transport(timeout, "/api/aix").code, "CLOUD_REQUEST_TIMEOUT");
  EXPECT_EQ(cloud_error_from_transport(timeout, "/api/ai").message,
            "AI 响应超时，请稍后再试，或缩短选中的文字后重试。本次未自动重发。");
}

TEST(CloudRequestRules, TransportFailuresAndOrigin) {
  const std::string path = "/api/sync/bootstrap";
  auto mapped = [&](http::FailureKind kind) { return cloud_error_from_transport({kind, "x"}, path); };
  EXPECT_EQ(mapped(http::FailureKind::kTimeout).message, "云端请求超时，请检查网络后重试。");
  EXPECT_EQ(mapped(http::FailureKind::kConnect).code, "CLOUD_CONNECTION_FAILED");
  EXPECT_EQ(mapped(http::FailureKind::kConnect).message, "无法连接塔姆塞云端，请检查网络、系统代理或防火墙后重试。");
  EXPECT_EQ(mapped(http::FailureKind::kReadingBody).code, "CLOUD_INVALID_RESPONSE");
  EXPECT_EQ(mapped(http::FailureKind::kExchange).code, "CLOUD_REQUEST_FAILED");
  EXPECT_EQ(mapped(http::FailureKind::kExchange).message, "云端连接中断，请检查网络后重试。");

  EXPECT_TRUE(check_cloud_origin("https://cloud.example.com"));
  for (const char* bad : {"https://cloud.example.com?x", "https://cloud.example.com#x"}) {
    auto checked = check_cloud_origin(bad);
    ASSERT_FALSE(checked);
    // The dumps are compared as text, so the order of the keys counts too.
    EXPECT_EQ(
        cloud_error_json(checked.error()).dump(),
        Json({{"code", "CLOUD_CLIENT_ERROR"}, {"message", "桌面端云服务地址构建配置无效。请联系塔姆塞支持。"}}).dump());
  }
}

}  // namespace
}  // namespace tamsel::cloud
