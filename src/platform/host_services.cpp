/*
 * Answers the page's named operations by comparing the name in one chain of conditions. `call`
 * answers at once or passes `reply` on to a dialog, the opener, the SQL service or a task. The
 * small argument helpers read a field from the JSON and throw `BadArgument` when its kind is
 * wrong. `dialog_save` and `write_file` are tied together by `save_paths_`: a path is accepted for
 * writing only after the save dialog has returned it. The dialogs and the always-on-top switch
 * share one GTK window.
 */
#include "host_services.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "dialogs.h"
#include "opener.h"

namespace tamsel::platform {

namespace {

// An argument of the wrong kind refuses the call with a message naming it.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Treats a missing key and an explicit null alike. The pointer leads into `args`, so it must not
// be used after `args` is gone or changed.
const Json* field(const Json& args, const char* key) {
  auto found = args.find(key);
  return found == args.end() || found->is_null() ? nullptr : &*found;
}

std::string text_arg(const std::string& op, const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (value == nullptr || !value->is_string())
    throw BadArgument("调用 " + op + " 缺少文本参数 " + key);
  return value->get<std::string>();
}

// Absent gives nothing, but a value of another kind is refused instead of ignored: {"title":5}
// throws.
std::optional<std::string> optional_text_arg(const std::string& op, const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throw BadArgument("调用 " + op + " 的参数 " + key + " 必须是文本");
  return value->get<std::string>();
}

// `fallback` stands in only for a missing or null value; the text "true" still throws. Passing no
// fallback makes the argument required.
bool bool_arg(const std::string& op, const Json& args, const char* key, std::optional<bool> fallback) {
  const Json* value = field(args, key);
  if (value == nullptr && fallback) return *fallback;
  if (value == nullptr || !value->is_boolean()) throw BadArgument("调用 " + op + " 缺少布尔参数 " + key);
  return value->get<bool>();
}

// A statement without parameters may leave `values` out and then gets an empty list.
Json values_arg(const std::string& op, const Json& args) {
  const Json* value = field(args, "values");
  if (value == nullptr) return Json::array();
  if (!value->is_array()) throw BadArgument("调用 " + op + " 的参数 values 必须是列表");
  return *value;
}

// Without `filters` the result is empty. In each item the name may be missing, but `extensions`
// has to be a list, possibly an empty one; a single bad item refuses the whole call.
std::vector<FileFilter> filters_arg(const std::string& op, const Json& args) {
  std::vector<FileFilter> filters;
  const Json* value = field(args, "filters");
  if (value == nullptr) return filters;
  if (!value->is_array()) throw BadArgument("调用 " + op + " 的参数 filters 必须是列表");
  for (const Json& item : *value) {
    if (!item.is_object()) throw BadArgument("调用 " + op + " 的参数 filters 无效");
    FileFilter filter;
    filter.name = optional_text_arg(op, item, "name").value_or("");
    const Json* extensions = field(item, "extensions");
    if (extensions == nullptr || !extensions->is_array()) throw BadArgument("调用 " + op + " 的参数 filters 无效");
    for (const Json& ext : *extensions) {
      if (!ext.is_string()) throw BadArgument("调用 " + op + " 的参数 filters 无效");
      filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

Json optional_path(std::optional<std::string> path) { return path ? Json(*path) : Json(nullptr); }

}  // namespace

// Names are compared exactly, and every branch returns, so only an unknown name reaches the
// refusal after the chain. A new branch must return as well, or its call would be answered a
// second time there.
void HostServices::call(const std::string& op, const Json& args, std::function<void(Outcome)> reply) {
  try {
    if (op == "plugin:app|name") return reply(Outcome::success(context_.product_name));
    if (op == "plugin:app|version") return reply(Outcome::success(context_.version_text));
    if (op == "plugin:dialog|save") return dialog_save(args, std::move(reply));
    if (op == "plugin:dialog|open") return dialog_open(args, std::move(reply));
    if (op == "plugin:fs|write_file") return write_file(args, std::move(reply));
    if (op == "plugin:opener|open_url") return open_url(text_arg(op, args, "url"), std::move(reply));
    if (op == "plugin:sql|load") return sql_.load(text_arg(op, args, "db"), std::move(reply));
    if (op == "plugin:sql|execute")
      return sql_.execute(text_arg(op, args, "db"), text_arg(op, args, "query"), values_arg(op, args),
                          std::move(reply));
    if (op == "plugin:sql|select")
      return sql_.select(text_arg(op, args, "db"), text_arg(op, args, "query"), values_arg(op, args),
                         std::move(reply));
    if (op == "plugin:sql|close") return sql_.close(optional_text_arg(op, args, "db"), std::move(reply));
    if (op == "plugin:window|set_always_on_top") {
      // No fallback, so `value` is required. It is read before the window check, and without a
      // window the operation still answers success.
      bool above = bool_arg(op, args, "value", std::nullopt);
      if (window_ != nullptr) gtk_window_set_keep_above(window_, above);
      return reply(Outcome::success());
    }
    reply(Outcome::failure_message("宿主不提供此操作：" + op));
  } catch (const BadArgument& e) {
    reply(Outcome::failure_message(e.what()));
  }
}

void HostServices::dialog_save(const Json& args, std::function<void(Outcome)> reply) {
  const std::string op = "plugin:dialog|save";
  SaveDialogOptions options;
  options.title = optional_text_arg(op, args, "title").value_or("");
  options.default_path = optional_text_arg(op, args, "defaultPath").value_or("");
  options.filters = filters_arg(op, args);
  options.can_create_directories = bool_arg(op, args, "canCreateDirectories", true);
  // The callback keeps `this`, so this object must outlive the open dialog. The grant comes before
  // the reply, so the page can ask for the write as soon as it hears the path.
  show_save_dialog(window_, options, [this, reply = std::move(reply)](std::optional<std::string> path) {
    // Only a path the writer chose here may be written afterwards.
    if (path) save_paths_.grant(*path);
    reply(Outcome::success(optional_path(std::move(path))));
  });
}

void HostServices::dialog_open(const Json& args, std::function<void(Outcome)> reply) {
  const std::string op = "plugin:dialog|open";
  OpenDialogOptions options;
  options.title = optional_text_arg(op, args, "title").value_or("");
  options.default_path = optional_text_arg(op, args, "defaultPath").value_or("");
  options.directory = bool_arg(op, args, "directory", true);
  options.can_create_directories = bool_arg(op, args, "canCreateDirectories", true);
  // Checked before the dialog is shown, because the answer holds a single path.
  if (bool_arg(op, args, "multiple", false)) throw BadArgument("调用 " + op + " 只能选择一项");
  show_open_dialog(window_, options,
                   [reply = std::move(reply)](std::optional<std::string> path) {
                     reply(Outcome::success(optional_path(std::move(path))));
                   });
}

void HostServices::write_file(const Json& args, std::function<void(Outcome)> reply) {
  const std::string op = "plugin:fs|write_file";
  std::string path = text_arg(op, args, "path");
  std::string contents = text_arg(op, args, "contents");  // Base64
  // A path without a grant is answered here, before any task is started.
  if (!save_paths_.granted(path))
    return reply(Outcome::failure_message("只能写入在保存对话框中选择的文件：" + path));
  // Decoding and writing a large export happens off the main loop.
  runtime_.run_task([path = std::move(path), contents = std::move(contents), reply = std::move(reply)] {
    // The task owns its strings and doesn't use this object. Text that isn't Base64 ends here,
    // before the file is touched.
    std::optional<std::string> bytes = decode_base64(contents);
    if (!bytes) return reply(Outcome::failure_message("写入的内容不是有效的 Base64 数据"));
    if (auto error = write_file_replacing(path, *bytes)) return reply(Outcome::failure_message(*error));
    reply(Outcome::success());
  });
}

void HostServices::open_url(const std::string& url, std::function<void(Outcome)> reply) {
  if (!opener_allows_url(context_, url))
    return reply(Outcome::failure_message("不允许用系统程序打开此地址：" + url));
  open_with_system(url, [reply = std::move(reply)](std::optional<std::string> error) {
    // An error text means failure; an empty optional means that the system took the URL.
    reply(error ? Outcome::failure_message(*error) : Outcome::success());
  });
}

}  // namespace tamsel::platform
