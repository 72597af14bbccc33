#include "bridge.h"

#include <exception>
#include <string>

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

// The label of the window that holds the view (its widget name, set when
// the window was made); grants are checked against it.
std::string Bridge::window_label() const {
  GtkWidget* top = view_ ? gtk_widget_get_toplevel(GTK_WIDGET(view_)) : nullptr;
  const char* name = top && gtk_widget_is_toplevel(top) ? gtk_widget_get_name(top) : nullptr;
  return name ? name : "";
}

void Bridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  const Reply respond = reply_on_main_loop(reply, jsc_value_get_context(value));
  const char* page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  const std::string label = window_label();
  const BridgeSender sender{label, page ? page : ""};

  gchar* json = jsc_value_to_json(value, 0);
  if (json == nullptr) return respond(Outcome::failure_message("宿主收到的消息无效：应为 {op, args}"));
  const std::string message(json);
  g_free(json);
  try {
    route_bridge_message(sender, message, targets_, respond);
  } catch (const std::exception& e) {
    // Nothing may escape into WebKit's signal emission.
    respond(Outcome::failure_message(std::string("内部错误：") + e.what()));
  }
}

}  // namespace tamsel::platform
