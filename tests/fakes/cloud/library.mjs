// One account's library as the cloud service keeps it. Records are stored exactly as the client
// sent them (their `updatedAt` above all); only a structure save changes chapters' `volumeId` and
// `position`, and a novel's deletion takes everything of that novel with it.
import { ApiError } from './router.mjs';

/** Record kinds, each with the collection that holds it and the member that keys it. */
export const RECORD_KINDS = {
  novel: { collection: 'novels', key: 'id' },
  chapter: { collection: 'chapters', key: 'id' },
  volume: { collection: 'volumes', key: 'id' },
  inspirationCard: { collection: 'inspirationCards', key: 'id' },
  writingRecord: { collection: 'writingRecords', key: 'id' },
  creativeData: { collection: 'creativeData', key: 'novelId' },
  historyEntry: { collection: 'history', key: 'id' },
};

// Each PUT /sync/settings carries exactly one of these groups of members.
const SETTING_GROUPS = [
  { members: ['bookshelfPreferences'], valid: (b) => isObject(b.bookshelfPreferences) },
  { members: ['currentNovelId'], valid: (b) => typeof b.currentNovelId === 'string' || b.currentNovelId === null },
  { members: ['currentChapterId', 'currentChapterNovelId'], valid: (b) => typeof b.currentChapterId === 'string' && typeof b.currentChapterNovelId === 'string' },
  { members: ['dailyWordGoal', 'monthlyWordGoal'], valid: (b) => isCount(b.dailyWordGoal) && isCount(b.monthlyWordGoal) },
  { members: ['aiModelMode'], valid: (b) => typeof b.aiModelMode === 'string' },
  { members: ['aiConfiguration'], valid: (b) => isObject(b.aiConfiguration) },
  { members: ['proofreadingNovelId', 'proofreadingTerms'], valid: (b) => typeof b.proofreadingNovelId === 'string' && Array.isArray(b.proofreadingTerms) && b.proofreadingTerms.every((t) => typeof t === 'string') },
  { members: ['paragraphIndentNovelId', 'paragraphIndentEnabled'], valid: (b) => typeof b.paragraphIndentNovelId === 'string' && typeof b.paragraphIndentEnabled === 'boolean' },
];

const PLAIN_SETTINGS = ['dailyWordGoal', 'monthlyWordGoal', 'aiModelMode', 'aiConfiguration', 'bookshelfPreferences'];

function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function isCount(value) {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}

export const STRUCTURE_CONFLICT_TEXT = '小说目录已在另一台设备更新，请刷新后重试。';

export class Library {
  constructor() {
    // Null until the account first stores something: bootstrap answers no library until then.
    this.exists = false;
    this.novels = new Map();
    this.chapters = new Map();
    this.volumes = new Map();
    this.inspirationCards = new Map();
    this.writingRecords = new Map();
    this.creativeData = new Map();
    this.history = new Map();
    this.structureRevisions = new Map();
    this.characters = [];
    this.currentNovelId = null;
    this.currentChapterIds = {};
    this.proofreadingTermsByNovel = {};
    this.paragraphIndentByNovel = {};
    this.settings = {};
  }

  put(kind, record) {
    const { collection, key } = RECORD_KINDS[kind];
    this.exists = true;
    this[collection].set(record[key], record);
  }

  remove(kind, id) {
    const { collection } = RECORD_KINDS[kind];
    return this[collection].delete(id);
  }

  get(kind, id) {
    return this[RECORD_KINDS[kind].collection].get(id) ?? null;
  }

  setCharacters(characters) {
    this.exists = true;
    this.characters = characters;
  }

  /** Merges one group of settings; refuses a body that is not exactly one known group. */
  applySettings(body) {
    const members = Object.keys(body).sort();
    const group = SETTING_GROUPS.find((candidate) => [...candidate.members].sort().join() === members.join());
    if (!group || !group.valid(body)) throw new ApiError(400, 'INVALID_SETTINGS', '设置内容无法识别。');
    this.exists = true;
    if (group.members[0] === 'currentNovelId') this.currentNovelId = body.currentNovelId;
    else if (group.members[0] === 'currentChapterId') this.currentChapterIds[body.currentChapterNovelId] = body.currentChapterId;
    else if (group.members[0] === 'proofreadingNovelId') this.proofreadingTermsByNovel[body.proofreadingNovelId] = body.proofreadingTerms;
    else if (group.members[0] === 'paragraphIndentNovelId') this.paragraphIndentByNovel[body.paragraphIndentNovelId] = body.paragraphIndentEnabled;
    else for (const member of group.members) this.settings[member] = body[member];
  }

  /** Saves a novel's volume order and chapter places when `expectedRevision` is the current one. */
  applyStructure(novelId, update, nowIso) {
    if (!this.novels.has(novelId)) throw new ApiError(404, 'NOVEL_NOT_FOUND', '没有找到这部作品。');
    const wellFormed = isObject(update) && update.novelId === novelId && Number.isInteger(update.expectedRevision)
      && Array.isArray(update.volumes) && update.volumes.every((volume) => isObject(volume) && typeof volume.id === 'string' && volume.novelId === novelId)
      && Array.isArray(update.chapters) && update.chapters.every((entry) => isObject(entry) && typeof entry.id === 'string'
        && (typeof entry.volumeId === 'string' || entry.volumeId === null) && typeof entry.position === 'number');
    if (!wellFormed) throw new ApiError(400, 'INVALID_STRUCTURE', '目录内容无法识别。');
    const current = this.structureRevisions.get(novelId) ?? 0;
    if (update.expectedRevision !== current) {
      throw new ApiError(409, 'STRUCTURE_CONFLICT', STRUCTURE_CONFLICT_TEXT, { revision: current });
    }
    for (const [id, volume] of this.volumes) if (volume.novelId === novelId) this.volumes.delete(id);
    for (const volume of update.volumes) this.volumes.set(volume.id, volume);
    for (const entry of update.chapters) {
      const chapter = this.chapters.get(entry.id);
      if (chapter && chapter.novelId === novelId) this.chapters.set(entry.id, { ...chapter, volumeId: entry.volumeId, position: entry.position });
    }
    const revision = current + 1;
    this.structureRevisions.set(novelId, revision);
    return { revision, updatedAt: nowIso };
  }

  /** Removes a novel and everything that belongs to it. */
  deleteNovel(novelId) {
    const existed = this.novels.delete(novelId);
    for (const collection of [this.chapters, this.volumes, this.history]) {
      for (const [id, record] of collection) if (record.novelId === novelId) collection.delete(id);
    }
    this.creativeData.delete(novelId);
    this.structureRevisions.delete(novelId);
    delete this.currentChapterIds[novelId];
    delete this.proofreadingTermsByNovel[novelId];
    delete this.paragraphIndentByNovel[novelId];
    if (this.currentNovelId === novelId) this.currentNovelId = null;
    return existed;
  }

  /** The whole library document (`LibraryState`), every novel's chapters and volumes included. */
  bootstrapData() {
    const currentChapterId = this.currentNovelId === null ? null : this.currentChapterIds[this.currentNovelId] ?? null;
    const data = {
      novels: [...this.novels.values()],
      inspirationCards: [...this.inspirationCards.values()],
      currentNovelId: this.currentNovelId,
      chapters: [...this.chapters.values()],
      volumes: [...this.volumes.values()],
      currentChapterId,
      currentChapterIds: { ...this.currentChapterIds },
      structureRevisions: Object.fromEntries(this.structureRevisions),
      creativeData: [...this.creativeData.values()],
      characters: this.characters,
      writingRecords: [...this.writingRecords.values()],
      proofreadingTermsByNovel: { ...this.proofreadingTermsByNovel },
      paragraphIndentByNovel: { ...this.paragraphIndentByNovel },
    };
    for (const name of PLAIN_SETTINGS) if (name in this.settings) data[name] = this.settings[name];
    return data;
  }

  /** One novel as GET /sync/novels/:id answers it (`NovelPayload`). */
  novelPayload(novelId) {
    if (!this.novels.has(novelId)) throw new ApiError(404, 'NOVEL_NOT_FOUND', '没有找到这部作品。');
    return {
      novel: this.novels.get(novelId),
      chapters: [...this.chapters.values()].filter((chapter) => chapter.novelId === novelId),
      volumes: [...this.volumes.values()].filter((volume) => volume.novelId === novelId),
      structureRevision: this.structureRevisions.get(novelId) ?? 0,
      creativeData: this.creativeData.get(novelId) ?? null,
      currentChapterId: this.currentChapterIds[novelId] ?? null,
    };
  }

  /** Everything stored, for the control API. */
  snapshot() {
    const listOf = (kind) => [...this[RECORD_KINDS[kind].collection].values()];
    return {
      exists: this.exists,
      ...Object.fromEntries(Object.entries(RECORD_KINDS).map(([kind, { collection }]) => [collection, listOf(kind)])),
      structureRevisions: Object.fromEntries(this.structureRevisions),
      characters: this.characters,
      currentNovelId: this.currentNovelId,
      currentChapterIds: { ...this.currentChapterIds },
      proofreadingTermsByNovel: { ...this.proofreadingTermsByNovel },
      paragraphIndentByNovel: { ...this.paragraphIndentByNovel },
      settings: { ...this.settings },
    };
  }

  /** A novel's chapter history, newest first. */
  historyOf(novelId) {
    return [...this.history.values()]
      .filter((entry) => entry.novelId === novelId)
      .sort((a, b) => String(b.createdAt).localeCompare(String(a.createdAt)));
  }
}
