#pragma once
// Starts one of the loopback test services of tests/fakes (cloud or ai) as a
// child process, reads the JSON line it announces itself with, and drives
// its control API. The child ends with the test process at the latest.
#include <string>
#include <thread>

#include "outcome.h"

namespace tamsel::testing_support {

class LoopbackService {
 public:
  // service: "cloud" or "ai".
  explicit LoopbackService(const std::string& service);
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  // The announcement: origin, caFile, url, controlOrigin, …
  const Json& info() const { return info_; }

  // One control call; answers the parsed JSON answer (null when not JSON).
  Json control(const std::string& method, const std::string& path, const Json& body = nullptr) const;

  // The request log since the last clear_log().
  Json requests() const { return control("GET", "/control/log")["requests"]; }
  void clear_log() const { control("DELETE", "/control/log"); }

 private:
  int pid_ = -1;
  std::thread output_drain_;
  Json info_;
  std::string control_origin_;
};

}  // namespace tamsel::testing_support
