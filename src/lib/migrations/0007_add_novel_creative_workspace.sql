
CREATE TABLE IF NOT EXISTS novel_creative_data (
  novel_id TEXT PRIMARY KEY NOT NULL,
  outline TEXT NOT NULL DEFAULT '[]',
  characters TEXT NOT NULL DEFAULT '[]',
  plot_cards TEXT NOT NULL DEFAULT '[]',
  updated_at TEXT NOT NULL
);
