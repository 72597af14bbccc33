// One inspiration card: written, read, changed or deleted. Cards belong to no novel.
import { LoaderCircle, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { confirmDialog } from '../ui/appDialogs';
import { dangerButtonClass, fieldClass, primaryButtonClass, secondaryButtonClass } from '../ui/SmallDialog';
import { INSPIRATION_CONTENT_LENGTH } from '../model/constructors';
import { INSPIRATION_TITLE_LENGTH } from '../model/names';
import { useLibraryStore } from '../store';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalPanel } from '../ui/ModalPanel';

export interface InspirationCardDialogProps {
  /** A card id, 'new', or null when closed. */
  request: string | null;
  onClose: () => void;
}

interface Pair {
  title: string;
  content: string;
}

const errorText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message.trim() !== '' ? error.message : fallback;

export function InspirationCardDialog({ request, onClose }: InspirationCardDialogProps) {
  const { language, locale } = useI18n();
  const card = useLibraryStore((state) => (request === null || request === 'new' ? undefined : state.inspirationCards.find((entry) => entry.id === request)));
  const [typed, setTyped] = useState<Pair>({ title: '', content: '' });
  const [snapshot, setSnapshot] = useState<Pair>({ title: '', content: '' });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // The mark read by key presses that arrive before the next render.
  const busyRef = useRef(false);
  const titleInput = useRef<HTMLInputElement>(null);

  // Busy ends when the dialog is opened again: after a save it stays busy until it has closed, so a
  // second Ctrl+Enter arriving before the close cannot store the card a second time.
  useEffect(() => {
    busyRef.current = false;
    setBusy(false);
  }, [request]);

  useEffect(() => {
    const loaded = { title: card?.title ?? '', content: card?.content ?? '' };
    setTyped(loaded);
    setSnapshot(loaded);
    setError(null);
  }, [request, card?.id, card?.title, card?.content]);

  useEffect(() => {
    if (request !== null) titleInput.current?.focus();
  }, [request]);

  if (request === null) return null;

  const changed = typed.title !== snapshot.title || typed.content !== snapshot.content;
  const blank = typed.title.trim() === '' && typed.content.trim() === '';

  const setBusyMark = (value: boolean) => {
    busyRef.current = value;
    setBusy(value);
  };

  const close = async () => {
    if (busyRef.current) return;
    if (changed && !(await confirmDialog(pickText('这张灵感卡还没有保存，确定关闭吗？', 'This inspiration card has unsaved changes. Close it?', language)))) return;
    onClose();
  };

  const save = async () => {
    if (busyRef.current) return;
    if (blank) {
      setError(pickText('先写下一点灵感吧。', 'Write down a little inspiration first.', language));
      return;
    }
    setBusyMark(true);
    setError(null);
    try {
      const stored = await useLibraryStore.getState().saveInspirationCard({ id: card?.id, title: typed.title, content: typed.content });
      const pair = { title: stored.title, content: stored.content };
      setTyped(pair);
      setSnapshot(pair);
      onClose();
    } catch (failure) {
      setError(errorText(failure, pickText('灵感卡保存失败，请重试。', 'Could not save the inspiration card.', language)));
      setBusyMark(false);
    }
  };

  const remove = async () => {
    if (!card || busyRef.current) return;
    if (!(await confirmDialog(pickText(`确定删除“${card.title}”吗？`, `Delete “${card.title}”?`, language), { danger: true }))) return;
    setBusyMark(true);
    try {
      await useLibraryStore.getState().deleteInspirationCard(card.id);
      onClose();
    } catch (failure) {
      setError(errorText(failure, pickText('灵感卡删除失败，请重试。', 'Could not delete the inspiration card.', language)));
      setBusyMark(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      void close();
    } else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void save();
    }
  };

  return (
    <ModalPanel label={pickText('灵感卡编辑器', 'Inspiration card editor', language)} onClose={() => void close()} className="max-h-[min(680px,90vh)] max-w-[672px]">
      <div className="flex min-h-0 flex-col gap-4 overflow-y-auto p-6" onKeyDown={onKeyDown}>
        <DialogHeader
          title={card ? pickText('编辑灵感卡', 'Edit inspiration', language) : pickText('记下灵感', 'Capture inspiration', language)}
          subtitle={pickText('独立保存在书架的“灵感卡”里，不属于任何一本小说。', 'Saved independently in your Inspiration library, outside every book.', language)}
          close={{ label: pickText('关闭', 'Close', language), onClose: () => void close() }}
        />
        <label className="flex flex-col gap-1.5 text-sm font-medium text-stone-600">
          {pickText('标题（可以留空，会从正文自动生成）', 'Title (optional — it can be generated from your note)', language)}
          <input
            ref={titleInput}
            className={fieldClass}
            maxLength={INSPIRATION_TITLE_LENGTH}
            placeholder={pickText('比如：雨夜里的旧车站', 'For example: the old station in the rain', language)}
            value={typed.title}
            onChange={(event) => setTyped({ ...typed, title: event.target.value })}
          />
        </label>
        <label className="flex flex-col gap-1.5 text-sm font-medium text-stone-600">
          {pickText('灵感内容', 'Inspiration note', language)}
          <textarea
            className={`${fieldClass} min-h-[240px] resize-y leading-7`}
            maxLength={INSPIRATION_CONTENT_LENGTH}
            placeholder={pickText('想到什么就先写下来……', 'Write down whatever just came to you…', language)}
            value={typed.content}
            onChange={(event) => setTyped({ ...typed, content: event.target.value })}
          />
        </label>
        <p className="-mt-2 text-xs text-stone-500">
          {new Intl.NumberFormat(locale).format(typed.content.length)} / {new Intl.NumberFormat().format(INSPIRATION_CONTENT_LENGTH)} ·{' '}
          {pickText('按 Cmd/Ctrl + Enter 保存', 'Press Cmd/Ctrl + Enter to save', language)}
        </p>
        {error !== null && (
          <p className="text-sm text-red-600" role="alert">
            {error}
          </p>
        )}
        <footer className="flex items-center justify-between gap-2">
          <div>
            {card && (
              <button type="button" className={dangerButtonClass} disabled={busy} onClick={() => void remove()}>
                <Trash2 className="h-4 w-4" aria-hidden="true" />
                {pickText('删除', 'Delete', language)}
              </button>
            )}
          </div>
          <div className="flex gap-2">
            <button type="button" className={secondaryButtonClass} onClick={() => void close()}>
              {pickText('取消', 'Cancel', language)}
            </button>
            <button type="button" className={primaryButtonClass} disabled={busy || blank} onClick={() => void save()}>
              {busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
              {pickText('保存灵感', 'Save', language)}
            </button>
          </div>
        </footer>
      </div>
    </ModalPanel>
  );
}
