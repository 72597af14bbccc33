// The schema of tamsel.db. These scripts are checksummed when applied: never
// edit a released one (not even its whitespace); add a new version instead.
#include "schema_migration.h"

namespace tamsel {

namespace {

const char* const kCreateTamselTables = R"sql(
CREATE TABLE IF NOT EXISTS chapters (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  summary TEXT NOT NULL DEFAULT '',
  position INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS characters (
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  name TEXT NOT NULL,
  traits TEXT NOT NULL DEFAULT '[]',
  relationships TEXT NOT NULL DEFAULT '[]'
);
CREATE TABLE IF NOT EXISTS writing_records (
  id TEXT PRIMARY KEY NOT NULL,
  date TEXT NOT NULL,
  words INTEGER NOT NULL DEFAULT 0,
  minutes INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL DEFAULT ''
);
)sql";

const char* const kAddChapterReviews = R"sql(
ALTER TABLE chapters ADD COLUMN review TEXT NOT NULL DEFAULT '';
ALTER TABLE chapters ADD COLUMN reviewed_at TEXT;
)sql";

const char* const kAddChapterStoryMemory = R"sql(
ALTER TABLE chapters ADD COLUMN outline TEXT NOT NULL DEFAULT '[]';
ALTER TABLE chapters ADD COLUMN event_cards TEXT NOT NULL DEFAULT '[]';
ALTER TABLE chapters ADD COLUMN analysis_signature TEXT NOT NULL DEFAULT '';
ALTER TABLE chapters ADD COLUMN analysis_updated_at TEXT;
)sql";

const char* const kAddMultiNovelProjects = R"sql(
CREATE TABLE IF NOT EXISTS novels (
  id TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  folder_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
INSERT OR IGNORE INTO novels (id, name, folder_name, created_at, updated_at)
VALUES ('novel-default', '我的小说', '我的小说', datetime('now'), datetime('now'));
ALTER TABLE chapters ADD COLUMN novel_id TEXT NOT NULL DEFAULT 'novel-default';
CREATE INDEX IF NOT EXISTS idx_chapters_novel_position ON chapters (novel_id, position);
INSERT OR IGNORE INTO settings (key, value) VALUES ('currentNovelId', 'novel-default');
INSERT OR IGNORE INTO settings (key, value) VALUES ('aiModelMode', 'balanced');
INSERT OR IGNORE INTO settings (key, value)
SELECT 'currentChapterId:novel-default', value FROM settings WHERE key = 'currentChapterId';
)sql";

const char* const kNormalizeChapterPositionsPerNovel = R"sql(
WITH ordered AS (
  SELECT rowid AS row_id,
         ROW_NUMBER() OVER (
           PARTITION BY novel_id
           ORDER BY position ASC, created_at ASC, rowid ASC
         ) - 1 AS new_position
  FROM chapters
)
UPDATE chapters
SET position = (SELECT new_position FROM ordered WHERE ordered.row_id = chapters.rowid);
)sql";

const char* const kAddLongFormNovelStructure = R"sql(
CREATE TABLE IF NOT EXISTS volumes (
  id TEXT PRIMARY KEY NOT NULL,
  novel_id TEXT NOT NULL,
  title TEXT NOT NULL,
  position INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_volumes_novel_position ON volumes (novel_id, position);
ALTER TABLE chapters ADD COLUMN volume_id TEXT;
)sql";

const char* const kAddNovelCreativeWorkspace = R"sql(
CREATE TABLE IF NOT EXISTS novel_creative_data (
  novel_id TEXT PRIMARY KEY NOT NULL,
  outline TEXT NOT NULL DEFAULT '[]',
  characters TEXT NOT NULL DEFAULT '[]',
  plot_cards TEXT NOT NULL DEFAULT '[]',
  updated_at TEXT NOT NULL
);
)sql";

const char* const kAddNovelProjectType = R"sql(
ALTER TABLE novels ADD COLUMN project_type TEXT NOT NULL DEFAULT 'novel';
)sql";

const char* const kSeparateTextOutlineAndMindMap = R"sql(
ALTER TABLE novel_creative_data ADD COLUMN outline_text TEXT NOT NULL DEFAULT '';
ALTER TABLE novel_creative_data ADD COLUMN mind_map_nodes TEXT NOT NULL DEFAULT '[]';
)sql";

const char* const kAddNovelCoverImage = R"sql(
ALTER TABLE novels ADD COLUMN cover_image TEXT;
)sql";

const char* const kAddInspirationCards = R"sql(
CREATE TABLE IF NOT EXISTS inspiration_cards (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_inspiration_cards_updated_at ON inspiration_cards (updated_at DESC);
)sql";

const char* const kAddAiOutputHistory = R"sql(
ALTER TABLE chapters ADD COLUMN ai_history TEXT NOT NULL DEFAULT '[]';
)sql";

}  // namespace

std::vector<SchemaMigration> schema_migrations() {
  return {
      {1, "create_tamsel_tables", kCreateTamselTables},
      {2, "add_chapter_reviews", kAddChapterReviews},
      {3, "add_chapter_story_memory", kAddChapterStoryMemory},
      {4, "add_multi_novel_projects", kAddMultiNovelProjects},
      {5, "normalize_chapter_positions_per_novel", kNormalizeChapterPositionsPerNovel},
      {6, "add_long_form_novel_structure", kAddLongFormNovelStructure},
      {7, "add_novel_creative_workspace", kAddNovelCreativeWorkspace},
      {8, "add_novel_project_type", kAddNovelProjectType},
      {9, "separate_text_outline_and_mind_map", kSeparateTextOutlineAndMindMap},
      {10, "add_novel_cover_image", kAddNovelCoverImage},
      {11, "add_inspiration_cards", kAddInspirationCards},
      {12, "add_ai_output_history", kAddAiOutputHistory},
  };
}

}  // namespace tamsel
