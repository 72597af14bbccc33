#include "bridge.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge_protocol.h"
#include "bridge_reply.h"
#include "memory_trim.h"

namespace tamsel::platform {

Bridge::Bridge(BridgeTargets targets) : targets_(targets) {
  gchar* key = g_uuid_string_random();
  frame_key_ = std::string("tamsel-frame-") + key + ":";
  g_free(key);
}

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

  // The top frame's script posts a text; anything else came past it. The text is read where the
  // engine wrote it: a chapter batch is megabytes.
  std::unique_ptr<gchar, decltype(&g_free)> text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr,
                                                 &g_free);
  const std::string_view posted = text ? std::string_view(text.get()) : std::string_view();
  note_bridge_transfer(posted.size());
  const std::optional<std::string_view> message = main_frame_message(posted, frame_key_);
  const BridgeSender sender{label, page ? page : "", message.has_value()};
  try {
    route_bridge_message(sender, message.value_or(""), targets_, respond);
  } catch (const std::exception& e) {
    // Nothing may escape into WebKit's signal emission.
    respond(Outcome::failure_message(std::string("内部错误：") + e.what()));
  }
}

}  // namespace tamsel::platform
