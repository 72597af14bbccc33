
ALTER TABLE chapters ADD COLUMN outline TEXT NOT NULL DEFAULT '[]';
ALTER TABLE chapters ADD COLUMN event_cards TEXT NOT NULL DEFAULT '[]';
ALTER TABLE chapters ADD COLUMN analysis_signature TEXT NOT NULL DEFAULT '';
ALTER TABLE chapters ADD COLUMN analysis_updated_at TEXT;
