// Names out of a model reply: a JSON list, or the pieces of prose split at lines and commas, each
// cleaned of list marks, labels, brackets and quotes. Never fails; an unusable reply gives no names.
const LIST_MARK = /^\s*(?:[-*•]|\d+[.)、:]?)\s*/u;
const LABEL = /^(?:名称|名字|书名|标题|name|title)\s*[:：]\s*/iu;
const EDGE_CHARACTERS = '\\s\\[\\]{}()“”‘’"\'`《》';
const LEADING = new RegExp(`^[${EDGE_CHARACTERS}]+`, 'u');
const TRAILING = new RegExp(`[${EDGE_CHARACTERS},，;；]+$`, 'u');
const NOT_NAMES = new Set(['json', 'name', 'names', 'title', 'titles']);

function candidateText(value: unknown): string {
  if (value === null || value === false || value === 0 || value === '' || value === undefined) return '';
  if (typeof value === 'object' && !Array.isArray(value)) {
    // An object element names itself by its name or title, never as "[object Object]".
    const fields = value as Record<string, unknown>;
    const named = typeof fields.name === 'string' ? fields.name : typeof fields.title === 'string' ? fields.title : '';
    return named;
  }
  return typeof value === 'string' ? value : typeof value === 'number' || typeof value === 'boolean' ? String(value) : '';
}

function clean(candidate: string): string {
  return candidate.replace(LIST_MARK, '').replace(LABEL, '').replace(LEADING, '').replace(TRAILING, '').trim();
}

export function parseNameList(reply: unknown, max = 6): string[] {
  const text = (typeof reply === 'string' ? reply : '')
    .trim()
    .replace(/^```(?:json)?\s*/i, '')
    .replace(/\s*```$/, '');
  if (text.trim() === '') return [];
  let candidates: string[];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = undefined;
  }
  if (Array.isArray(parsed)) candidates = parsed.map(candidateText);
  else candidates = text.split(/\r\n|\r|\n|，|,|；|;/u);
  const names: string[] = [];
  for (const candidate of candidates) {
    const name = clean(candidate);
    if (name.length < 1 || name.length > 80 || NOT_NAMES.has(name.toLowerCase()) || names.includes(name)) continue;
    names.push(name);
    if (names.length >= max) break;
  }
  return names;
}
