#pragma once
// The one handler through which the page reaches the thirteen own commands.
// It matches the name, reads the arguments by key in a fixed order, runs the
// command off the UI thread and answers every call it handles exactly once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "command_runtime.h"
#include "outcome.h"

namespace tamsel {

// Handle of the calling application, given to the storage commands. The
// application folder itself comes from application_data_dir().
struct AppHandle {};

using Responder = std::function<void(Outcome)>;

// One own-command call as the shell hands it over.
struct CommandCall {
  std::string name;
  Json args = Json::object();
  bool raw_bytes = false;  // the page sent a byte body instead of a JSON object
};

// The bodies of the thirteen commands, in the command table's order. Each
// receives its arguments already read and checked, and returns its answer.
struct CommandBodies {
  std::function<Outcome(const std::string& prompt, const std::string& provider,
                        const std::string& base_url, const std::string& model,
                        bool requires_api_key)>
      call_ai;
  std::function<Outcome(const std::string& api_key)> save_ai_api_key;
  std::function<Outcome()> ai_api_key_status;
  std::function<Outcome()> delete_ai_api_key;
  // body is null when the call carried none.
  std::function<Outcome(const std::string& path, const std::string& method, const Json& body)>
      cloud_api_request;
  std::function<Outcome(const AppHandle&, const std::optional<std::string>& destination_directory)>
      relocate_database;
  std::function<Outcome(const AppHandle&, const std::string& folder_name,
                        const std::string& novel_name, const std::string& title,
                        const std::string& content, std::int64_t position)>
      sync_chapter_file;
  std::function<Outcome(const AppHandle&, const std::string& folder_name,
                        const std::string& novel_name)>
      ensure_novel_folder;
  std::function<Outcome(const AppHandle&, const std::string& old_folder_name,
                        const std::string& new_folder_name, const std::string& novel_name)>
      rename_novel_folder;
  std::function<Outcome(const AppHandle&, const std::string& folder_name, std::int64_t position)>
      delete_chapter_file;
  std::function<Outcome(const AppHandle&, const std::string& folder_name,
                        std::int64_t chapter_count)>
      prune_chapter_files;
  std::function<Outcome(const AppHandle&)> get_storage_location;
  std::function<Outcome(const AppHandle&, const std::string& folder_name)> archive_novel_folder;
};

// The production bodies: the storage, key, AI and cloud commands. Commands
// whose feature is not built yet answer a Chinese "not available" message.
CommandBodies default_command_bodies();

// Dispatches one call. Returns false when the name is none of the thirteen
// (the shell then answers with its own not-found error and nothing runs);
// otherwise `respond` is called exactly once, on a worker thread.
// The eleven in-call commands run one after another on the runtime's serial
// worker; call_ai and cloud_api_request run as tasks on its pool.
bool command_dispatcher(const CommandCall& call, const CommandBodies& bodies,
                        CommandRuntime& runtime, Responder respond);

// The shell's answer for a name the dispatcher did not handle.
std::string command_not_found_message(const std::string& name);

}  // namespace tamsel
