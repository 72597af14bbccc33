// Chapter history: the page's history over a backend, its dialog, and what the store calls of it.
export { copyText } from './copyText';
export { type HistoryBackend } from './historyBackend';
export { readHistoryList } from './historyEntries';
export { ChapterHistoryDialog } from './ChapterHistoryDialog';
export { type ChapterHistory } from './chapterHistory';
export { createPageHistory, deviceHistory, historyStoreService } from './pageHistory';
