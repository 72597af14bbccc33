#pragma once
// The command through which every cloud request of the page goes: checks
// the path and method, sends one HTTPS request with the fixed headers and
// the stored session token, and answers {status, body} whatever the status.
#include <chrono>
#include <optional>
#include <string>

#include "cloud_endpoint.h"
#include "cloud_session.h"
#include "http/proxy_environment.h"
#include "outcome.h"

namespace tamsel::cloud {

inline constexpr const char* kClientKindHeaderValue = "tamsel-desktop";
inline constexpr const char* kNativeBuildHeaderValue = "domestic-production";
inline constexpr const char* kSessionMember = "desktopSessionToken";
inline constexpr const char* kLogoutPath = "/api/auth/logout";
inline constexpr const char* kAccountPath = "/api/auth/account";

struct CloudRequestSetup {
  CloudSessionStore* session = nullptr;
  CloudEndpoint endpoint;
  EnvironmentLookup environment;  // for proxies
  std::chrono::milliseconds connect_timeout{20'000};
  // Tests shorten the total time-out; nullopt means cloud_total_timeout.
  std::optional<std::chrono::milliseconds> total_timeout_override;
};

// body is null when the call carried none.
Outcome cloud_api_request_command(const CloudRequestSetup& setup, const std::string& path, const std::string& method,
                                  const Json& body);

}  // namespace tamsel::cloud
