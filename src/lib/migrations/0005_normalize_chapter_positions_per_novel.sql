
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
