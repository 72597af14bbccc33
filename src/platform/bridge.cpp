#include "bridge.h"

#include <string>
#include <variant>

#include "bridge_protocol.h"
#include "bridge_reply.h"

namespace tamsel::platform {

void Bridge::attach(WebKitUserContentManager* content, WebKitWebView* view) {
  view_ = view;
  g_signal_connect(content, "script-message-with-reply-received::tamsel", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "tamsel", nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  static_cast<Bridge*>(self)->handle(value, reply);
  return TRUE;  // answered now or later through the reply
}

void Bridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto respond = reply_on_main_loop(reply, jsc_value_get_context(value));

  // Only the app's own page may reach the host. The shell never lets the
  // window or a frame navigate elsewhere, and this holds even if it did.
  const char* page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (page == nullptr || !is_app_url(page))
    return respond(Outcome::failure_message("只有塔姆塞自己的页面可以调用宿主"));

  gchar* json = jsc_value_to_json(value, 0);
  if (json == nullptr) return respond(Outcome::failure_message("宿主收到的消息无效：应为 {op, args}"));
  auto parsed = parse_bridge_message(json);
  g_free(json);
  if (auto* error = std::get_if<std::string>(&parsed)) return respond(Outcome::failure_message(*error));
  BridgeMessage message = std::move(std::get<BridgeMessage>(parsed));

  if (is_host_operation_name(message.op)) {
    if (!operation_granted(context_, context_.window.label, message.op))
      return respond(Outcome::failure_message(operation_not_granted_message(message.op)));
    if (!host_operation_provided(message.op))
      return respond(Outcome::failure_message(operation_not_provided_message(message.op)));
    return services_.call(message.op, message.args, respond);
  }

  CommandCall call;
  call.name = message.op;
  call.args = std::move(message.args);
  if (!command_dispatcher(call, bodies_, runtime_, respond))
    respond(Outcome::failure_message(command_not_found_message(call.name)));
}

}  // namespace tamsel::platform
