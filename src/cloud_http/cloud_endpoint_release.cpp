// The release build's one origin, fixed when the host is configured.
#include "cloud_endpoint.h"

#ifndef TAMSEL_CLOUD_ORIGIN
#error "TAMSEL_CLOUD_ORIGIN must name the cloud service's origin"
#endif

namespace tamsel::cloud {

CloudEndpoint built_in_cloud_endpoint() { return {TAMSEL_CLOUD_ORIGIN, {}}; }

}  // namespace tamsel::cloud
