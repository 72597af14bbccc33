
ALTER TABLE novels ADD COLUMN project_type TEXT NOT NULL DEFAULT 'novel';
