#pragma once
// Where cloud requests go. The release build has one built-in origin; a
// test-only build of the same sources reads a loopback origin and an extra
// certificate authority from its environment (see cloud_endpoint_loopback.cpp).
#include <string>

namespace tamsel::cloud {

struct CloudEndpoint {
  std::string origin;         // scheme and host (and port), no path, no trailing slash
  std::string extra_ca_file;  // trusted beside the system store; empty in the release build
};

// Defined by exactly one of the two endpoint sources the executable links.
CloudEndpoint built_in_cloud_endpoint();

}  // namespace tamsel::cloud
