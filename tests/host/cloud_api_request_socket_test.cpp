// cloud_api_request against the loopback cloud service over real TLS: the
// contract of the routes the host itself cares about, every error code, the
// headers it sends, and the session it captures and forgets.
#include <gtest/gtest.h>

#include "cloud_api_request.h"
#include "fake_credential_store.h"
#include "loopback_service.h"

namespace tamsel::cloud {
namespace {

using testing_support::FakeCredentialStore;
using testing_support::LoopbackService;

const Json kLegalConsent = {{"accepted", true}, {"termsVersion", "2026-07-24"}, {"privacyVersion", "2026-08-01"}};

// One loopback service serves the whole suite, and SetUp resets it because its state would
// otherwise carry over. The store, the session and the diagnostics are members, so googletest
// gives each test new ones.
class CloudOverTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new LoopbackService("cloud"); }
  static void TearDownTestSuite() { delete service_; }
  void SetUp() override { service_->control("POST", "/control/reset"); }

  LoopbackService& service() { return *service_; }

  // Builds a new setup for each call, so a test can change its copy, as the certificate test does.
  // The CA file from the service is what lets its certificate be verified.
  CloudRequestSetup setup() {
    CloudRequestSetup s;
    s.session = &session;
    s.endpoint = {service_->info()["origin"].get<std::string>(), service_->info()["caFile"].get<std::string>()};
    s.environment = [](const char*) { return std::optional<std::string>(); };
    // Empty unless a test sets it; tests with a stalled answer shorten it so they finish quickly.
    s.total_timeout_override = total_timeout;
    return s;
  }

  // Takes the method before the path, the reverse of the command it calls. A null body means that
  // no body is sent.
  Outcome call(const std::string& method, const std::string& path, const Json& body = nullptr) {
    return cloud_api_request_command(setup(), path, method, body);
  }

  void fault(Json description) { service_->control("POST", "/control/faults", description); }

  // The headers of the last logged request, by lower-case name.
  Json last_headers() { return service_->requests().back()["headers"]; }

  // Reads the credential store directly, past the session's cache, so it shows what was really
  // persisted.
  std::optional<std::string> stored_token() { return store.secret("cloud-session"); }

  FakeCredentialStore store;
  std::vector<std::string> diagnostics;
  // Declared after the store and the diagnostics it refers to, so it is destroyed before them.
  CloudSessionStore session{store, [this](const std::string& line) { diagnostics.push_back(line); }};
  std::optional<std::chrono::milliseconds> total_timeout;

 private:
  static LoopbackService* service_;
};

LoopbackService* CloudOverTls::service_ = nullptr;

// The error value must be an object of exactly two members with "code" first. An HTTP error status
// with a JSON body is not an error in this sense: it comes back as ok with its status.
void expect_error(const Outcome& outcome, const char* code) {
  EXPECT_FALSE(outcome.ok) << outcome.value;
  EXPECT_EQ(outcome.value.value("code", ""), code) << outcome.value;
  EXPECT_TRUE(outcome.value.is_object() && outcome.value.size() == 2 && outcome.value.begin().key() == "code");
}

// Follows one account from registration to logout. No call passes a token: the session captures it
// from the first answer and adds it to later requests.
TEST_F(CloudOverTls, RegisterSessionBootstrapLogout) {
  // Without email verification, registering signs the writer in at once and the answer carries a
  // token.
  service().control("PUT", "/control/config", {{"requireEmailVerification", false}});
  Outcome registered = call("POST", "/api/auth/register",
                            {{"email", "writer@example.cn"},
                             {"password", "quiet2026"},
                             {"nickname", "写作者"},
                             {"legalConsent", kLegalConsent}});
  ASSERT_TRUE(registered.ok) << registered.value;
  EXPECT_EQ(registered.value["status"], 200);
  EXPECT_FALSE(registered.value["body"].contains("desktopSessionToken"));  // the page never sees it
  const std::optional<std::string> token = stored_token();
  // Fatal, because the token is dereferenced below.
  ASSERT_TRUE(token && !token->empty());

  Outcome signed_in = call("GET", "/api/auth/session");
  EXPECT_EQ(signed_in.value["body"]["user"]["email"], "writer@example.cn") << signed_in.value;
  EXPECT_EQ(last_headers()["authorization"], "Bearer " + *token);

  // The lower-case method is accepted. Comparing the dump also fixes "status" before "body" and
  // shows that a null inside the answer survives.
  Outcome bootstrap = call("get", "/api/sync/bootstrap");
  EXPECT_EQ(bootstrap.value.dump(), R"({"status":200,"body":{"data":null}})");

  Outcome logout = call("POST", "/api/auth/logout");
  EXPECT_EQ(logout.value["status"], 200);
  EXPECT_FALSE(stored_token());
  // Asking for the session while signed out is still answered, with a null user and no
  // authorization header sent.
  Outcome after = call("GET", "/api/auth/session");
  EXPECT_TRUE(after.value["body"]["user"].is_null()) << after.value;
  EXPECT_FALSE(last_headers().contains("authorization"));
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(CloudOverTls, HeadersAndBodiesAsSent) {
  call("POST", "/api/auth/logout");  // no token, no body
  Json first = service().requests().back();
  EXPECT_EQ(first["headers"]["x-tamsel-client"], "tamsel-desktop");
  EXPECT_EQ(first["headers"]["x-tamsel-native-build"], "domestic-production");
  EXPECT_EQ(first["headers"]["accept"], "application/json");
  EXPECT_FALSE(first["headers"].contains("authorization"));
  EXPECT_FALSE(first["headers"].contains("expect"));
  EXPECT_FALSE(first["headers"].contains("content-type"));  // no form type on an empty POST
  EXPECT_FALSE(first["headers"].contains("user-agent"));

  service().clear_log();
  Json body = {{"events", Json::array({{{"eventId", "e1"}, {"eventName", "打开"}}})}};
  call(" post\u3000", " /api/events/batch\n", body);
  Json second = service().requests().back();
  EXPECT_EQ(second["method"], "POST");
  EXPECT_EQ(second["path"], "/api/events/batch");
  EXPECT_EQ(second["headers"]["content-type"], "application/json");
  EXPECT_EQ(second["body"], body.dump());  // compact JSON
  EXPECT_FALSE(second["headers"].contains("expect"));

  // A body goes with GET and DELETE as well.
  service().clear_log();
  call("DELETE", "/api/sync/chapters/c1", {{"reason", "x"}});
  EXPECT_EQ(service().requests().back()["body"], R"({"reason":"x"})");
}

// The token is put straight into the store, as if another program had written it. Its line break
// would start a second header, so the request goes out without any authorization instead of being
// dropped.
TEST_F(CloudOverTls, ATokenThatWouldBreakTheHeaderIsNeverSent) {
  store.secrets["cloud-session"] = "abc\r\nX-Injected: 1";
  call("GET", "/api/auth/session");
  Json headers = last_headers();
  EXPECT_FALSE(headers.contains("authorization"));
  EXPECT_FALSE(headers.contains("x-injected"));
}

// A token is taken only from a string member at the top level of an object, and only then is it
// removed from the body. A null, a number, a nested token or an array answer reaches the page
// unchanged.
TEST_F(CloudOverTls, TokenCaptureTable) {
  struct Row {
    const char* name;
    Json answer;
    std::optional<std::string> stored;
    Json body_after;
  };
  // The empty string is captured like any other string: it is stored as "" and differs from
  // nothing stored.
  const std::vector<Row> rows = {
      {"string", {{"desktopSessionToken", "tok-1"}, {"user", {{"id", "u"}}}}, "tok-1", {{"user", {{"id", "u"}}}}},
      {"empty string", {{"desktopSessionToken", ""}}, "", Json::object()},
      {"null", {{"desktopSessionToken", nullptr}}, std::nullopt, {{"desktopSessionToken", nullptr}}},
      {"number", {{"desktopSessionToken", 5}}, std::nullopt, {{"desktopSessionToken", 5}}},
      {"array answer", Json::array({{{"desktopSessionToken", "x"}}}), std::nullopt,
       Json::array({{{"desktopSessionToken", "x"}}})},
      {"nested",
       {{"session", {{"desktopSessionToken", "x"}}}},
       std::nullopt,
       {{"session", {{"desktopSessionToken", "x"}}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both the stored secret and the cached copy are reset, so a token from an earlier row cannot
    // pass for this row's.
    store.secrets.erase("cloud-session");
    session.set_cached(std::nullopt);
    fault({{"path", "/api/auth/login"}, {"action", "json"}, {"status", 401}, {"body", row.answer}, {"times", 1}});
    Outcome outcome = call("POST", "/api/auth/login", {{"identifier", "a"}, {"password", "b"}});
    ASSERT_TRUE(outcome.ok) << outcome.value;
    EXPECT_EQ(outcome.value["status"], 401);  // any status is an answer, and tokens are taken from all
    EXPECT_EQ(outcome.value["body"], row.body_after);
    EXPECT_EQ(stored_token(), row.stored);
  }
}

// The code depends on how far the exchange got. A refused connection, a close before the head and
// a close after it give three different codes, and a body that is not exactly one JSON value is
// invalid whatever its status.
TEST_F(CloudOverTls, EveryErrorCodeOverTheWire) {
  struct Row {
    const char* name;
    Json fault;  // null: none
    std::string path;
    const char* code;  // nullptr: answered
  };
  // White space after the JSON is allowed but other text is not. The last two rows stall alike and
  // differ only by route: "/api/ai?x=1" counts as the AI route despite its query.
  const std::vector<Row> rows = {
      {"white space after the JSON", {{"action", "text"}, {"body", "{\"ok\":true} \r\n\t "}}, "/api/messages", nullptr},
      {"204 without a body", {{"action", "empty"}, {"status", 204}}, "/api/messages", "CLOUD_INVALID_RESPONSE"},
      {"an HTML error page", {{"action", "html"}, {"status", 502}}, "/api/messages", "CLOUD_INVALID_RESPONSE"},
      {"trailing junk",
       {{"action", "text"}, {"body", "{\"ok\":true} junk"}},
       "/api/messages",
       "CLOUD_INVALID_RESPONSE"},
      {"closed after the head", {{"action", "close-after-head"}}, "/api/messages", "CLOUD_INVALID_RESPONSE"},
      {"a short body", {{"action", "short-body"}, {"body", "{\"ok\":"}}, "/api/messages", "CLOUD_INVALID_RESPONSE"},
      {"closed before the head", {{"action", "close-before-head"}}, "/api/messages", "CLOUD_REQUEST_FAILED"},
      {"stalled", {{"action", "stall"}}, "/api/messages", "CLOUD_REQUEST_TIMEOUT"},
      {"stalled AI route", {{"action", "stall"}}, "/api/ai?x=1", "CLOUD_AI_TIMEOUT"},
  };
  // Ends the stalled rows after a second and a half.
  total_timeout = std::chrono::milliseconds(1500);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the previous row's fault, so only this row's is in force.
    service().control("DELETE", "/control/faults");
    Json fault = row.fault;
    fault["pathPrefix"] = "/api/";
    service().control("POST", "/control/faults", fault);
    Outcome outcome = call("POST", row.path, {{"prompt", "p"}});
    if (row.code)
      expect_error(outcome, row.code);
    else
      EXPECT_TRUE(outcome.ok) << outcome.value;
  }
  service().control("DELETE", "/control/faults");

  // Refusal is switched off right after the call, because later tests share the same service.
  service().control("POST", "/control/refuse", {{"refuse", true}});
  Outcome refused = call("GET", "/api/messages");
  service().control("POST", "/control/refuse", {{"refuse", false}});
  expect_error(refused, "CLOUD_CONNECTION_FAILED");
  EXPECT_EQ(refused.value["message"], "无法连接塔姆塞云端，请检查网络、系统代理或防火墙后重试。");

  // A path or method refused before the network: nothing reaches the log.
  service().clear_log();
  // A ".." segment and an unsupported method are client errors, and the empty log shows that
  // neither was sent.
  expect_error(call("GET", "/api/../x"), "CLOUD_CLIENT_ERROR");
  expect_error(call("OPTIONS", "/api/messages"), "CLOUD_CLIENT_ERROR");
  EXPECT_TRUE(service().requests().empty());
}

// The server is the same one the other tests reach, so the only difference is the missing CA. The
// failure is reported as a connection failure, and no request is logged.
TEST_F(CloudOverTls, CertificatesAreAlwaysVerified) {
  CloudRequestSetup without_ca = setup();
  without_ca.endpoint.extra_ca_file.clear();  // the system store does not know the run's CA
  Outcome outcome = cloud_api_request_command(without_ca, "/api/messages", "GET", nullptr);
  expect_error(outcome, "CLOUD_CONNECTION_FAILED");
  EXPECT_TRUE(service().requests().empty());
}

// A logout must end the session on this machine even when the service refuses, stalls or answers
// with nonsense. The last case hands out a new token with a 200, which must not survive either.
TEST_F(CloudOverTls, LogoutForgetsTheSessionWhateverHappens) {
  total_timeout = std::chrono::milliseconds(1500);
  const std::vector<Json> outcomes = {
      {{"action", "json"}, {"status", 401}, {"body", {{"error", "x"}}}},
      {{"action", "empty"}, {"status", 204}},
      {{"action", "html"}},
      {{"action", "stall"}},
      {{"action", "close-before-head"}},
      {{"action", "json"}, {"status", 200}, {"body", {{"desktopSessionToken", "handed-out"}}}},
  };
  for (const Json& outcome : outcomes) {
    SCOPED_TRACE(outcome.dump());
    service().control("DELETE", "/control/faults");
    // Signs in again for each case; otherwise the checks would pass on a session already
    // forgotten.
    session.save("signed-in");
    Json fault = outcome;
    fault["path"] = "/api/auth/logout";
    service().control("POST", "/control/faults", fault);
    // The outcome is ignored because only the session left behind matters here.
    call("POST", "/api/auth/logout");
    EXPECT_FALSE(stored_token());
    // The session is asked as well as the store, since a cached token would still sign later
    // requests.
    EXPECT_EQ(session.load(), std::nullopt);
  }
  service().control("DELETE", "/control/faults");

  // The same holds when no connection can be made at all.
  session.save("signed-in");
  service().control("POST", "/control/refuse", {{"refuse", true}});
  call("POST", "/api/auth/logout");
  service().control("POST", "/control/refuse", {{"refuse", false}});
  EXPECT_FALSE(stored_token());

  // Logout is matched on the whole path, query included, unlike the AI route above.
  session.save("signed-in");
  call("POST", "/api/auth/logout?everywhere=1");  // another path: the session stays
  EXPECT_EQ(stored_token(), "signed-in");
}

// Unlike logout, deletion forgets the session only when the service accepts it.
TEST_F(CloudOverTls, DeletingTheAccountForgetsTheSession) {
  Json created = service().control("POST", "/control/users",
                                   {{"email", "gone@example.cn"}, {"password", "quiet2026"}, {"session", true}});
  // The account is made through the control route, not by a call of the host, so its token has to
  // be saved by hand.
  session.save(created["token"].get<std::string>());
  Outcome wrong =
      call("DELETE", "/api/auth/account", {{"currentPassword", "wrong-2026"}, {"confirmIdentity", "gone@example.cn"}});
  // A wrong password is still an answer with a status, so the status decides whether the session
  // stays.
  EXPECT_GE(wrong.value["status"].get<int>(), 400);
  EXPECT_TRUE(stored_token());  // a refused deletion keeps the writer signed in
  Outcome deleted =
      call("DELETE", "/api/auth/account", {{"currentPassword", "quiet2026"}, {"confirmIdentity", "gone@example.cn"}});
  EXPECT_EQ(deleted.value["status"], 200) << deleted.value;
  EXPECT_FALSE(stored_token());
}

}  // namespace
}  // namespace tamsel::cloud
