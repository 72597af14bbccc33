// Cleaning of writer-given names, chapter number prefixes and path sameness:
// pure functions, checked as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "storage/chapter_files.h"
#include "storage/name_sanitizer.h"
#include "storage/novel_folder.h"
#include "storage/path_sameness.h"
#include "utf8_text.h"

namespace tamsel::storage {
namespace {

// Repeats whole byte sequences, so a character of several bytes stays intact. A count of zero
// gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes

struct NameCase {
  std::string name;
  std::string expected;
};

// The steps have a fixed order: unwanted characters are dropped, the rest is cut to 80 characters,
// then white space, dots and white space again are trimmed once each. "x. ." loses its last dot,
// then the space, and keeps "x.".
TEST(SanitizeName, CleansIntoOneSafeComponent) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows.
  // Without the split, the letter b after \x85 would become part of the escape. The row with a NUL
  // gives its length, 6, since the string would otherwise end there.
  const NameCase cases[] = {
      {"我的小说", "我的小说"},
      {repeat("a", 90), repeat("a", 80)},
      {"a\xC2\x85"
       "b\xC2\x9F"
       "c",
       "abc"},  // U+0085, U+009F dropped
      {"a\xEF\xBC\x9A"
       "b",
       "a\xEF\xBC\x9A"
       "b"},  // full-width colon stays
      {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
      {std::string("x\0y\x1F\x7Fz", 6), "xyz"},               // NUL and other controls
      {repeat("/", 100) + repeat("b", 90), repeat("b", 80)},  // dropped ones do not count
      {repeat(" ", 10) + repeat("c", 100), repeat("c", 70)},  // the cut comes before the trims
      {"  ..名字..  ", "名字"},
      {"\xE3\x80\x80名\xE3\x80\x80", "名"},  // ideographic spaces
      {"x. .", "x."},                        // each trim runs once
      {". x", "x"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // invalid UTF-8 reads as U+FFFD
      // Bidirectional controls: "txt.exe" read right to left, an isolate,
      // and the neighbours U+2029, U+202F, U+2065 and U+206A, which stay.
      {"\xE2\x80\xAEtxt.exe", "txt.exe"},
      {"a\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD"
       "b",
       "ab"},
      {"a\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9"
       "b",
       "ab"},
      {"a\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"
       "b",
       "a\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"
       "b"},
  };
  // The default name must not turn up in these rows, as each leaves something usable.
  for (const auto& c : cases) EXPECT_EQ(sanitize_name(c.name, "默认"), c.expected) << c.name;
}

TEST(SanitizeName, FallsBackWhenNothingUsableIsLeft) {
  // The names fail in different ways: empty from the start, emptied by trimming, or made up of
  // dropped characters alone. Both defaults are tried, because the caller chooses which one
  // applies.
  for (const std::string name : {"", "   ", ". .", "...", "/:", "\t\n", "\xE3\x80\x80.\xE3\x80\x80"}) {
    EXPECT_EQ(sanitize_name(name, kDefaultNovelFolderName), "未命名小说") << name;
    EXPECT_EQ(sanitize_name(name, kDefaultChapterTitle), "未命名章节") << name;
  }
}

TEST(SanitizeName, CapsBytesAtACharacterBoundary) {
  const std::string name = repeat(kEmoji, 80);  // 320 bytes
  // At four bytes each, 63 characters take 252 bytes and a 64th would make 256, past the limit of
  // 255.
  EXPECT_EQ(sanitize_name(name, "默认"), repeat(kEmoji, 63));
  // With a limit of 10, two characters take 8 bytes and a third would need 12. The cut goes back
  // to a whole character and does not fill the limit.
  EXPECT_EQ(sanitize_name(name, "默认", 10), repeat(kEmoji, 2));
  // A folder name keeps room for an archive suffix of up to 21 bytes, a dash and twenty digits: 58
  // characters take 232 bytes, which makes 253 together.
  EXPECT_EQ(novel_folder_name(name), repeat(kEmoji, 58));
  EXPECT_LE(novel_folder_name(name).size() + std::string("-18446744073709551615").size(), 255u);
}

TEST(ChapterFileName, StaysWithin255Bytes) {
  const std::string title = repeat(kEmoji, 80);
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(chapter_file_name(0, title), "001-" + repeat(kEmoji, 62) + ".md");
  // The longer the number, the less room the title gets. Position 999 leaves 61 characters and 252
  // bytes in all, the highest position leaves 58 and 255.
  for (std::int64_t position : {std::int64_t{0}, std::int64_t{999}, max, min}) {
    const std::string name = chapter_file_name(position, title);
    EXPECT_LE(name.size(), 255u) << position;
    // The lower bound shows that the title is not cut further than needed: less than one four-byte
    // character may stay unused.
    EXPECT_GT(name.size(), 250u) << position;
    // Broken sequences would be replaced by U+FFFD, so an unchanged name proves that the cut fell
    // between characters.
    EXPECT_EQ(to_valid_utf8(name), name) << "cut inside a character at " << position;
  }
  EXPECT_EQ(chapter_file_name(4, "/:"), "005-未命名章节.md");
  EXPECT_EQ(chapter_file_name(0, " 序章 "), "001-序章.md");
}

// The number is the position plus one, filled with zeros to three characters, and a minus sign
// counts as one of them. Position -2 is number -1 and gives "-01-". Longer numbers are written in
// full.
TEST(ChapterNumberPrefix, FillsToThreeCharactersWithTheSign) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "001-"},
      {8, "009-"},
      {98, "099-"},
      {998, "999-"},
      {999, "1000-"},
      {-1, "000-"},
      {-2, "-01-"},
      {-10, "-09-"},
      {-100, "-99-"},
      {-101, "-100-"},
      {max, "9223372036854775808-"},  // position + 1 past the 64-bit range
      {min, "-9223372036854775807-"},
  };
  for (const auto& [position, prefix] : cases) EXPECT_EQ(chapter_number_prefix(position), prefix) << position;
}

// This reads back what chapter_number_prefix writes. A number needs at least three characters
// including its sign, and a dash or the ending must follow it, so "-1-x.md" and "001x.md" have
// none. A number too large for 64 bits is held at the highest value, which still counts as above
// any smaller limit.
TEST(NumberedFilePrefix, ReadsTheWholeChapterNumber) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"001-a.md", 1},
      {"1000-x.md", 1000},
      {"1600-x.md", 1600},
      {"1234-x.md", 1234},
      {"000-x.md", 0},
      {"-01-x.md", -1},
      {"+05-x.md", 5},
      {"001.md", 1},
      {"12.md", std::nullopt},
      {"notes.md", std::nullopt},
      {"001-a.txt", std::nullopt},
      {"0a1-x.md", std::nullopt},
      {"-1-x.md", std::nullopt},
      {".001-writing.tmp", std::nullopt},
      {"001x.md", std::nullopt},
      {"-9223372036854775807-x.md", -9223372036854775807LL},
      {"99999999999999999999999-x.md", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(numbered_file_prefix(name), number) << name;
}

// Paths are compared as text, split at either kind of slash, without empty and "." parts after the
// start. ".." is not resolved, since its meaning depends on links on the disk. The case of a drive
// letter is ignored, that of all other letters counts.
TEST(SamePath, ComparesComponentsWithoutTheFileSystem) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"/a/b", "/a/b", true},
      {"/a//b/", "/a/b", true},
      {"/a/./b", "/a/b", true},
      {"/a\\b", "/a/b", true},
      {"C:\\Users\\x\\tamsel.db", "c:/Users/x/tamsel.db", true},
      {"C:\\Users\\X", "C:\\Users\\x", false},
      {"/a/../b", "/b", false},
      {"/a", "a", false},
      {"./a", "a", false},
      {"C:a", "C:\\a", false},
      {"a/", "a", true},
      {"", "", true},
      {"/A/b", "/a/b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // Each pair is also compared the other way round, because the answer must not depend on which
    // path comes first.
    EXPECT_EQ(same_path(c.b, c.a), c.same) << c.b << " vs " << c.a;
  }
}

// White space here includes the ideographic space U+3000 and the no-break space U+00A0. Spaces
// between other characters stay.
TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 \t正文\xC2\xA0\n"), "正文");
  EXPECT_EQ(trim_white_space("  "), "");
  EXPECT_EQ(trim_white_space("a b"), "a b");
  // The two bytes are a correct start of a three-byte character, so together they give one
  // replacement. In the next line no byte can belong to a valid character, so each of the three
  // gives its own.
  EXPECT_EQ(to_valid_utf8("\xE4\xB8"), "\xEF\xBF\xBD");                              // a cut-off character
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
}

}  // namespace
}  // namespace tamsel::storage
