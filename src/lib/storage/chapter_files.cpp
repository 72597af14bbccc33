#include "chapter_files.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "file_ops.h"
#include "name_sanitizer.h"
#include "novel_folder.h"
#include "stale_temp_files.h"
#include "utf8_text.h"

namespace tamsel::storage {

namespace {

constexpr std::string_view kChapterExtension = ".md";

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string zero_filled(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

bool is_regular_file_following_links(const fs::path& path) {
  const auto kind = entry_kind(path, true);
  return kind && *kind == EntryKind::kRegularFile;
}

// The names in a chapter folder that `wanted` picks. Every rule only reads
// ASCII (number, sign, hyphen, ".md"), which making a name valid UTF-8 never
// adds nor removes, so raw names are matched as they are: converting every
// name of a long novel would cost more than the listing.
Result<std::vector<std::string>> chapter_names_where(const fs::path& chapter_folder,
                                                     const std::function<bool(std::string_view)>& wanted) {
  auto names = list_directory(chapter_folder, wanted);
  if (!names) {
    const char* prefix = names.error().code == kOpenFolderFailed ? "无法读取章节文件夹：" : "无法读取章节文件：";
    return fail(prefix + names.error().message);
  }
  return names;
}

// The regular files of a chapter folder that `wanted` picks by name.
Result<std::vector<fs::path>> chapter_files_where(const fs::path& chapter_folder,
                                                  const std::function<bool(std::string_view)>& wanted) {
  using Files = Result<std::vector<fs::path>>;
  auto names = chapter_names_where(chapter_folder, wanted);
  if (!names) return fail(names.error());
  std::vector<fs::path> files;
  for (const std::string& name : names.value()) {
    fs::path path = chapter_folder / name;
    if (is_regular_file_following_links(path)) files.push_back(std::move(path));
  }
  return Files(std::move(files));
}

// The stem of a chapter file's temporary name: the chapter number prefix and "writing", as
// sync_one_chapter_file makes it, and nothing else.
bool is_chapter_temp_stem(std::string_view stem) {
  constexpr std::string_view kWriting = "writing";
  if (!ends_with(stem, kWriting)) return false;
  const std::string_view prefix = stem.substr(0, stem.size() - kWriting.size());
  const auto number = numbered_file_prefix(std::string(prefix) + std::string(kChapterExtension));
  return number && chapter_number_prefix(*number - 1) == prefix;
}

bool may_be_temp_name(std::string_view name) { return name.starts_with('.') && ends_with(name, ".tmp"); }

auto has_number_prefix(const std::string& prefix) {
  return [prefix](std::string_view name) {
    return name.substr(0, prefix.size()) == prefix && ends_with(name, kChapterExtension);
  };
}

// Removes each file; one that is already gone needs no removing.
Result<void> remove_files(const std::vector<fs::path>& files, const char* message_prefix) {
  for (const fs::path& file : files) {
    const auto removed = remove_file(file);
    if (!removed && removed.error().os_error != ENOENT) return fail(message_prefix + removed.error().message);
  }
  return {};
}

// The chapter folder of a novel, when it is there to be looked at.
Result<std::optional<fs::path>> existing_chapter_folder(std::string_view folder_name) {
  using Folder = Result<std::optional<fs::path>>;
  auto root = novels_root_dir();
  if (!root) return fail(root.error());
  const fs::path chapter_folder = root.value() / novel_folder_name(folder_name) / std::string(kChapterFolderName);
  const auto kind = entry_kind(chapter_folder, true);
  if (!kind || *kind == EntryKind::kMissing) return Folder(std::nullopt);
  return Folder(chapter_folder);
}

}  // namespace

std::string chapter_number_prefix(std::int64_t position) {
  if (position >= 0) return zero_filled(static_cast<std::uint64_t>(position) + 1, 3) + "-";
  // position + 1 <= 0 here, and its magnitude fits: no overflow either way.
  const std::int64_t number = position + 1;
  if (number == 0) return "000-";
  return "-" + zero_filled(static_cast<std::uint64_t>(-number), 2) + "-";
}

std::string chapter_file_name(std::int64_t position, std::string_view title) {
  const std::string prefix = chapter_number_prefix(position);
  const std::size_t budget = kMaxFileNameBytes - prefix.size() - kChapterExtension.size();
  return prefix + sanitize_name(title, kDefaultChapterTitle, budget) + std::string(kChapterExtension);
}

std::string chapter_file_text(std::string_view title, std::string_view content) {
  std::string text = "# ";
  text += trim_white_space(title);
  text += "\n\n";
  text += trim_white_space(content);
  text += "\n";
  return text;
}

std::optional<std::int64_t> numbered_file_prefix(std::string_view file_name) {
  if (!ends_with(file_name, kChapterExtension)) return std::nullopt;
  const std::string_view stem = file_name.substr(0, file_name.size() - kChapterExtension.size());
  std::size_t end = 0;
  const bool negative = !stem.empty() && stem[0] == '-';
  if (!stem.empty() && (stem[0] == '-' || stem[0] == '+')) end = 1;
  const std::size_t digits_start = end;
  while (end < stem.size() && is_digit(stem[end])) ++end;
  // Our own names always have at least three characters before the hyphen
  // (or before ".md" for a name without title).
  if (end == digits_start || end < 3) return std::nullopt;
  if (end < stem.size() && stem[end] != '-') return std::nullopt;

  // Saturates instead of overflowing: a number past the 64-bit range is
  // simply larger than any chapter count.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t magnitude = 0;
  for (std::size_t i = digits_start; i < end; ++i) {
    const int digit = stem[i] - '0';
    magnitude = magnitude > (kMax - digit) / 10 ? kMax : magnitude * 10 + digit;
  }
  return negative ? -magnitude : magnitude;
}

namespace {

// The chapter folder's Markdown names (or those of one chapter number), read
// once and then changed along with the files a sync writes and removes. Names
// are kept sorted, so the files of one chapter number are one run of them.
class ChapterFolderNames {
 public:
  static Result<ChapterFolderNames> read(const fs::path& chapter_folder) {
    return read_where(chapter_folder, [](std::string_view name) { return ends_with(name, kChapterExtension); });
  }

  // Only the names of one chapter's number: one chapter's sync in a folder of
  // thousands keeps a handful of names instead of every one of them.
  static Result<ChapterFolderNames> read_number(const fs::path& chapter_folder, const std::string& prefix) {
    return read_where(chapter_folder, has_number_prefix(prefix));
  }

  // The regular files whose names start with `prefix`, as a fresh listing would find them.
  std::vector<fs::path> files_with_prefix(const std::string& prefix) const {
    std::vector<fs::path> files;
    for (auto it = names_.lower_bound(prefix); it != names_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
      fs::path path = folder_ / *it;
      if (is_regular_file_following_links(path)) files.push_back(std::move(path));
    }
    return files;
  }

  void added(const fs::path& file) { names_.insert(file.filename().string()); }
  void removed(const fs::path& file) { names_.erase(file.filename().string()); }

 private:
  // The same listing finds what killed writes left behind, removed before this one writes.
  static Result<ChapterFolderNames> read_where(const fs::path& chapter_folder,
                                               const std::function<bool(std::string_view)>& wanted) {
    using Names = Result<ChapterFolderNames>;
    std::vector<std::string> temps;
    auto listed = chapter_names_where(chapter_folder, [&](std::string_view name) {
      if (may_be_temp_name(name)) temps.emplace_back(name);
      return wanted(name);
    });
    if (!listed) return fail(listed.error());
    remove_stale_temp_files(chapter_folder, temps, is_chapter_temp_stem);
    ChapterFolderNames names(chapter_folder);
    names.names_.insert(listed.value().begin(), listed.value().end());
    return Names(std::move(names));
  }

  explicit ChapterFolderNames(fs::path folder) : folder_(std::move(folder)) {}
  fs::path folder_;
  std::set<std::string, std::less<>> names_;
};

// One chapter's file: the new file goes into place before the files of an
// earlier title go, so the chapter always has a file on disk.
Result<fs::path> sync_one_chapter_file(const fs::path& chapter_folder, ChapterFolderNames& names,
                                       std::string_view title, std::string_view content, std::int64_t position) {
  using Path = Result<fs::path>;
  const std::string prefix = chapter_number_prefix(position);
  const fs::path target = chapter_folder / chapter_file_name(position, title);
  std::vector<fs::path> same_number = names.files_with_prefix(prefix);
  // The file of the current title is replaced by the rename below.
  std::erase(same_number, target);

  const auto replaced = replace_file(target, prefix + "writing", chapter_file_text(title, content));
  if (!replaced) {
    const char* message = replaced.error().code == kWriteTempFailed ? "无法写入章节文件：" : "无法保存章节文件：";
    return fail(message + replaced.error().message);
  }
  names.added(target);
  for (const fs::path& file : same_number) {
    const auto removed = remove_file(file);
    if (!removed && removed.error().os_error != ENOENT) return fail("无法更新旧章节文件：" + removed.error().message);
    names.removed(file);
  }
  return Path(target);
}

// The chapter folder of a novel, its folder and information file made sure of.
Result<fs::path> ensured_chapter_folder(std::string_view folder_name, std::string_view novel_name) {
  using Path = Result<fs::path>;
  auto root = novels_root_dir();
  if (!root) return fail(root.error());
  auto novel_folder = ensure_novel_files(root.value(), folder_name, novel_name);
  if (!novel_folder) return fail(novel_folder.error());
  return Path(novel_folder.value() / std::string(kChapterFolderName));
}

}  // namespace

Result<std::string> sync_chapter_file(std::string_view folder_name, std::string_view novel_name, std::string_view title,
                                      std::string_view content, std::int64_t position) {
  using Text = Result<std::string>;
  auto chapter_folder = ensured_chapter_folder(folder_name, novel_name);
  if (!chapter_folder) return fail(chapter_folder.error());
  auto names = ChapterFolderNames::read_number(chapter_folder.value(), chapter_number_prefix(position));
  if (!names) return fail(names.error());
  auto file = sync_one_chapter_file(chapter_folder.value(), names.value(), title, content, position);
  if (!file) return fail(file.error());
  return Text(path_text(file.value()));
}

Result<std::vector<ChapterFileFailure>> sync_chapter_files(std::string_view folder_name, std::string_view novel_name,
                                                           const std::vector<ChapterFileInput>& chapters) {
  using Failures = Result<std::vector<ChapterFileFailure>>;
  auto chapter_folder = ensured_chapter_folder(folder_name, novel_name);
  if (!chapter_folder) return fail(chapter_folder.error());
  auto names = ChapterFolderNames::read(chapter_folder.value());
  if (!names) return fail(names.error());
  std::vector<ChapterFileFailure> failures;
  for (std::size_t index = 0; index < chapters.size(); ++index) {
    const ChapterFileInput& chapter = chapters[index];
    auto file =
        sync_one_chapter_file(chapter_folder.value(), names.value(), chapter.title, chapter.content, chapter.position);
    if (!file) failures.push_back({index, file.error().message});
  }
  return Failures(std::move(failures));
}

Result<void> delete_chapter_file(std::string_view folder_name, std::int64_t position) {
  auto chapter_folder = existing_chapter_folder(folder_name);
  if (!chapter_folder) return fail(chapter_folder.error());
  if (!chapter_folder.value()) return {};

  auto files = chapter_files_where(*chapter_folder.value(), has_number_prefix(chapter_number_prefix(position)));
  if (!files) return fail(files.error());
  return remove_files(files.value(), "无法删除章节文件：");
}

Result<void> prune_chapter_files(std::string_view folder_name, std::int64_t chapter_count) {
  auto chapter_folder = existing_chapter_folder(folder_name);
  if (!chapter_folder) return fail(chapter_folder.error());
  if (!chapter_folder.value()) return {};

  const std::int64_t keep_up_to = chapter_count < 0 ? 0 : chapter_count;
  auto files = chapter_files_where(*chapter_folder.value(), [keep_up_to](std::string_view name) {
    const auto number = numbered_file_prefix(name);
    return number && *number > keep_up_to;
  });
  if (!files) return fail(files.error());
  return remove_files(files.value(), "无法清理旧章节文件：");
}

}  // namespace tamsel::storage
