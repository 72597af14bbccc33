// The /sync/ routes: the library's bootstrap, its records, structure revisions, settings and
// chapter history. Every route needs a signed-in account and works on that account's library.
import { ApiError } from './router.mjs';

const ok = () => ({ ok: true });

const libraryOf = ({ state, signedIn }) => state.libraryOf(signedIn.user.id);

/** The record under `member` of the body, whose `key` must name the id in the path. */
function recordFrom(body, member, key, id) {
  const record = body[member];
  if (record === null || typeof record !== 'object' || Array.isArray(record)) {
    throw new ApiError(400, 'INVALID_RECORD', `请求缺少 ${member}。`);
  }
  if (record[key] !== id) throw new ApiError(400, 'ID_MISMATCH', `${member}.${key} 与路径中的编号不一致。`);
  return record;
}

/** PUT (and DELETE where offered) of one record kind at /sync/<collection>/:id. */
function recordRoute(pattern, kind, member, { deletable = true } = {}) {
  const methods = {
    PUT: (context) => {
      libraryOf(context).put(kind, recordFrom(context.body, member, 'id', context.params.id));
      return ok();
    },
  };
  if (deletable) methods.DELETE = (context) => ({ ok: true, deleted: libraryOf(context).remove(kind, context.params.id) });
  return { pattern, signedIn: true, methods };
}

function bootstrap(context) {
  const library = libraryOf(context);
  return { data: library.exists ? library.bootstrapData() : null };
}

const novelRecordRoute = recordRoute('/sync/novels/:id', 'novel', 'novel');
const novelRoute = {
  ...novelRecordRoute,
  methods: {
    GET: (context) => libraryOf(context).novelPayload(context.params.id),
    PUT: novelRecordRoute.methods.PUT,
    DELETE: (context) => ({ ok: true, deleted: libraryOf(context).deleteNovel(context.params.id) }),
  },
};

function saveStructure(context) {
  return libraryOf(context).applyStructure(context.params.id, context.body, context.state.nowIso());
}

function saveCreativeData(context) {
  const library = libraryOf(context);
  if (!library.novels.has(context.params.id)) throw new ApiError(404, 'NOVEL_NOT_FOUND', '没有找到这部作品。');
  library.put('creativeData', recordFrom(context.body, 'creativeData', 'novelId', context.params.id));
  return ok();
}

function saveCharacters(context) {
  if (!Array.isArray(context.body.characters)) throw new ApiError(400, 'INVALID_RECORD', '请求缺少 characters。');
  libraryOf(context).setCharacters(context.body.characters);
  return ok();
}

function saveSettings(context) {
  libraryOf(context).applySettings(context.body);
  return ok();
}

function chapterHistory(context) {
  return { history: libraryOf(context).historyOf(context.params.id) };
}

export const syncRoutes = [
  { pattern: '/sync/bootstrap', signedIn: true, methods: { GET: bootstrap } },
  novelRoute,
  { pattern: '/sync/novels/:id/structure', signedIn: true, methods: { PUT: saveStructure } },
  { pattern: '/sync/novels/:id/creative-data', signedIn: true, methods: { PUT: saveCreativeData } },
  { pattern: '/sync/novels/:id/chapter-history', signedIn: true, methods: { GET: chapterHistory } },
  recordRoute('/sync/chapters/:id', 'chapter', 'chapter'),
  recordRoute('/sync/inspiration-cards/:id', 'inspirationCard', 'card'),
  recordRoute('/sync/writing-records/:id', 'writingRecord', 'record', { deletable: false }),
  { pattern: '/sync/characters', signedIn: true, methods: { PUT: saveCharacters } },
  { pattern: '/sync/settings', signedIn: true, methods: { PUT: saveSettings } },
  recordRoute('/sync/chapter-history/:id', 'historyEntry', 'history'),
];
