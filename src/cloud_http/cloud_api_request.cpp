#include "cloud_api_request.h"

#include "cloud_request_rules.h"
#include "http/http_exchange.h"
#include "http/json_body.h"

namespace tamsel::cloud {

namespace {

Outcome failure_answer(const Error& error) { return Outcome::failure(cloud_error_json(error)); }

// Takes a string session token out of an object answer and keeps it.
void capture_session(CloudSessionStore& session, Json& body) {
  if (!body.is_object()) return;
  auto token = body.find(kSessionMember);
  if (token == body.end() || !token->is_string()) return;
  session.save(token->get<std::string>());
  body.erase(kSessionMember);
}

// The service's response, or the error the writer is told of.
Result<http::Response> exchange(const CloudRequestSetup& setup, const std::string& path, const std::string& method,
                                const Json& body) {
  http::ClientSettings settings;
  settings.connect_timeout = setup.connect_timeout;
  settings.total_timeout =
      setup.total_timeout_override.value_or(std::chrono::seconds(cloud_total_timeout(path, method)));
  settings.https_only = true;
  settings.extra_ca_file = setup.endpoint.extra_ca_file;
  auto client = http::Client::create(settings);
  if (!client) return fail(make_cloud_client_error("无法创建云端连接，请重新打开软件后重试。"));
  const Result<std::string> origin = check_cloud_origin(setup.endpoint.origin);
  if (!origin) return fail(origin.error());

  http::Request request;
  request.method = method;
  request.url = origin.value() + path;
  request.headers = {
      {"X-Tamsel-Client", kClientKindHeaderValue},
      {"X-Tamsel-Native-Build", kNativeBuildHeaderValue},
      {"Accept", "application/json"},
  };
  // A token that would break the header is never sent; the service then
  // answers as for a signed-out writer.
  if (auto token = setup.session->load(); token && http::fits_in_header(*token))
    request.headers.emplace_back("Authorization", "Bearer " + *token);
  if (!body.is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body.dump();
  }
  http::Exchange sent = client->send(request, http::proxy_settings_for("https", setup.environment));
  if (!sent) return fail(cloud_error_from_transport(sent.error(), path));
  return std::move(sent).value();
}

// Steps 5 to 12: the exchange, the answer's JSON and the session it hands out.
Outcome send_and_read(const CloudRequestSetup& setup, const std::string& path, const std::string& method,
                      const Json& body) {
  const Result<http::Response> response = exchange(setup, path, method, body);
  if (!response) return failure_answer(response.error());

  http::JsonBody parsed = http::parse_json_body(response->body);
  if (!parsed.value) return failure_answer(cloud_invalid_response());
  Json answer_body = std::move(*parsed.value);
  capture_session(*setup.session, answer_body);

  const int status = response->status;
  // A deleted account has no session left to keep.
  if (path == kAccountPath && method == "DELETE" && status >= 200 && status <= 299) setup.session->clear();
  return Outcome::success(Json{{"status", status}, {"body", std::move(answer_body)}});
}

}  // namespace

Outcome cloud_api_request_command(const CloudRequestSetup& setup, const std::string& raw_path,
                                  const std::string& raw_method, const Json& body) {
  const Result<std::string> path = check_cloud_path(raw_path);
  if (!path) return failure_answer(path.error());
  const Result<std::string> method = check_cloud_method(raw_method);
  if (!method) return failure_answer(method.error());

  Outcome outcome = send_and_read(setup, path.value(), method.value(), body);
  // Signing out forgets the session whatever became of the request (after a
  // token the answer handed out was kept), so a writer who signed out is
  // never signed in again at the next start.
  if (path.value() == kLogoutPath) setup.session->clear();
  return outcome;
}

}  // namespace tamsel::cloud
