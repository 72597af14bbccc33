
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
