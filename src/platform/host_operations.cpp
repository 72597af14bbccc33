/*
 * Answers the operations that the page calls by name, through a fixed table of handlers. A caller
 * looks a row up with `find_host_operation` and passes it to `call_host_operation`, which wraps
 * the arguments in a reader and turns exceptions into failure replies. Handlers either answer at
 * once or hand `reply` on to the desktop, the SQL service or a task. The save dialog and the file
 * write share `save_paths`: the first adds a path, the second refuses one that was not added.
 */
#include "host_operations.h"

#include <array>
#include <exception>
#include <utility>

#include "utf8_text.h"

namespace tamsel::platform {

namespace {

// A cancelled dialog becomes JSON null, which the page receives as a success and not as a failure.
Json optional_path(std::optional<std::string> path) { return path ? Json(*path) : Json(nullptr); }

// [{name, extensions: ["txt", …]}, …]
std::vector<FileFilter> read_filters(ArgumentReader& args) {
  std::vector<FileFilter> filters;
  for (const Json& item : args.optional_list("filters")) {
    if (!item.is_object()) args.refuse("filters", "无效：每一项都应是 {name, extensions}");
    // Each item gets its own reader, so `name` and `extensions` are looked up in the item and not
    // in the call's arguments.
    ArgumentReader filter_args(args.caller(), item, ArgumentWording::kHostOperation);
    FileFilter filter;
    filter.name = filter_args.optional_text("name").value_or("");
    for (const Json& extension : filter_args.optional_list("extensions")) {
      if (!extension.is_string()) args.refuse("filters", "无效：扩展名必须是文本");
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

void app_name(HostServices& host, ArgumentReader&, const Reply& reply) {
  reply(Outcome::success(host.context.product_name));
}

void app_version(HostServices& host, ArgumentReader&, const Reply& reply) {
  reply(Outcome::success(host.context.version_text));
}

void dialog_save(HostServices& host, ArgumentReader& args, const Reply& reply) {
  SaveDialogOptions options;
  options.title = args.optional_text("title").value_or("");
  options.default_path = args.optional_text("defaultPath").value_or("");
  options.filters = read_filters(args);
  options.can_create_directories = args.optional_boolean("canCreateDirectories").value_or(true);
  // `host` is held by reference until the writer answers, so it must outlive the dialog; `reply`
  // is copied, because the handler has it only by reference.
  host.desktop.show_save_dialog(options, [&host, reply](std::optional<std::string> path) {
    // Only a path the writer chose here may be written afterwards.
    if (path) host.save_paths.grant(*path);
    reply(Outcome::success(optional_path(std::move(path))));
  });
}

void dialog_open(HostServices& host, ArgumentReader& args, const Reply& reply) {
  OpenDialogOptions options;
  options.title = args.optional_text("title").value_or("");
  options.default_path = args.optional_text("defaultPath").value_or("");
  options.directory = args.optional_boolean("directory").value_or(true);
  options.can_create_directories = args.optional_boolean("canCreateDirectories").value_or(true);
  // Refused before the dialog opens, since `DialogDone` carries one path at most.
  if (args.optional_boolean("multiple").value_or(false)) args.refuse("multiple", "不能为 true：只能选择一项");
  host.desktop.show_open_dialog(
      options, [reply](std::optional<std::string> path) { reply(Outcome::success(optional_path(std::move(path)))); });
}

void fs_write_file(HostServices& host, ArgumentReader& args, const Reply& reply) {
  std::string path = args.text("path");
  std::string contents = args.text("contents");  // Base64
  // Checked before the task is queued, so a refused path costs no decoding.
  if (!host.save_paths.granted(path))
    return reply(Outcome::failure_message("只能写入在保存对话框中选择的文件：" + text_excerpt(path)));
  // Decoding and writing a large export happens off the main loop.
  host.runtime.run_task([path = std::move(path), contents = std::move(contents), reply] {
    // The whole text is decoded before anything is written, so invalid Base64 leaves the old file
    // untouched.
    std::optional<std::string> bytes = decode_base64(contents);
    if (!bytes) return reply(Outcome::failure_message("写入的内容不是有效的 Base64 数据"));
    if (auto written = write_file_replacing(path, *bytes); !written)
      return reply(Outcome::failure_message(written.error().message));
    reply(Outcome::success());
  });
}

void opener_open_url(HostServices& host, ArgumentReader& args, const Reply& reply) {
  open_url(host, args.text("url"), reply);
}

void sql_load(HostServices& host, ArgumentReader& args, const Reply& reply) { host.sql.load(args.text("db"), reply); }

void sql_execute(HostServices& host, ArgumentReader& args, const Reply& reply) {
  // Read into locals first: as call arguments their order of evaluation would be unspecified, and
  // so would which of several bad ones gets reported.
  auto db = args.text("db");
  auto query = args.text("query");
  auto values = args.take_list("values");
  host.sql.execute(std::move(db), std::move(query), std::move(values), reply);
}

void sql_select(HostServices& host, ArgumentReader& args, const Reply& reply) {
  auto db = args.text("db");
  auto query = args.text("query");
  auto values = args.take_list("values");
  const bool apart = args.optional_boolean("longTextsApart").value_or(false);
  // The page has to ask for long texts apart from the rows; otherwise they stay inline.
  const RowTexts texts = apart ? RowTexts::kLongApart : RowTexts::kInline;
  host.sql.select(std::move(db), std::move(query), std::move(values), reply, texts);
}

void sql_close(HostServices& host, ArgumentReader& args, const Reply& reply) {
  // `db` may be missing here, and the service then gets an empty optional.
  host.sql.close(args.optional_text("db"), reply);
}

void window_set_always_on_top(HostServices& host, ArgumentReader& args, const Reply& reply) {
  host.desktop.set_always_on_top(args.boolean("value"));
  reply(Outcome::success());
}

// One row per operation: what is granted is what is provided. To add one:
// write its handler above (read every argument with `args` before starting
// any work, then answer through `reply` once) and add its row here.
constexpr std::array kHostOperations = {
    HostOperation{"plugin:app|name", app_name},
    HostOperation{"plugin:app|version", app_version},
    HostOperation{"plugin:dialog|open", dialog_open},
    HostOperation{"plugin:dialog|save", dialog_save},
    HostOperation{"plugin:fs|write_file", fs_write_file},
    HostOperation{"plugin:opener|open_url", opener_open_url},
    HostOperation{"plugin:sql|load", sql_load},
    HostOperation{"plugin:sql|execute", sql_execute},
    HostOperation{"plugin:sql|select", sql_select},
    HostOperation{"plugin:sql|close", sql_close},
    HostOperation{"plugin:window|set_always_on_top", window_set_always_on_top},
};

}  // namespace

std::span<const HostOperation> host_operations() { return kHostOperations; }

const HostOperation* find_host_operation(std::string_view name) {
  // Compares whole names, case included. The pointer leads into a static table, so it stays valid
  // for the whole run.
  for (const HostOperation& operation : kHostOperations)
    if (operation.name == name) return &operation;
  return nullptr;
}

void call_host_operation(const HostOperation& operation, HostServices& host, Json args, const Reply& reply) {
  try {
    // `args` and the reader end with this call, so a handler must copy or move out what its later
    // callback needs. The catches below cover only what is thrown before the handler returns; a
    // callback or task that runs later has to answer its own failures.
    ArgumentReader reader(std::string(operation.name), args, ArgumentWording::kHostOperation);
    operation.handler(host, reader, reply);
  } catch (const ArgumentError& e) {
    reply(Outcome::failure_message(e.what()));
  } catch (const std::exception& e) {
    // Keeps a bug from leaving the page's call open (or ending the app).
    reply(Outcome::failure_message(std::string("内部错误：") + e.what()));
  }
}

void open_url(HostServices& host, const std::string& url, const Reply& reply) {
  // The check sits here and not in the handler, so a link handed over directly passes through it
  // too.
  if (!opener_allows_url(host.context, url))
    return reply(Outcome::failure_message("不允许用系统程序打开此地址：" + text_excerpt(url)));
  host.desktop.open_with_system(url, [reply](std::optional<std::string> error) {
    reply(error ? Outcome::failure_message(*error) : Outcome::success());
  });
}

}  // namespace tamsel::platform
