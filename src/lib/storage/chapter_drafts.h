#pragma once
// Chapter texts that could not be written into the library (a full disk, a
// library file that went away), kept on this device as files until a write
// succeeds, so that a kill or a crash loses none of them and the next start
// can put them back. Each text is one file in the first place that takes it:
// a place on another file system than the library's comes first (the full
// disk would refuse the draft as well), and among those one that outlasts a
// restart of the computer. When the place that took it does not outlast one,
// a second copy goes to the first lasting place that takes it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tamsel::storage {

namespace fs = std::filesystem;

// The folder a place keeps its drafts in, below each candidate folder.
inline constexpr std::string_view kDraftFolderName = "本机草稿";

struct DraftPlace {
  fs::path folder;
  // Outlasts a restart of the computer (the runtime folder and memory file
  // systems do not).
  bool lasting = true;
  // The file system it is on differs from the library's.
  bool apart_from_library = false;
};

// Where drafts may be kept, in the order a keep tries them: apart from the
// library and lasting, apart and not lasting, then the library's own file
// system. Candidates: the application's data, state and cache folders and the
// session's runtime folder ($XDG_RUNTIME_DIR), each with kDraftFolderName.
std::vector<DraftPlace> draft_places(const fs::path& database);

// The ordering rule of draft_places on its own: stable within each group.
std::vector<DraftPlace> order_draft_places(std::vector<DraftPlace> places);

struct ChapterDraft {
  std::string chapter_id;
  std::string novel_id;
  std::string content;
  std::string base_updated_at;
  std::string staged_at;
};

struct KeptDraft {
  ChapterDraft draft;
  fs::path folder;
  bool lasting = true;
};

// A draft's file name: the chapter id with every byte outside A-Z, a-z, 0-9,
// '-' and '_' written as %XX, then ".json"; none for an empty id or one too
// long for a file name.
std::string draft_file_name(std::string_view chapter_id);

// Writes the draft into the first place that takes it (under a temporary
// name, flushed, then renamed into place) and removes the chapter's older
// copies from the other places. When that place is not lasting, it also
// writes a copy into the first lasting place after it that takes one, and
// answers that copy. Fails with every place's reason when none took it.
Result<KeptDraft> keep_chapter_draft(const std::vector<DraftPlace>& places, const ChapterDraft& draft);

// Every readable draft in the places, the newest `staged_at` of each chapter
// (of two copies of one text, the lasting one); files that are not drafts are
// left alone.
std::vector<KeptDraft> read_chapter_drafts(const std::vector<DraftPlace>& places);

// Removes the chapter's drafts that hold exactly `content`; a newer text kept
// meanwhile stays. Answers the first removal that failed.
Result<void> drop_chapter_draft(const std::vector<DraftPlace>& places, std::string_view chapter_id,
                                std::string_view content);

// The commands, for the library at its effective path.
Result<KeptDraft> keep_chapter_draft(const ChapterDraft& draft);
Result<std::vector<KeptDraft>> read_chapter_drafts();
Result<void> drop_chapter_draft(std::string_view chapter_id, std::string_view content);

}  // namespace tamsel::storage
