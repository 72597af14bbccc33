#include "bridge_reply.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "bridge_protocol.h"
#include "memory_trim.h"

namespace tamsel::platform {

namespace {

class PendingReply {
 public:
  // The reply value is made in the context of the message it answers: a
  // context of our own would be a second JavaScript engine in this process,
  // whose collector raced with WebKit's and crashed the app under load.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    if (!answered_.exchange(true)) post(reply_text(Outcome::failure_message("宿主没有回答这次调用")));
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(Outcome outcome) {
    if (answered_.exchange(true)) return;
    post(reply_text(std::move(outcome)));
  }

 private:
  struct Delivery {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string text;
  };

  // Hands the reply over to the main loop, which sends it and lets it go.
  // Always queued as a source of the default context: g_main_context_invoke
  // would run it on the calling worker when no loop owns the context (as
  // while the app shuts down), and WebKit may be touched only on the main thread.
  void post(std::string text) {
    // Both references are let go on the main loop, never on a worker.
    auto* delivery = new Delivery{reply_, context_, std::move(text)};
    reply_ = nullptr;
    context_ = nullptr;
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          auto* d = static_cast<Delivery*>(data);
          // From the bytes and their length: no scan for the end of a text of megabytes.
          GBytes* bytes = g_bytes_new_static(d->text.data(), d->text.size());
          JSCValue* value = jsc_value_new_string_from_bytes(d->context, bytes);
          g_bytes_unref(bytes);
          webkit_script_message_reply_return_value(d->reply, value);
          g_object_unref(value);
          note_bridge_transfer(d->text.size());
          return G_SOURCE_REMOVE;
        },
        delivery,
        [](gpointer data) {
          std::unique_ptr<Delivery> d(static_cast<Delivery*>(data));
          webkit_script_message_reply_unref(d->reply);
          g_object_unref(d->context);
        });
    g_source_attach(source, nullptr);
    g_source_unref(source);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

}  // namespace

std::function<void(Outcome)> reply_on_main_loop(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return [pending](Outcome outcome) { pending->answer(std::move(outcome)); };
}

}  // namespace tamsel::platform
