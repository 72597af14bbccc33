
CREATE TABLE IF NOT EXISTS inspiration_cards (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_inspiration_cards_updated_at ON inspiration_cards (updated_at DESC);
