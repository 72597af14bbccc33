#include "command_dispatcher.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "command_arguments.h"

namespace tamsel {

namespace {

using Invoker = std::function<Outcome(const CommandCall&, const CommandBodies&)>;

struct CommandEntry {
  bool is_task;  // runs on the task pool instead of the serial worker
  Invoker invoke;
};

const AppHandle kApp{};

// Each entry reads its arguments in the command table's order; the first
// unreadable one throws ArgumentError and the body does not run.
const std::map<std::string, CommandEntry>& command_table() {
  static const std::map<std::string, CommandEntry> table = {
      {"call_ai",
       {true,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto prompt = r.text("prompt");
          auto provider = r.text("provider");
          auto base_url = r.text("baseUrl");
          auto model = r.text("model");
          auto requires_key = r.boolean("requiresApiKey");
          return b.call_ai(prompt, provider, base_url, model, requires_key);
        }}},
      {"save_ai_api_key",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto key = r.text("apiKey");
          return b.save_ai_api_key(key);
        }}},
      {"ai_api_key_status",
       {false, [](const CommandCall&, const CommandBodies& b) { return b.ai_api_key_status(); }}},
      {"delete_ai_api_key",
       {false, [](const CommandCall&, const CommandBodies& b) { return b.delete_ai_api_key(); }}},
      {"cloud_api_request",
       {true,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto path = r.text("path");
          auto method = r.text("method");
          auto body = r.optional_json("body");
          return b.cloud_api_request(path, method, body);
        }}},
      {"relocate_database",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto destination = r.optional_text("destinationDirectory");
          return b.relocate_database(kApp, destination);
        }}},
      {"sync_chapter_file",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto folder = r.text("folderName");
          auto novel = r.text("novelName");
          auto title = r.text("title");
          auto content = r.text("content");
          auto position = r.integer("position");
          return b.sync_chapter_file(kApp, folder, novel, title, content, position);
        }}},
      {"ensure_novel_folder",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto folder = r.text("folderName");
          auto novel = r.text("novelName");
          return b.ensure_novel_folder(kApp, folder, novel);
        }}},
      {"rename_novel_folder",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto old_folder = r.text("oldFolderName");
          auto new_folder = r.text("newFolderName");
          auto novel = r.text("novelName");
          return b.rename_novel_folder(kApp, old_folder, new_folder, novel);
        }}},
      {"delete_chapter_file",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto folder = r.text("folderName");
          auto position = r.integer("position");
          return b.delete_chapter_file(kApp, folder, position);
        }}},
      {"prune_chapter_files",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto folder = r.text("folderName");
          auto count = r.integer("chapterCount");
          return b.prune_chapter_files(kApp, folder, count);
        }}},
      {"get_storage_location",
       {false, [](const CommandCall&, const CommandBodies& b) { return b.get_storage_location(kApp); }}},
      {"archive_novel_folder",
       {false,
        [](const CommandCall& c, const CommandBodies& b) {
          ArgumentReader r(c);
          auto folder = r.text("folderName");
          return b.archive_novel_folder(kApp, folder);
        }}},
  };
  return table;
}

Outcome invoke_guarded(const CommandEntry& entry, const CommandCall& call, const CommandBodies& bodies) {
  try {
    return entry.invoke(call, bodies);
  } catch (const ArgumentError& e) {
    return Outcome::failure_message(e.what());
  } catch (const std::exception& e) {
    // A body must answer with its own message; this only keeps a bug from
    // leaving the page's call open forever.
    return Outcome::failure_message(std::string("内部错误：") + e.what());
  }
}

}  // namespace

bool command_dispatcher(const CommandCall& call, const CommandBodies& bodies, CommandRuntime& runtime,
                        Responder respond) {
  const auto& table = command_table();
  auto found = table.find(call.name);
  if (found == table.end()) return false;

  const CommandEntry& entry = found->second;
  auto job = [&entry, call, &bodies, respond = std::move(respond)] {
    respond(invoke_guarded(entry, call, bodies));
  };
  if (entry.is_task)
    runtime.run_task(std::move(job));
  else
    runtime.run_serial(std::move(job));
  return true;
}

std::string command_not_found_message(const std::string& name) {
  return "Command " + name + " not found";
}

}  // namespace tamsel
