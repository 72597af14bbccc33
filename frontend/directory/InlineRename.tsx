import { Check, X } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';

interface InlineRenameProps {
  text: string;
  onText: (text: string) => void;
  /** Enter or the confirm button. */
  onCommit: () => void;
  /** Escape, or the cancel button when there is one. */
  onCancel: () => void;
  withCancelButton?: boolean;
}

/** The title field of a chapter row or a volume header while it is renamed in place. */
export function InlineRename({ text, onText, onCommit, onCancel, withCancelButton = false }: InlineRenameProps) {
  const { t } = useI18n();
  return (
    <div className="flex min-w-0 flex-1 items-center gap-1">
      <input
        autoFocus
        value={text}
        aria-label={t('sidebar.rename')}
        className="min-w-0 flex-1 rounded-lg border border-saffel-300 bg-white px-2 py-0.5 text-sm text-ink outline-none"
        onChange={(event) => onText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing) onCommit();
          else if (event.key === 'Escape') onCancel();
        }}
      />
      <button type="button" aria-label={t('common.confirm')} className="rounded-md p-1 text-saffel-700 hover:bg-saffel-100" onClick={onCommit}>
        <Check className="h-4 w-4" aria-hidden="true" />
      </button>
      {withCancelButton && (
        <button type="button" aria-label={t('common.cancel')} className="rounded-md p-1 text-stone-500 hover:bg-stone-200" onClick={onCancel}>
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
