#include "chapter_drafts.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app_paths.h"
#include "file_ops.h"
#include "outcome.h"
#include "storage_location.h"
#include "utf8_text.h"

namespace tamsel::storage {

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::string_view kDraftExtension = ".json";

// The device of the nearest folder above `path` that exists (the place's own
// folder is made only when a draft is written there).
std::optional<std::uintmax_t> device_of(fs::path path) {
  for (;;) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return static_cast<std::uintmax_t>(info.st_dev);
    if (!path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
}

// Memory file systems are emptied by a restart.
bool on_memory_file_system(fs::path path) {
  for (;;) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) == 0) return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
    if (!path.has_relative_path()) return false;
    path = path.parent_path();
  }
}

std::string draft_json(const ChapterDraft& draft) {
  Json json = Json::object();
  json["version"] = 1;
  json["chapterId"] = draft.chapter_id;
  json["novelId"] = draft.novel_id;
  json["content"] = draft.content;
  json["baseUpdatedAt"] = draft.base_updated_at;
  json["stagedAt"] = draft.staged_at;
  return json.dump();
}

const std::string* text_member(const Json& json, const char* name) {
  auto found = json.find(name);
  return found != json.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// A draft file's contents, or none when it is not one of ours.
std::optional<ChapterDraft> parse_draft(const std::string& bytes) {
  Json json = Json::parse(bytes, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto version = json.find("version");
  if (version == json.end() || *version != 1) return std::nullopt;
  const std::string* chapter = text_member(json, "chapterId");
  const std::string* novel = text_member(json, "novelId");
  const std::string* content = text_member(json, "content");
  const std::string* base = text_member(json, "baseUpdatedAt");
  const std::string* staged = text_member(json, "stagedAt");
  if (!chapter || !novel || !content || !base || !staged || chapter->empty() || novel->empty()) return std::nullopt;
  return ChapterDraft{*chapter, *novel, *content, *base, *staged};
}

std::optional<ChapterDraft> read_draft_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return parse_draft(bytes.str());
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Under a temporary name, flushed, then renamed into place: a draft file is whole or absent.
Result<void> write_draft_file(const fs::path& file, const std::string& bytes) {
  if (auto made = make_directories(file.parent_path()); !made) return made;
  return replace_file(file, "draft", bytes);
}

// Whether a chapter's draft read from a place replaces the one read before it: a newer text does,
// and of two copies of one keep (a passing place's and a lasting one's) the lasting copy does, so
// that the chapter comes back once and the folder named is the one that outlasts a restart.
bool supersedes(const ChapterDraft& draft, bool lasting, const KeptDraft& before) {
  // ISO times of one writer compare as texts.
  if (draft.staged_at != before.draft.staged_at) return draft.staged_at > before.draft.staged_at;
  return lasting && !before.lasting && draft.content == before.draft.content;
}

std::vector<DraftPlace> places_of_library() {
  auto database = effective_database_path();
  // Without a known library every candidate counts as sharing its file system.
  return draft_places(database ? database.value() : fs::path());
}

}  // namespace

std::vector<DraftPlace> order_draft_places(std::vector<DraftPlace> places) {
  auto rank = [](const DraftPlace& place) {
    if (place.apart_from_library) return place.lasting ? 0 : 1;
    return place.lasting ? 2 : 3;
  };
  std::stable_sort(places.begin(), places.end(),
                   [&](const DraftPlace& a, const DraftPlace& b) { return rank(a) < rank(b); });
  return places;
}

std::vector<DraftPlace> draft_places(const fs::path& database) {
  struct Candidate {
    fs::path (*folder)();
    bool session_only;
  };
  const Candidate candidates[] = {
      {application_data_dir, false},
      {application_state_dir, false},
      {application_cache_dir, false},
      {application_runtime_dir, true},
  };
  const std::optional<std::uintmax_t> library = database.empty() ? std::nullopt : device_of(database);
  std::vector<DraftPlace> places;
  for (const Candidate& candidate : candidates) {
    fs::path base;
    try {
      base = candidate.folder();
    } catch (const std::exception&) {
      continue;  // no home to name it by
    }
    if (base.empty()) continue;
    const std::optional<std::uintmax_t> device = device_of(base);
    DraftPlace place;
    place.folder = base / std::string(kDraftFolderName);
    place.lasting = !candidate.session_only && !on_memory_file_system(base);
    place.apart_from_library = library && device && *library != *device;
    places.push_back(std::move(place));
  }
  return order_draft_places(std::move(places));
}

std::string draft_file_name(std::string_view chapter_id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : chapter_id) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 0x0F];
    }
  }
  if (name.empty() || name.size() + kDraftExtension.size() > kMaxFileNameBytes) return {};
  return name + std::string(kDraftExtension);
}

Result<KeptDraft> keep_chapter_draft(const std::vector<DraftPlace>& places, const ChapterDraft& draft) {
  const std::string name = draft_file_name(draft.chapter_id);
  if (name.empty()) return fail("无法在本机保留章节草稿：章节编号无效。");
  const std::string bytes = draft_json(draft);
  std::string reasons;
  for (std::size_t index = 0; index < places.size(); ++index) {
    const DraftPlace& place = places[index];
    if (auto written = write_draft_file(place.folder / name, bytes); !written) {
      reasons += (reasons.empty() ? "" : "；") + path_text(place.folder) + "：" + written.error().message;
      continue;
    }
    // Older copies go first: on a nearly full disk their room may be what a lasting copy needs.
    for (std::size_t other = 0; other < places.size(); ++other)
      if (other != index) static_cast<void>(remove_file(places[other].folder / name));
    if (place.lasting) return Result<KeptDraft>(KeptDraft{draft, place.folder, true});
    // A restart empties this place: a second copy in a lasting one is the one the writer is shown.
    // The places before this one refused already.
    for (std::size_t later = index + 1; later < places.size(); ++later) {
      if (!places[later].lasting) continue;
      if (write_draft_file(places[later].folder / name, bytes))
        return Result<KeptDraft>(KeptDraft{draft, places[later].folder, true});
    }
    return Result<KeptDraft>(KeptDraft{draft, place.folder, false});
  }
  if (reasons.empty()) reasons = "没有可用的位置";
  return fail("无法在本机保留章节草稿：" + reasons);
}

std::vector<KeptDraft> read_chapter_drafts(const std::vector<DraftPlace>& places) {
  std::map<std::string, KeptDraft> newest;
  for (const DraftPlace& place : places) {
    // A listing that fails part way still gives the drafts it found.
    std::vector<std::string> names;
    static_cast<void>(list_directory(place.folder, [&names](std::string_view name) {
      if (ends_with(name, kDraftExtension)) names.emplace_back(name);
      return false;
    }));
    for (const std::string& name : names) {
      auto draft = read_draft_file(place.folder / name);
      if (!draft || draft_file_name(draft->chapter_id) != name) continue;
      auto found = newest.find(draft->chapter_id);
      if (found != newest.end() && !supersedes(*draft, place.lasting, found->second)) continue;
      const std::string id = draft->chapter_id;
      newest.insert_or_assign(id, KeptDraft{std::move(*draft), place.folder, place.lasting});
    }
  }
  std::vector<KeptDraft> drafts;
  for (auto& [id, kept] : newest) drafts.push_back(std::move(kept));
  return drafts;
}

Result<void> drop_chapter_draft(const std::vector<DraftPlace>& places, std::string_view chapter_id,
                                std::string_view content) {
  const std::string name = draft_file_name(chapter_id);
  if (name.empty()) return {};
  Result<void> first;
  for (const DraftPlace& place : places) {
    const fs::path file = place.folder / name;
    auto draft = read_draft_file(file);
    if (!draft || draft->chapter_id != chapter_id || draft->content != content) continue;
    if (auto removed = remove_file(file); !removed && first)
      first = fail("无法移除本机章节草稿：" + removed.error().message);
  }
  return first;
}

Result<KeptDraft> keep_chapter_draft(const ChapterDraft& draft) {
  return keep_chapter_draft(places_of_library(), draft);
}

Result<std::vector<KeptDraft>> read_chapter_drafts() {
  return Result<std::vector<KeptDraft>>(read_chapter_drafts(places_of_library()));
}

Result<void> drop_chapter_draft(std::string_view chapter_id, std::string_view content) {
  return drop_chapter_draft(places_of_library(), chapter_id, content);
}

}  // namespace tamsel::storage
