#include "close_guard.h"

#include <optional>
#include <string>
#include <utility>

#include "app_window.h"
#include "embedded_files.h"
#include "outcome.h"

namespace tamsel::platform {

namespace {

// What the window asks when text is not saved yet, in the page's language.
struct CloseQuestion {
  std::string title;
  std::string message;
  std::string keep_waiting;
  std::string close_anyway;
};

// The page did not answer at all (a page busy for seconds): the host cannot tell whether text waits,
// nor the interface language, so it asks in both.
CloseQuestion unanswered_question() {
  return {"塔姆塞还在保存",
          "塔姆塞还没有答复是否已经保存了所有文字。现在关闭，还没保存的文字可能会丢失。\n\n"
          "Tamsel has not answered whether all text is saved. Closing now may lose text that is not saved yet.",
          "继续等待(_W) / Keep waiting", "仍然关闭(_C) / Close anyway"};
}

struct CloseGuard {
  GtkWindow* window;
  WebKitWebView* view;
  bool closed = false;
  guint timeout_source = 0;
  GtkWidget* question = nullptr;
  // The question up is the host's own, asked because the page was silent: the page's answer replaces it.
  bool asked_for_silent_page = false;
};

void drop_question(CloseGuard* guard) {
  if (guard->question) gtk_widget_destroy(guard->question);
  guard->question = nullptr;
  guard->asked_for_silent_page = false;
}

void clear_timeout(CloseGuard* guard) {
  if (guard->timeout_source != 0) g_source_remove(guard->timeout_source);
  guard->timeout_source = 0;
}

void close_now(CloseGuard* guard) {
  if (guard->closed) return;
  guard->closed = true;
  clear_timeout(guard);
  drop_question(guard);
  gtk_widget_destroy(GTK_WIDGET(guard->window));
}

// The page's answer, as JSON text: empty when everything is saved, else the question to ask.
std::optional<CloseQuestion> question_of(JSCValue* answer) {
  if (!answer || !jsc_value_is_string(answer)) return std::nullopt;
  char* chars = jsc_value_to_string(answer);
  const Json json = Json::parse(chars, nullptr, false);
  g_free(chars);
  if (!json.is_object()) return std::nullopt;
  CloseQuestion question;
  const std::pair<const char*, std::string*> fields[] = {{"title", &question.title},
                                                         {"message", &question.message},
                                                         {"keepWaiting", &question.keep_waiting},
                                                         {"closeAnyway", &question.close_anyway}};
  for (const auto& [name, target] : fields) {
    auto found = json.find(name);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    *target = found->get<std::string>();
  }
  return question;
}

void ask_page(CloseGuard* guard, bool until_saved);

constexpr int kResponseKeepWaiting = 1;
constexpr int kResponseCloseAnyway = 2;

void on_question_answered(GtkDialog*, gint response, gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  drop_question(guard);
  if (response == kResponseCloseAnyway) {
    close_now(guard);
    return;
  }
  // Keep waiting: the window closes by itself once the page has saved everything.
  ask_page(guard, true);
}

void ask_writer(CloseGuard* guard, const CloseQuestion& question) {
  GtkWidget* dialog = gtk_message_dialog_new(
      guard->window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", question.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.message.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), question.close_anyway.c_str(), kResponseCloseAnyway);
  gtk_dialog_add_button(GTK_DIALOG(dialog), question.keep_waiting.c_str(), kResponseKeepWaiting);
  // Enter and Escape keep the window: closing anyway is a choice made on purpose.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kResponseKeepWaiting);
  gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
  set_window_icons(GTK_WINDOW(dialog), &icon_files());
  g_signal_connect(dialog, "response", G_CALLBACK(on_question_answered), guard);
  guard->question = dialog;
  gtk_widget_show_all(dialog);
}

void on_page_answered(GObject* view, GAsyncResult* result, gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::optional<CloseQuestion> question = value ? question_of(value) : std::nullopt;
  // The page (or a page without the hook) says everything is saved.
  bool all_saved = false;
  if (value && jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    all_saved = chars[0] == '\0';
    g_free(chars);
  }
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  if (guard->closed) return;
  clear_timeout(guard);
  if (question) {
    // A late answer takes the place of the question the host asked on its own.
    if (guard->question && !guard->asked_for_silent_page) return;
    drop_question(guard);
    ask_writer(guard, *question);
    return;
  }
  // Everything saved closes the window, whatever question is up: closing is what the writer asked.
  // A hook that failed has nothing more to save either, unless a question already waits for the writer.
  if (all_saved || !guard->question) close_now(guard);
}

gboolean on_page_silent(gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  guard->timeout_source = 0;
  if (guard->closed || guard->question) return G_SOURCE_REMOVE;
  ask_writer(guard, unanswered_question());
  guard->asked_for_silent_page = true;
  return G_SOURCE_REMOVE;
}

// Asks the page to save; `until_saved` waits (without a bound) until nothing is left unsaved.
void ask_page(CloseGuard* guard, bool until_saved) {
  const std::string body = std::string("const hook = window.") + kBeforeCloseHook +
                           ";\n"
                           "if (typeof hook !== 'function') return '';\n"
                           "const question = await hook({ untilSaved: untilSaved === 1 });\n"
                           "return question ? JSON.stringify(question) : '';";
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  // Arguments may be numbers, texts and dictionaries only.
  g_variant_builder_add(&arguments, "{sv}", "untilSaved", g_variant_new_double(until_saved ? 1 : 0));
  webkit_web_view_call_async_javascript_function(guard->view, body.c_str(), -1, g_variant_builder_end(&arguments),
                                                 nullptr, nullptr, nullptr, on_page_answered, guard);
  if (!until_saved) guard->timeout_source = g_timeout_add(kCloseFlushTimeoutMs, on_page_silent, guard);
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  if (guard->closed) return FALSE;
  if (guard->question) {
    gtk_window_present(GTK_WINDOW(guard->question));
    return TRUE;
  }
  if (guard->timeout_source != 0) return TRUE;  // a second click waits for the same answer
  ask_page(guard, false);
  return TRUE;  // the window closes once the page has saved, or the writer chose to close
}

}  // namespace

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  // Lives as long as the window; the process ends with it.
  auto* guard = new CloseGuard{window, view};
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), guard);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](gpointer data) {
                             auto* g = static_cast<CloseGuard*>(data);
                             g->closed = true;
                             clear_timeout(g);
                           }),
                           guard);
}

}  // namespace tamsel::platform
