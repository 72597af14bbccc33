// The chapter history dialog: versions of the open chapter and the work's recently deleted chapters,
// each with a preview, copy and restore.
import { Archive, Check, Copy, History, LoaderCircle, RotateCcw, Save } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { getInterfaceLanguage } from '../i18n/language';
import { useLibraryStore } from '../store';
import { chapterParagraphText } from '../model/chapterHtml/chapterParagraphs';
import { countWords } from '../model/text';
import type { ChapterHistory } from './chapterHistory';
import type { ChapterHistoryEntry } from './historyEntries';
import { historyText, historyTime, kindLabel } from './historyTexts';
import { confirmDialog } from '../ui/appDialogs';
import { TabButton } from '../ui/DialogControls';
import { DialogHeader } from '../ui/DialogHeader';
import { actionFailureMessage } from '../ui/failureMessage';
import { ModalPanel } from '../ui/ModalPanel';
import { copyText } from './copyText';

export interface ChapterHistoryDialogProps {
  open: boolean;
  onClose: () => void;
  /** The open chapter, or null. */
  chapterId: string | null;
  novelId: string | null;
  history: ChapterHistory;
}

type HistoryTab = 'versions' | 'deleted';
type Busy = 'save' | 'restore' | null;

const COPIED_MARK_MS = 1800;

function messageOf(error: unknown, fallback: string): string {
  return actionFailureMessage(error, getInterfaceLanguage(), fallback);
}

export function ChapterHistoryDialog(props: ChapterHistoryDialogProps) {
  if (!props.open) return null;
  return <OpenHistoryDialog {...props} />;
}

function OpenHistoryDialog({ onClose, chapterId, novelId, history }: ChapterHistoryDialogProps) {
  const { language, locale } = useI18n();
  const [tab, setTab] = useState<HistoryTab>('versions');
  const [entries, setEntries] = useState<ChapterHistoryEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState<string | null>(null);

  /** Loads the work's entries; a failed load leaves the list as it was. */
  const reload = useCallback(async (): Promise<void> => {
    if (!novelId) return;
    setLoading(true);
    try {
      const loaded = await history.listChapterHistory(novelId);
      setEntries(loaded);
    } catch (failure) {
      setError(messageOf(failure, historyText.listFailed()));
    } finally {
      setLoading(false);
    }
  }, [novelId, history]);

  // Each opening, and each change of work while open, starts over.
  useEffect(() => {
    setTab('versions');
    setSelectedId(null);
    setCopied(false);
    setError(null);
    setEntries([]);
    void reload();
  }, [reload]);

  useEffect(() => {
    if (!copied) return undefined;
    const timer = setTimeout(() => setCopied(false), COPIED_MARK_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const versions = entries.filter((entry) => entry.kind === 'version' && entry.chapterId === chapterId);
  const deleted = entries.filter((entry) => entry.kind === 'deleted');
  const shown = tab === 'versions' ? versions : deleted;
  const selected = shown.find((entry) => entry.id === selectedId) ?? shown[0] ?? null;
  // The version as the writer wrote it, a line per paragraph: what the preview shows and the copy takes.
  const selectedContent = selected?.content ?? '';
  const previewText = useMemo(() => chapterParagraphText(selectedContent), [selectedContent]);

  const switchTab = (next: HistoryTab) => {
    setTab(next);
    setSelectedId(null);
  };

  const saveNow = async () => {
    const chapter = useLibraryStore.getState().chapters.find((candidate) => candidate.id === chapterId);
    if (!chapter) return;
    setBusy('save');
    setError(null);
    try {
      const entry = await history.saveManualVersion(chapter);
      await reload();
      setSelectedId(entry.id);
    } catch (failure) {
      setError(messageOf(failure, historyText.manualFailed()));
    } finally {
      setBusy(null);
    }
  };

  const copy = async () => {
    if (previewText === '') return;
    try {
      await copyText(previewText);
      setCopied(true);
    } catch {
      setError(historyText.copyFailed());
    }
  };

  const restore = async (entry: ChapterHistoryEntry) => {
    const question = entry.kind === 'deleted' ? historyText.confirmDeleted(entry.title) : historyText.confirmVersion();
    if (!(await confirmDialog(question))) return;
    setBusy('restore');
    setError(null);
    try {
      await useLibraryStore.getState().restoreChapterHistory(entry);
      if (entry.kind === 'deleted') await reload();
      setBusy(null);
      onClose();
    } catch (failure) {
      setError(messageOf(failure, historyText.restoreFailed()));
      setBusy(null);
    }
  };

  const tabButton = (value: HistoryTab, label: string) => (
    <TabButton selected={tab === value} onSelect={() => switchTab(value)}>
      {label}
    </TabButton>
  );

  return (
    <ModalPanel
      label={historyText.dialogLabel()}
      onClose={onClose}
      className="max-w-[1024px]"
      style={{ height: 'min(760px, 94vh)' }}
    >
      <DialogHeader
        className="border-b border-stone-200 px-6 pb-4 pt-5"
        title={
          <>
            <History aria-hidden="true" className="h-5 w-5 text-saffel-600" />
            {historyText.title()}
          </>
        }
        subtitle={historyText.subtitle()}
        close={{ label: historyText.close(), onClose }}
        actions={
          tab === 'versions' &&
          chapterId && (
            <button
              type="button"
              className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-3.5 py-2 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
              disabled={busy !== null}
              onClick={() => void saveNow()}
            >
              {busy === 'save' ? <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" /> : <Save aria-hidden="true" className="h-4 w-4" />}
              {historyText.saveNow()}
            </button>
          )
        }
      />

      <div className="flex min-h-0 flex-1 flex-col md:flex-row">
        <div className="flex min-h-0 flex-col border-b border-stone-200 md:w-[340px] md:shrink-0 md:border-b-0 md:border-r">
          <div role="tablist" className="flex gap-1 px-4 pt-3">
            {tabButton('versions', historyText.versionsTab(versions.length))}
            {tabButton('deleted', historyText.deletedTab(deleted.length))}
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto p-3" data-history-list="">
            {loading && entries.length === 0 ? (
              <div className="flex justify-center py-10 text-stone-500">
                <LoaderCircle aria-hidden="true" className="h-5 w-5 animate-spin" />
              </div>
            ) : shown.length === 0 ? (
              <p className="px-2 py-8 text-center text-sm leading-relaxed text-stone-500">
                {tab === 'versions' ? historyText.emptyVersions() : historyText.emptyDeleted()}
              </p>
            ) : (
              <ul className="flex flex-col gap-1.5">
                {shown.map((entry) => (
                  <li key={entry.id}>
                    <button
                      type="button"
                      aria-current={selected?.id === entry.id}
                      className={`w-full rounded-2xl border px-3 py-2.5 text-left ${
                        selected?.id === entry.id ? 'border-saffel-300 bg-saffel-50' : 'border-transparent hover:bg-stone-50'
                      }`}
                      onClick={() => setSelectedId(entry.id)}
                    >
                      <span className="block truncate text-sm font-medium">{entry.title}</span>
                      <span className="mt-0.5 block text-xs text-stone-500">
                        {kindLabel(entry)} · {historyTime(entry.createdAt, locale)}
                      </span>
                      <span className="mt-0.5 block text-xs text-stone-500">
                        {countWords(entry.content, language)} {historyText.words()}
                      </span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        </div>

        <div className="flex min-h-0 min-w-0 flex-1 flex-col">
          {selected ? (
            <>
              <div className="flex flex-wrap items-start justify-between gap-3 border-b border-stone-100 px-6 py-4">
                <div className="min-w-0">
                  <h3 className="truncate text-base font-semibold">{selected.title}</h3>
                  <p className="mt-0.5 text-xs text-stone-500">
                    {historyTime(selected.createdAt, locale)} · {kindLabel(selected)}
                  </p>
                </div>
                <div className="flex shrink-0 items-center gap-2">
                  <button
                    type="button"
                    className="inline-flex items-center gap-1.5 rounded-xl border border-stone-200 px-3 py-1.5 text-sm text-stone-700 hover:bg-stone-50 disabled:opacity-50"
                    disabled={busy !== null}
                    onClick={() => void copy()}
                  >
                    {copied ? <Check aria-hidden="true" className="h-4 w-4" /> : <Copy aria-hidden="true" className="h-4 w-4" />}
                    {copied ? historyText.copied() : historyText.copy()}
                  </button>
                  <button
                    type="button"
                    className="inline-flex items-center gap-1.5 rounded-xl bg-saffel-500 px-3 py-1.5 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-50"
                    disabled={busy !== null}
                    onClick={() => void restore(selected)}
                  >
                    {busy === 'restore' ? (
                      <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
                    ) : selected.kind === 'deleted' ? (
                      <Archive aria-hidden="true" className="h-4 w-4" />
                    ) : (
                      <RotateCcw aria-hidden="true" className="h-4 w-4" />
                    )}
                    {selected.kind === 'deleted' ? historyText.restoreChapter() : historyText.restoreVersion()}
                  </button>
                </div>
              </div>
              <pre className="min-h-0 flex-1 overflow-y-auto whitespace-pre-wrap break-words px-6 py-4 font-[inherit] text-sm leading-7 text-stone-700" data-history-preview="">
                {previewText === '' ? historyText.emptyPreview() : previewText}
              </pre>
            </>
          ) : (
            <p className="flex flex-1 items-center justify-center text-sm text-stone-500">{historyText.noSelection()}</p>
          )}
          {error && (
            <p role="alert" className="mx-6 mb-4 rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
              {error}
            </p>
          )}
        </div>
      </div>
    </ModalPanel>
  );
}
