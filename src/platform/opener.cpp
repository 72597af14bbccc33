/*
 * Launches the default handler for a URL through GIO and turns the asynchronous result into one
 * call of the caller's callback.
 */
#include "opener.h"

#include <gio/gio.h>

#include <memory>

namespace tamsel::platform {

namespace {
using Done = std::function<void(std::optional<std::string>)>;

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) return (*done)(std::nullopt);
  std::string message = "无法打开链接：" + std::string(error ? error->message : "未知错误");
  g_clear_error(&error);
  (*done)(message);
}
}  // namespace

void open_with_system(const std::string& url, std::function<void(std::optional<std::string> error)> done) {
  // The launch finishes after this function returns, so the callback moves to the heap;
  // on_launched takes ownership and frees it.
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, on_launched, new Done(std::move(done)));
}

}  // namespace tamsel::platform
