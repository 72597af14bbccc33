// The find bar below the toolbar: query, count, previous and next, close; then the replacement.
import { ChevronDown, ChevronUp, Replace, ReplaceAll, Search, X } from 'lucide-react';
import type { FindReplace } from './useFindReplace';
import { countText, findText } from './findTexts';

export function FindButton({ open, onToggle }: { open: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={open}
      className={`inline-flex h-8 items-center gap-1 rounded-xl px-2.5 text-sm ${open ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'}`}
      onClick={onToggle}
    >
      <Search aria-hidden="true" className="h-4 w-4" />
      {findText.button()}
    </button>
  );
}

const iconButton =
  'flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 disabled:opacity-35 disabled:hover:bg-transparent';
const fieldClass =
  'h-8 rounded-lg border border-stone-200 bg-white px-2.5 text-sm text-ink outline-none focus:border-saffel-400 focus:ring-2 focus:ring-saffel-200';

export function FindBar({ find }: { find: FindReplace }) {
  const none = find.matches.length === 0;
  return (
    <div className="flex flex-col gap-2 rounded-2xl border border-stone-200/70 bg-white/80 px-3 py-2" role="search" data-find-bar="">
      <div className="flex flex-wrap items-center gap-1.5">
        <input
          ref={find.queryField}
          className={`${fieldClass} min-w-[180px] flex-1`}
          placeholder={findText.queryPlaceholder()}
          value={find.query}
          onChange={(event) => find.setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
              event.preventDefault();
              if (event.shiftKey) find.previous();
              else find.next();
            } else if (event.key === 'Escape') {
              event.preventDefault();
              find.close();
            }
          }}
        />
        <span className="min-w-20 px-1 text-xs text-stone-500" role="status">
          {find.query === '' ? '' : countText(find.index, find.matches.length)}
        </span>
        <button type="button" className={iconButton} title={findText.previous()} aria-label={findText.previous()} disabled={none} onClick={find.previous}>
          <ChevronUp aria-hidden="true" className="h-4 w-4" />
        </button>
        <button type="button" className={iconButton} title={findText.next()} aria-label={findText.next()} disabled={none} onClick={find.next}>
          <ChevronDown aria-hidden="true" className="h-4 w-4" />
        </button>
        <button type="button" className={iconButton} title={findText.close()} aria-label={findText.close()} onClick={find.close}>
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <input
          className={`${fieldClass} min-w-[180px] flex-1`}
          placeholder={findText.replacementPlaceholder()}
          value={find.replacement}
          onChange={(event) => find.setReplacement(event.target.value)}
        />
        <button
          type="button"
          className="inline-flex h-8 items-center gap-1 rounded-lg border border-stone-200 px-2.5 text-sm text-stone-700 hover:bg-stone-50 disabled:opacity-40"
          disabled={none}
          onClick={find.replaceCurrent}
        >
          <Replace aria-hidden="true" className="h-4 w-4" />
          {findText.replace()}
        </button>
        <button
          type="button"
          className="inline-flex h-8 items-center gap-1 rounded-lg bg-saffel-500 px-2.5 text-sm font-medium text-white hover:bg-saffel-600 disabled:opacity-40"
          disabled={none}
          onClick={find.replaceAll}
        >
          <ReplaceAll aria-hidden="true" className="h-4 w-4" />
          {findText.replaceAll()}
        </button>
      </div>
      {find.message && <p className="px-1 text-xs text-stone-600">{find.message}</p>}
    </div>
  );
}
