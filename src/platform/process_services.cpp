#include "process_services.h"

#include "cloud_api_request.h"
#include "cloud_endpoint.h"
#include "cloud_session.h"
#include "secret_service_store.h"

namespace tamsel::platform {

// Never destroyed: a network task still running when the window closes must
// not find its services gone.
const CommandServices& process_command_services() {
  static const CommandServices* services = [] {
    auto* store = new SecretServiceStore();
    auto* session = new cloud::CloudSessionStore(*store, cloud::standard_error_sink());
    cloud::CloudRequestSetup cloud_setup;
    cloud_setup.session = session;
    cloud_setup.endpoint = cloud::built_in_cloud_endpoint();
    cloud_setup.environment = process_environment();

    auto* s = new CommandServices();
    s->credentials = store;
    s->cloud_request = [cloud_setup](const std::string& path, const std::string& method, const Json& body) {
      return cloud::cloud_api_request_command(cloud_setup, path, method, body);
    };
    return s;
  }();
  return *services;
}

}  // namespace tamsel::platform
