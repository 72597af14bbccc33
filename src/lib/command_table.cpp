/*
 * Holds the handlers of the own commands and the constant table that binds a command's name to its
 * worker and its handler. A handler reads its arguments first, where a missing or mistyped key
 * throws and ends it before any storage, AI or cloud work starts. It then calls the subsystem and
 * turns the result into an Outcome for the page. The worker named in the row also settles what may
 * overlap: the storage commands are all in-call rows, so they run one after another and their
 * handlers take no locks.
 */
#include "command_table.h"

#include <array>
#include <vector>

#include "ai/ai_key_store.h"
#include "ai/call_ai.h"
#include "storage/chapter_drafts.h"
#include "storage/chapter_files.h"
#include "storage/novel_folder.h"
#include "storage/relocation.h"
#include "storage/storage_location.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

// A storage result as the command's answer: its value, or its message.
Json answer_value(const std::string& text) { return text; }
Json answer_value(const storage::StorageLocation& location) { return storage::storage_location_json(location); }

// The value type of the result picks the answer_value overload. A result holding another type
// needs its own overload, declared above this template so that the call here finds it.
template <class T>
Outcome answer(const Result<T>& result) {
  return result ? Outcome::success(answer_value(result.value())) : Outcome::failure_message(result.error().message);
}

// Result<void> has no value to convert, so it gets a plain overload, which the compiler prefers to
// the template; success then carries no data.
Outcome answer(const Result<void>& result) {
  return result ? Outcome::success() : Outcome::failure_message(result.error().message);
}

Outcome call_ai(ArgumentReader& args, const CommandServices& services) {
  auto prompt = args.text("prompt");
  auto provider = args.text("provider");
  auto base_url = args.text("baseUrl");
  auto model = args.text("model");
  auto requires_api_key = args.boolean("requiresApiKey");
  // The key goes in as a function, not as a value, so this handler reads no credential itself. The
  // lambda refers to services, which must therefore live until the call has finished.
  ai::AiCallSetup setup{
      [&services] { return ai::resolve_ai_api_key(*services.credentials, services.environment); },
      ai::ai_client_settings(),
      services.environment,
  };
  return ai::call_ai_command(setup, prompt, provider, base_url, model, requires_api_key);
}

// The store is dereferenced here, so services.credentials must be set before a key command is
// dispatched.
Outcome save_ai_api_key(ArgumentReader& args, const CommandServices& services) {
  auto api_key = args.text("apiKey");
  return ai::save_ai_api_key_command(*services.credentials, api_key);
}

Outcome ai_api_key_status(ArgumentReader&, const CommandServices& services) {
  // The status gets the credential store and the environment, the same two sources that the key
  // resolver in call_ai is given. Keep them alike, or the page could be told something other than
  // what an AI call finds.
  return ai::ai_api_key_status_command(*services.credentials, services.environment);
}

Outcome delete_ai_api_key(ArgumentReader&, const CommandServices& services) {
  return ai::delete_ai_api_key_command(*services.credentials);
}

Outcome cloud_api_request(ArgumentReader& args, const CommandServices& services) {
  auto path = args.text("path");
  auto method = args.text("method");
  auto body = args.optional_json("body");
  // cloud_request may be empty, and calling an empty std::function would throw. The check comes
  // after the reads, so a bad argument is reported first even when there is no cloud client. The
  // failure is an object with a code, not a plain sentence.
  if (!services.cloud_request)
    return Outcome::failure(
        Json{{"code", "CLOUD_CLIENT_ERROR"}, {"message", "无法创建云端连接，请重新打开软件后重试。"}});
  return services.cloud_request(path, method, body);
}

Outcome relocate_database(ArgumentReader& args, const CommandServices&) {
  // An absent or null key becomes nullopt and is passed on as such; an empty string stays an empty
  // string.
  auto destination = args.optional_text("destinationDirectory");
  return answer(storage::relocate_database(destination));
}

Outcome sync_chapter_file(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  auto novel = args.text("novelName");
  auto title = args.text("title");
  auto content = args.text("content");
  auto position = args.integer("position");
  return answer(storage::sync_chapter_file(folder, novel, title, content, position));
}

// Each chapter is read like the arguments of one sync_chapter_file call.
Outcome sync_chapter_files(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  auto novel = args.text("novelName");
  // Absent or null chapters give an empty list, so such a call goes on with nothing to write
  // instead of being refused. The list must stay alive through the loop, because each chapter's
  // reader keeps a reference to its item.
  const Json list = args.optional_list("chapters");
  std::vector<storage::ChapterFileInput> chapters;
  chapters.reserve(list.size());
  for (const Json& item : list) {
    // All chapters are read before storage is called. If the third of five is malformed, the whole
    // call is refused and the first two are not written either.
    if (!item.is_object()) args.refuse("chapters", "every chapter must be an object");
    // Takes the outer command's name, so a refusal reads as for a single chapter: it names the
    // key, such as `title`, but not which chapter held it.
    ArgumentReader chapter(args.caller(), item, ArgumentWording::kOwnCommand);
    auto title = chapter.text("title");
    auto content = chapter.text("content");
    auto position = chapter.integer("position");
    chapters.push_back({std::move(title), std::move(content), position});
  }
  // Failures come at two levels. A failed result fails the whole command, while chapters that
  // failed singly are listed inside a successful answer. The page must therefore look at
  // "failures" even on success; an empty array means that none was reported.
  auto result = storage::sync_chapter_files(folder, novel, chapters);
  if (!result) return Outcome::failure_message(result.error().message);
  Json failures = Json::array();
  for (const auto& failure : result.value())
    failures.push_back({{"index", failure.index}, {"message", failure.message}});
  return Outcome::success(Json{{"failures", std::move(failures)}});
}

Outcome ensure_novel_folder(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  auto novel = args.text("novelName");
  return answer(storage::ensure_novel_folder(folder, novel));
}

// Both folder names are plain strings, so the old one must stay first here and in the storage
// call; the compiler would not notice a swap.
Outcome rename_novel_folder(ArgumentReader& args, const CommandServices&) {
  auto old_folder = args.text("oldFolderName");
  auto new_folder = args.text("newFolderName");
  auto novel = args.text("novelName");
  return answer(storage::rename_novel_folder(old_folder, new_folder, novel));
}

Outcome delete_chapter_file(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  auto position = args.integer("position");
  return answer(storage::delete_chapter_file(folder, position));
}

Outcome prune_chapter_files(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  // Read as a signed 64-bit number, so zero and negative counts pass this point and reach the
  // storage call unchanged.
  auto chapter_count = args.integer("chapterCount");
  return answer(storage::prune_chapter_files(folder, chapter_count));
}

Outcome get_storage_location(ArgumentReader&, const CommandServices&) {
  // The location is turned into JSON by the answer_value overload for StorageLocation.
  return answer(storage::get_storage_location());
}

Outcome archive_novel_folder(ArgumentReader& args, const CommandServices&) {
  auto folder = args.text("folderName");
  return answer(storage::archive_novel_folder(folder));
}

// The first five keys carry the same names that keep_chapter_draft reads, so a listed draft can be
// sent back under them; folder and lasting are added by the storage side. Renaming a key in one
// place breaks that match.
Json kept_draft_json(const storage::KeptDraft& kept) {
  Json json = Json::object();
  json["chapterId"] = kept.draft.chapter_id;
  json["novelId"] = kept.draft.novel_id;
  json["content"] = kept.draft.content;
  json["baseUpdatedAt"] = kept.draft.base_updated_at;
  json["stagedAt"] = kept.draft.staged_at;
  json["folder"] = path_text(kept.folder);
  json["lasting"] = kept.lasting;
  return json;
}

// A chapter text the library did not take, kept on the device: answers where.
Outcome keep_chapter_draft(ArgumentReader& args, const CommandServices&) {
  storage::ChapterDraft draft;
  // The fields are read straight into the draft. If a later key is bad, the throw discards the
  // half-filled draft and nothing is stored.
  draft.chapter_id = args.text("chapterId");
  draft.novel_id = args.text("novelId");
  draft.content = args.text("content");
  draft.base_updated_at = args.text("baseUpdatedAt");
  draft.staged_at = args.text("stagedAt");
  auto kept = storage::keep_chapter_draft(draft);
  if (!kept) return Outcome::failure_message(kept.error().message);
  // Answers only with the folder and the lasting flag; the text itself is not sent back.
  return Outcome::success(Json{{"folder", path_text(kept.value().folder)}, {"lasting", kept.value().lasting}});
}

Outcome chapter_drafts(ArgumentReader&, const CommandServices&) {
  auto kept = storage::read_chapter_drafts();
  if (!kept) return Outcome::failure_message(kept.error().message);
  // Starts as an array, so having no drafts answers [] and not null, and the page can loop over it
  // without a special case.
  Json list = Json::array();
  for (const auto& draft : kept.value()) list.push_back(kept_draft_json(draft));
  return Outcome::success(std::move(list));
}

Outcome drop_chapter_draft(ArgumentReader& args, const CommandServices&) {
  auto chapter_id = args.text("chapterId");
  // The content is required besides the chapter id, though it may be an empty string; a call with
  // the id alone is refused.
  auto content = args.text("content");
  return answer(storage::drop_chapter_draft(chapter_id, content));
}

// One row per command. To add one: write its handler above (read every
// argument with `args` first, in the order the command takes them, then
// return what its body answers) and add its row here. Nothing else changes.
constexpr std::array kOwnCommands = {
    OwnCommand{"call_ai", CommandRuns::kAiCall, call_ai},
    OwnCommand{"save_ai_api_key", CommandRuns::kKeyCall, save_ai_api_key},
    OwnCommand{"ai_api_key_status", CommandRuns::kKeyCall, ai_api_key_status},
    OwnCommand{"delete_ai_api_key", CommandRuns::kKeyCall, delete_ai_api_key},
    OwnCommand{"cloud_api_request", CommandRuns::kTask, cloud_api_request},
    OwnCommand{"relocate_database", CommandRuns::kInCall, relocate_database},
    OwnCommand{"sync_chapter_file", CommandRuns::kInCall, sync_chapter_file},
    OwnCommand{"sync_chapter_files", CommandRuns::kInCall, sync_chapter_files},
    OwnCommand{"ensure_novel_folder", CommandRuns::kInCall, ensure_novel_folder},
    OwnCommand{"rename_novel_folder", CommandRuns::kInCall, rename_novel_folder},
    OwnCommand{"delete_chapter_file", CommandRuns::kInCall, delete_chapter_file},
    OwnCommand{"prune_chapter_files", CommandRuns::kInCall, prune_chapter_files},
    OwnCommand{"get_storage_location", CommandRuns::kInCall, get_storage_location},
    OwnCommand{"archive_novel_folder", CommandRuns::kInCall, archive_novel_folder},
    OwnCommand{"keep_chapter_draft", CommandRuns::kInCall, keep_chapter_draft},
    OwnCommand{"chapter_drafts", CommandRuns::kInCall, chapter_drafts},
    OwnCommand{"drop_chapter_draft", CommandRuns::kInCall, drop_chapter_draft},
};

}  // namespace

// The rows are constant and have static storage, so worker threads can read them at any time
// without a lock.
CommandTable own_commands() { return kOwnCommands; }

// Names must match exactly, including case. Rows are tried in order, so of two rows with one name
// only the first would ever run. The pointer leads into the table's rows and is good only as long
// as they exist; nullptr means no such command.
const OwnCommand* find_command(CommandTable table, std::string_view name) {
  for (const OwnCommand& command : table)
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace tamsel
