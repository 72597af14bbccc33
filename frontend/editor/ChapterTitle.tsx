// The chapter (or short story) title with in-place renaming.
import { Check, LoaderCircle, Pencil, X } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';

export const TITLE_MAX_LENGTH = 120;

interface ChapterTitleProps {
  title: string;
  shortStoryMode: boolean;
  /** Changes when the chapter or the novel changes; closes the input. */
  resetKey: string;
  onRename: (title: string) => Promise<void>;
}

export function ChapterTitle({ title, shortStoryMode, resetKey, onRename }: ChapterTitleProps) {
  const { language } = useI18n();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(title);
  const [error, setError] = useState<string | null>(null);
  const [committing, setCommitting] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const composingRef = useRef(false);
  const commitWantedRef = useRef(false);
  const committingRef = useRef(false);

  // A change of chapter, novel or title from elsewhere drops the draft.
  useEffect(() => {
    setEditing(false);
    setDraft(title);
    setError(null);
    commitWantedRef.current = false;
  }, [resetKey, title]);

  useEffect(() => {
    if (editing) inputRef.current?.select();
  }, [editing]);

  const close = () => {
    setEditing(false);
    setError(null);
  };

  const commit = async (value: string) => {
    if (committingRef.current) return;
    if (composingRef.current) {
      commitWantedRef.current = true;
      return;
    }
    const next = value.trim();
    if (next === '') {
      setError(pickText('标题不能为空。', 'The title cannot be empty.', language));
      return;
    }
    if (next === title) {
      close();
      return;
    }
    committingRef.current = true;
    setCommitting(true);
    try {
      await onRename(next);
      close();
    } catch (failure) {
      const message = failure instanceof Error && failure.message ? failure.message : '';
      setError(message || pickText('标题修改失败，请稍后再试。', 'Could not rename this title.', language));
    } finally {
      committingRef.current = false;
      setCommitting(false);
    }
  };

  const cancel = () => {
    commitWantedRef.current = false;
    setDraft(title);
    close();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      cancel();
    } else if (event.key === 'Enter' && !event.nativeEvent.isComposing && !composingRef.current) {
      event.preventDefault();
      void commit(event.currentTarget.value);
    }
  };

  if (!editing) {
    return (
      <div className="min-w-0 flex-1">
        <button
          type="button"
          className="group flex max-w-full items-center gap-2 rounded-xl px-2 py-1 text-left text-ink hover:bg-saffel-50"
          title={shortStoryMode ? pickText('点击修改短篇名称', 'Click to rename this short story', language) : pickText('点击修改章节名称', 'Click to rename this chapter', language)}
          onClick={() => {
            setDraft(title);
            setEditing(true);
          }}
        >
          <span className="tamsel-editor-heading truncate text-xl font-bold">{title}</span>
          <Pencil aria-hidden="true" className="h-4 w-4 shrink-0 text-stone-500 group-hover:text-saffel-600" />
        </button>
      </div>
    );
  }

  const keepFocus = (event: { preventDefault: () => void }) => event.preventDefault();
  return (
    <div className="min-w-0 flex-1">
      <div className="flex items-center gap-2">
        <input
          ref={inputRef}
          className="tamsel-editor-title min-w-0 flex-1 rounded-xl border border-saffel-300 bg-white px-3 py-1.5 text-xl font-bold text-ink outline-none"
          aria-label={shortStoryMode ? pickText('短篇名称', 'Short story title', language) : pickText('章节名称', 'Chapter title', language)}
          maxLength={TITLE_MAX_LENGTH}
          value={draft}
          disabled={committing}
          onChange={(event) => {
            setDraft(event.target.value);
            setError(null);
          }}
          onKeyDown={onKeyDown}
          onBlur={(event) => void commit(event.currentTarget.value)}
          onCompositionStart={() => {
            composingRef.current = true;
          }}
          onCompositionEnd={(event) => {
            composingRef.current = false;
            const value = event.currentTarget.value;
            setDraft(value);
            if (commitWantedRef.current) {
              commitWantedRef.current = false;
              void commit(value);
            }
          }}
        />
        <button
          type="button"
          aria-label={pickText('保存标题', 'Save title', language)}
          title={pickText('保存标题', 'Save title', language)}
          disabled={committing}
          onMouseDown={keepFocus}
          onClick={() => void commit(draft)}
          className="flex h-9 w-9 items-center justify-center rounded-xl bg-saffel-400 text-saffel-950 disabled:opacity-60"
        >
          {committing ? <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" /> : <Check aria-hidden="true" className="h-4 w-4" />}
        </button>
        <button
          type="button"
          aria-label={pickText('取消改名', 'Cancel rename', language)}
          title={pickText('取消改名', 'Cancel rename', language)}
          disabled={committing}
          onMouseDown={keepFocus}
          onClick={cancel}
          className="flex h-9 w-9 items-center justify-center rounded-xl border border-stone-200 text-stone-500 disabled:opacity-60"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      {error && <p className="mt-1 px-1 text-sm text-red-700">{error}</p>}
    </div>
  );
}
