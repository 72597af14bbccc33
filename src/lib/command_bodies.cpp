// Wires each own command to the subsystem that implements it.
#include "command_dispatcher.h"
#include "storage/storage_commands.h"

namespace tamsel {

namespace {
// The feature text lands in the middle of a fixed sentence, so pass a bare phrase without closing
// punctuation.
Outcome not_available(const char* feature) {
  return Outcome::failure_message(std::string("此版本暂不支持") + feature + "，请等待后续更新。");
}
}  // namespace

// Builds the set of callables by assigning one lambda per command. None of them captures anything,
// so the returned set depends on no object that has to be kept alive.
CommandBodies default_command_bodies() {
  CommandBodies b;
  b.call_ai = [](const std::string&, const std::string&, const std::string&, const std::string&, bool) {
    return not_available("AI 写作助手");
  };
  b.save_ai_api_key = [](const std::string&) { return not_available("保存 API Key"); };
  b.ai_api_key_status = [] { return not_available("读取 API Key 状态"); };
  b.delete_ai_api_key = [] { return not_available("删除 API Key"); };
  // Fails with an object holding a code and a message, where the AI entries above fail with a
  // plain sentence; whoever reads the error must expect both shapes.
  b.cloud_api_request = [](const std::string&, const std::string&, const Json&) {
    return Outcome::failure(Json{{"code", "CLOUD_CLIENT_ERROR"}, {"message", "此版本暂不支持云端服务。"}});
  };
  // The optional is passed on as it came, so no destination stays distinct from an empty one.
  b.relocate_database = [](const AppHandle&, const std::optional<std::string>& destination) {
    return storage::relocate_database_command(destination);
  };
  // Four strings of the same type stand side by side here. Swapping two of them would still
  // compile, so keep the order equal to that of the storage call.
  b.sync_chapter_file = [](const AppHandle&, const std::string& folder, const std::string& novel,
                           const std::string& title, const std::string& content, std::int64_t position) {
    return storage::sync_chapter_file_command(folder, novel, title, content, position);
  };
  b.ensure_novel_folder = [](const AppHandle&, const std::string& folder, const std::string& novel) {
    return storage::ensure_novel_folder_command(folder, novel);
  };
  // The old folder comes before the new one, in the parameters and in the call alike.
  b.rename_novel_folder = [](const AppHandle&, const std::string& old_folder, const std::string& new_folder,
                             const std::string& novel) {
    return storage::rename_novel_folder_command(old_folder, new_folder, novel);
  };
  b.delete_chapter_file = [](const AppHandle&, const std::string& folder, std::int64_t position) {
    return storage::delete_chapter_file_command(folder, position);
  };
  b.prune_chapter_files = [](const AppHandle&, const std::string& folder, std::int64_t chapter_count) {
    return storage::prune_chapter_files_command(folder, chapter_count);
  };
  b.get_storage_location = [](const AppHandle&) { return storage::get_storage_location_command(); };
  b.archive_novel_folder = [](const AppHandle&, const std::string& folder) {
    return storage::archive_novel_folder_command(folder);
  };
  return b;
}

}  // namespace tamsel
