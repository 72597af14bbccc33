
ALTER TABLE novel_creative_data ADD COLUMN outline_text TEXT NOT NULL DEFAULT '';
ALTER TABLE novel_creative_data ADD COLUMN mind_map_nodes TEXT NOT NULL DEFAULT '[]';
