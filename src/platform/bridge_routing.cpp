#include "bridge_routing.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bridge_protocol.h"
#include "follow_up_command.h"

namespace tamsel::platform {

namespace {
constexpr std::string_view kSqlSelectOperation = "plugin:sql|select";
}  // namespace

void route_bridge_message(const BridgeSender& sender, std::string_view message_json, BridgeTargets& targets,
                          const Reply& reply) {
  // Only the app's own page may reach the host: not a frame inside it, and
  // not another page (the shell never lets the window navigate elsewhere,
  // and this holds even if it did).
  if (!sender.from_main_frame || !is_app_url(sender.page_uri))
    return reply(Outcome::failure_message("只有塔姆塞自己的页面可以调用宿主"));

  auto parsed = parse_bridge_message(message_json);
  if (auto* error = std::get_if<std::string>(&parsed)) return reply(Outcome::failure_message(*error));
  BridgeMessage message = std::move(std::get<BridgeMessage>(parsed));

  if (is_host_operation_name(message.op)) {
    // Granted to the window `main` only; a name without a row is granted to no one.
    const HostOperation* operation = find_host_operation(message.op);
    if (operation == nullptr || sender.window_label != targets.host.context.window.label)
      return reply(Outcome::failure_message(operation_not_granted_message(message.op)));
    // A select may carry the own command that follows it (follow_up_command.h).
    if (message.op == kSqlSelectOperation) {
      std::optional<FollowUpCommand> follow_up;
      try {
        follow_up = take_follow_up(message.op, message.args, targets.commands);
      } catch (const ArgumentError& e) {
        return reply(Outcome::failure_message(e.what()));
      }
      if (follow_up)
        return call_host_operation(*operation, targets.host, std::move(message.args),
                                   reply_after_follow_up(std::move(*follow_up), targets, reply));
    }
    return call_host_operation(*operation, targets.host, std::move(message.args), reply);
  }

  CommandCall call{message.op, std::move(message.args)};
  if (!command_dispatcher(call, targets.commands, targets.command_services, targets.runtime, reply))
    reply(Outcome::failure_message(command_not_found_message(call.name)));
}

}  // namespace tamsel::platform
