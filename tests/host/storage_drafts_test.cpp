// Chapter texts the library did not take, kept on the device: where, and how they are kept,
// read back and dropped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "storage/chapter_drafts.h"
#include "storage_test_files.h"
#include "test_support.h"

namespace tamsel::storage {
namespace {

namespace fs = std::filesystem;
using test_files::names_in;
using test_files::read_bytes;
using test_files::write_bytes;

// Sets a variable for the scope, then puts back what was there.
class ScopedVariable {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv below. The name is kept as a bare pointer, so it has to outlive the object; string
  // literals do.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  // An empty saved_ means the variable did not exist, which is different from existing with an
  // empty value, so it is removed again instead of being set to "".
  ~ScopedVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Leaves saved_ alone, so the destructor still puts the earlier value back.
  void unset() { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Fixes the novel and the base time so that the tests vary only the chapter, the text and the
// staged time. Where two texts of a chapter compete, the newer one is given the later staged time.
ChapterDraft draft_of(const std::string& chapter, const std::string& content, const std::string& staged) {
  return ChapterDraft{chapter, "novel-1", content, "2026-01-01T00:00:00.000Z", staged};
}

// Being apart from the library outweighs lasting: "runtime" (apart, not lasting) comes before
// "data" (lasting, not apart). Within each half the lasting places lead, and equals keep their
// given order, so "state" stays ahead of "other".
TEST(DraftPlaces, OrderPutsPlacesApartFromTheLibraryAndLastingOnesFirst) {
  struct Row {
    const char* name;
    bool lasting;
    bool apart;
  };
  const std::vector<Row> given = {{"data", true, false},
                                  {"state", true, true},
                                  {"cache", false, false},
                                  {"runtime", false, true},
                                  {"other", true, true}};
  std::vector<DraftPlace> places;
  for (const Row& row : given) places.push_back({row.name, row.lasting, row.apart});
  std::vector<std::string> order;
  for (const DraftPlace& place : order_draft_places(places)) order.push_back(place.folder.string());
  EXPECT_EQ(order, (std::vector<std::string>{"state", "other", "runtime", "data", "cache"}));
}

TEST(DraftPlaces, FileNamesCannotLeaveTheFolder) {
  struct Case {
    std::string id;
    std::string name;
  };
  // Bytes outside the plain set are written as % and two hex digits, one for each UTF-8 byte, so
  // "章" becomes three groups. Dots and slashes are encoded too, which leaves no path step in the
  // name. An empty result means the id gets no file: 250 characters plus ".json" make 255 bytes,
  // the usual limit for a file name on Linux, and 251 would go past it.
  const Case cases[] = {
      {"chapter-1712345678901-ab12", "chapter-1712345678901-ab12.json"},
      {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.json"},
      {"章", "%E7%AB%A0.json"},
      {"a b", "a%20b.json"},
      {"", ""},
      {std::string(251, 'x'), ""},
      {std::string(250, 'x'), std::string(250, 'x') + ".json"},
  };
  for (const Case& c : cases) EXPECT_EQ(draft_file_name(c.id), c.name) << c.id;
}

class DraftFilesTest : public ::testing::Test {
 protected:
  // The first place is lasting and the second is not; both count as apart from the library.
  // Neither folder exists yet when a test starts, so keeping a draft has to create the one it
  // uses.
  std::vector<DraftPlace> places() const {
    return {{home_.root() / "first", true, true}, {home_.root() / "second", false, true}};
  }
  testing_support::TempHome home_;
};

TEST_F(DraftFilesTest, AKeptDraftIsReadBackWithItsPlace) {
  auto kept = keep_chapter_draft(places(), draft_of("chapter-a", "<p>甲</p>", "2026-01-02T00:00:00.000Z"));
  ASSERT_TRUE(kept) << kept.error().message;
  EXPECT_EQ(kept.value().folder, home_.root() / "first");
  // The exact set also shows that no temporary file stays beside the draft.
  EXPECT_EQ(names_in(home_.root() / "first"), (std::set<std::string>{"chapter-a.json"}));

  const auto drafts = read_chapter_drafts(places());
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].draft.content, "<p>甲</p>");
  EXPECT_EQ(drafts[0].draft.novel_id, "novel-1");
  EXPECT_EQ(drafts[0].draft.base_updated_at, "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(drafts[0].folder, home_.root() / "first");
  EXPECT_TRUE(drafts[0].lasting);
}

TEST_F(DraftFilesTest, APlaceThatRefusesPassesTheDraftOnAndTheOlderCopyGoes) {
  ASSERT_TRUE(keep_chapter_draft(places(), draft_of("chapter-a", "old", "2026-01-02T00:00:00.000Z")));
  // The first place's folder becomes a file: nothing can be written there any more.
  fs::remove_all(home_.root() / "first");
  write_bytes(home_.root() / "first", "not a folder");
  // The lasting place is blocked, so the draft falls through to the second one. The answer must
  // admit that with lasting false, since a restart could lose this copy.
  auto kept = keep_chapter_draft(places(), draft_of("chapter-a", "new", "2026-01-03T00:00:00.000Z"));
  ASSERT_TRUE(kept) << kept.error().message;
  EXPECT_EQ(kept.value().folder, home_.root() / "second");
  EXPECT_FALSE(kept.value().lasting);
  const auto drafts = read_chapter_drafts(places());
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].draft.content, "new");
}

TEST_F(DraftFilesTest, NoPlaceTakingItFailsWithEachReason) {
  // A regular file where the folder should be makes each place refuse.
  for (const DraftPlace& place : places()) write_bytes(place.folder, "not a folder");
  auto kept = keep_chapter_draft(places(), draft_of("chapter-a", "text", "2026-01-02T00:00:00.000Z"));
  ASSERT_FALSE(kept);
  EXPECT_NE(kept.error().message.find("无法在本机保留章节草稿："), std::string::npos);
  // The message has to name both folders, so one failure does not hide the other.
  EXPECT_NE(kept.error().message.find((home_.root() / "first").string()), std::string::npos);
  EXPECT_NE(kept.error().message.find((home_.root() / "second").string()), std::string::npos);
}

TEST_F(DraftFilesTest, ReadingKeepsTheNewestOfAChapterAndSkipsWhatIsNotADraft) {
  // Passing a list with a single place forces the copy into that folder. With the full list the
  // lasting first place would take every draft and no second copy would exist.
  ASSERT_TRUE(keep_chapter_draft({places()[1]}, draft_of("chapter-a", "older", "2026-01-02T00:00:00.000Z")));
  ASSERT_TRUE(keep_chapter_draft({places()[0]}, draft_of("chapter-a", "newer", "2026-01-03T00:00:00.000Z")));
  ASSERT_TRUE(keep_chapter_draft({places()[0]}, draft_of("chapter-b", "b", "2026-01-02T00:00:00.000Z")));
  write_bytes(home_.root() / "first" / "broken.json", "{not json");
  // This one is valid JSON, but its version is 2 and it has no text, so it must be skipped just
  // like the broken file.
  write_bytes(home_.root() / "first" / "other.json", R"({"version":2,"chapterId":"other"})");
  // A file whose name is not its chapter's would be dropped under the wrong name.
  write_bytes(home_.root() / "first" / "renamed.json", read_bytes(home_.root() / "first" / "chapter-b.json"));
  write_bytes(home_.root() / "first" / "notes.txt", "kept by the writer");

  std::vector<std::string> read;
  for (const auto& kept : read_chapter_drafts(places()))
    read.push_back(kept.draft.chapter_id + "=" + kept.draft.content);
  // Five files end in .json in the first folder, yet only two chapters come back, and in this
  // order.
  EXPECT_EQ(read, (std::vector<std::string>{"chapter-a=newer", "chapter-b=b"}));
}

// Dropping compares the text, not just the chapter: a save of "saved earlier" finishing late must
// not delete "typed later", which the library does not have yet. Finding nothing to drop, or a
// different text, is still answered as success.
TEST_F(DraftFilesTest, DroppingRemovesOnlyTheTextThatReachedTheLibrary) {
  ASSERT_TRUE(keep_chapter_draft(places(), draft_of("chapter-a", "typed later", "2026-01-03T00:00:00.000Z")));
  EXPECT_TRUE(drop_chapter_draft(places(), "chapter-a", "saved earlier"));
  EXPECT_EQ(read_chapter_drafts(places()).size(), 1u);
  EXPECT_TRUE(drop_chapter_draft(places(), "chapter-a", "typed later"));
  EXPECT_TRUE(read_chapter_drafts(places()).empty());
  EXPECT_TRUE(drop_chapter_draft(places(), "never-kept", "x"));
}

// A restart empties a passing place (a memory file system, the session's runtime folder): a draft it
// takes is copied into a lasting place as well, and that copy is the one answered.
TEST_F(DraftFilesTest, ADraftInAPlaceARestartEmptiesIsAlsoKeptInALastingOne) {
  // Places by name: "passing…" ones a restart empties, "lasting…" ones it does not.
  struct Row {
    const char* name;
    std::vector<std::string> places;
    std::vector<std::string> refusing;
    std::string answered;
    std::set<std::string> holding;
  };
  // Each row gives the places in order, those that refuse, the place answered and the places that
  // hold a file afterwards. In the third row "passing" takes the draft, so "passing-2" is not
  // used; the draft still needs a lasting copy, "lasting" refuses, and "lasting-2" takes it and is
  // answered.
  const std::vector<Row> rows = {
      {"a lasting copy after the passing one", {"passing", "lasting"}, {}, "lasting", {"passing", "lasting"}},
      {"the lasting place refuses", {"passing", "lasting"}, {"lasting"}, "passing", {"passing"}},
      {"the first lasting place that takes it",
       {"passing", "passing-2", "lasting", "lasting-2"},
       {"lasting"},
       "lasting-2",
       {"passing", "lasting-2"}},
      {"a lasting place that took it holds the only copy", {"lasting", "passing"}, {}, "lasting", {"lasting"}},
      {"a lasting place before it refused", {"lasting", "passing"}, {"lasting"}, "passing", {"passing"}},
      {"no lasting place at all", {"passing", "passing-2"}, {"passing"}, "passing-2", {"passing-2"}},
  };
  int row_number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A folder of its own for each row keeps files of earlier rows out of the holding set.
    const fs::path root = home_.root() / ("row-" + std::to_string(++row_number));
    fs::create_directories(root);
    std::vector<DraftPlace> places;
    for (const std::string& name : row.places) places.push_back({root / name, name.starts_with("lasting"), true});
    // A file in the folder's place refuses every user, where permission bits would not stop root.
    for (const std::string& name : row.refusing) write_bytes(root / name, "not a folder");

    auto kept = keep_chapter_draft(places, draft_of("chapter-a", "<p>甲</p>", "2026-01-02T00:00:00.000Z"));
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(kept.value().folder, root / row.answered);
    EXPECT_EQ(kept.value().lasting, row.answered.starts_with("lasting"));
    std::set<std::string> holding;
    // Below a blocked place the path runs through a regular file; is_regular_file answers false
    // for that instead of throwing.
    for (const std::string& name : row.places)
      if (fs::is_regular_file(root / name / "chapter-a.json")) holding.insert(name);
    EXPECT_EQ(holding, row.holding);
  }
}

TEST_F(DraftFilesTest, BothCopiesOfADraftComeBackOnceAndGoTogether) {
  // The passing place is listed first on purpose: it is tried first, and the lasting one receives
  // the second copy.
  const std::vector<DraftPlace> places = {{home_.root() / "passing", false, true},
                                          {home_.root() / "lasting", true, false}};
  ASSERT_TRUE(keep_chapter_draft(places, draft_of("chapter-a", "<p>甲</p>", "2026-01-02T00:00:00.000Z")));
  auto read = [&] {
    std::vector<std::string> out;
    // Builds "text folder", with " lasting" added from the flag. In "<p>甲</p> lasting lasting" the
    // first word is the folder's name and the second is the flag.
    for (const KeptDraft& kept : read_chapter_drafts(places))
      out.push_back(kept.draft.content + " " + kept.folder.filename().string() + (kept.lasting ? " lasting" : ""));
    return out;
  };
  // Two files hold the same draft, but it is read once, and the lasting copy is preferred although
  // its place comes second.
  EXPECT_EQ(read(), (std::vector<std::string>{"<p>甲</p> lasting lasting"}));

  // A newer text that only the passing place took comes back instead of the older lasting one.
  write_bytes(home_.root() / "lasting-blocked", "");
  const std::vector<DraftPlace> lasting_refuses = {places[0], {home_.root() / "lasting-blocked", true, false}};
  // Succeeds because the passing place takes it. The real lasting folder is not in this list, so
  // it still holds the older "甲" and the next read has to choose between two different texts.
  auto newer = keep_chapter_draft(lasting_refuses, draft_of("chapter-a", "<p>乙</p>", "2026-01-03T00:00:00.000Z"));
  ASSERT_TRUE(newer) << newer.error().message;
  EXPECT_EQ(read(), (std::vector<std::string>{"<p>乙</p> passing"}));

  ASSERT_TRUE(keep_chapter_draft(places, draft_of("chapter-a", "<p>丙</p>", "2026-01-04T00:00:00.000Z")));
  // A restart empties the passing place; the lasting copy still brings the text back.
  fs::remove_all(home_.root() / "passing");
  EXPECT_EQ(read(), (std::vector<std::string>{"<p>丙</p> lasting lasting"}));

  // The passing folder was just removed, so this also creates it again, and both copies exist
  // before the drop.
  ASSERT_TRUE(keep_chapter_draft(places, draft_of("chapter-a", "<p>丁</p>", "2026-01-05T00:00:00.000Z")));
  EXPECT_TRUE(drop_chapter_draft(places, "chapter-a", "<p>丁</p>"));
  EXPECT_TRUE(read().empty());
  // Both folders are checked directly: a copy left in either one would bring the dropped text back
  // at a later read.
  EXPECT_TRUE(names_in(home_.root() / "passing").empty());
  EXPECT_TRUE(names_in(home_.root() / "lasting").empty());
}

// The runtime folder is the session's own: it does not outlast a restart. A library on another
// file system than the folders of this home makes them the places apart from it.
TEST_F(DraftFilesTest, PlacesOfAHomeAndTheirFileSystems) {
  struct stat shm {};
  struct stat root {};
  // The test needs two file systems, told apart by st_dev. If /dev/shm is absent or on the same
  // device as the temporary home, no place could count as apart.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(home_.root().c_str(), &root) != 0 || shm.st_dev == root.st_dev)
    GTEST_SKIP() << "no memory file system apart from the temporary folder";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/dev/shm/tamsel-drafts-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path memory(pattern);
  ScopedVariable state_home("XDG_STATE_HOME", (home_.root() / "state").string());
  ScopedVariable cache_home("XDG_CACHE_HOME", (home_.root() / "cache").string());
  ScopedVariable runtime_dir("XDG_RUNTIME_DIR", memory.string());

  // Turns each place into its path plus its flags, so one comparison checks folder, order, lasting
  // and apart together.
  auto folders = [](const std::vector<DraftPlace>& list) {
    std::vector<std::string> out;
    for (const DraftPlace& place : list)
      out.push_back(place.folder.string() + (place.lasting ? " lasting" : "") +
                    (place.apart_from_library ? " apart" : ""));
    return out;
  };
  const std::string app = "com.tamsel.writer.cn";
  const std::string drafts = std::string(kDraftFolderName);
  const fs::path root_path = home_.root();
  const std::string data = (root_path / app / drafts).string();
  const std::string state = (root_path / "state" / app / drafts).string();
  const std::string cache = (root_path / "cache" / app / drafts).string();
  const std::string runtime = (memory / app / drafts).string();

  // With the library in the home, only the runtime folder is on another device, so it comes first
  // although it does not last. The other three share the library's device and keep the order data,
  // state, cache.
  EXPECT_EQ(folders(draft_places(root_path / app / "tamsel.db")),
            (std::vector<std::string>{runtime + " apart", data + " lasting", state + " lasting", cache + " lasting"}));
  // With the library in /dev/shm the sides swap: the three home folders become apart, and the
  // runtime folder, now on the library's device, goes last.
  EXPECT_EQ(
      folders(draft_places(memory / "moved" / "tamsel.db")),
      (std::vector<std::string>{data + " lasting apart", state + " lasting apart", cache + " lasting apart", runtime}));
  // Without XDG_RUNTIME_DIR there is no runtime place at all, rather than a substitute folder.
  runtime_dir.unset();
  EXPECT_EQ(folders(draft_places(root_path / app / "tamsel.db")),
            (std::vector<std::string>{data + " lasting", state + " lasting", cache + " lasting"}));
  // This folder lies outside home_, so the test removes it itself.
  fs::remove_all(memory);
}

}  // namespace
}  // namespace tamsel::storage
