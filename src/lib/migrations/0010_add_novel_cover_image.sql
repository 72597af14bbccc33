
ALTER TABLE novels ADD COLUMN cover_image TEXT;
