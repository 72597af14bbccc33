#pragma once
// Where one message of the page goes, without any GTK: who may call at all,
// then a host operation from its table or an own command through the
// dispatcher. Every message is answered exactly once.
// The whole save path: docs/save-path.md.
#include <string_view>

#include "command_dispatcher.h"
#include "host_operations.h"

namespace tamsel::platform {

// Everything a page's message may reach.
struct BridgeTargets {
  HostServices& host;
  CommandTable commands;
  const CommandServices& command_services;
  CommandRuntime& runtime;
};

// Where a message came from: the label of the window holding the web view
// that received it, the address of that view's page, and whether it came
// from that page itself rather than from a frame inside it.
struct BridgeSender {
  std::string_view window_label;
  std::string_view page_uri;
  bool from_main_frame = false;
};

// `message_json` is the page's message as JSON text, {op, args}.
void route_bridge_message(const BridgeSender& sender, std::string_view message_json, BridgeTargets& targets,
                          const Reply& reply);

}  // namespace tamsel::platform
