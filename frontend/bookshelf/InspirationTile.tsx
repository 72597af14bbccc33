import { Lightbulb, LoaderCircle, Trash2 } from 'lucide-react';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { InspirationCard } from '../model/records';
import { lastEditedText } from './shelfTexts';

interface InspirationTileProps {
  card: InspirationCard;
  busy: boolean;
  language: InterfaceLanguage;
  onOpen: () => void;
  onDelete: () => void;
}

export function InspirationTile({ card, busy, language, onOpen, onDelete }: InspirationTileProps) {
  const deleteLabel = pickText('删除灵感卡', 'Delete inspiration card', language);
  return (
    <article data-inspiration-card={card.id} className="relative rounded-2xl border border-stone-200 bg-white shadow-soft">
      <button type="button" className="block w-full p-4 pr-12 text-left" onClick={onOpen}>
        <span className="flex items-start gap-2">
          <Lightbulb className="mt-0.5 h-4 w-4 shrink-0 text-saffel-500" aria-hidden="true" />
          <span className="line-clamp-2 text-sm font-semibold text-ink">{card.title}</span>
        </span>
        <span className="mt-2 line-clamp-3 whitespace-pre-line text-sm text-stone-600">
          {card.content !== '' ? card.content : pickText('暂时只有标题', 'Title only', language)}
        </span>
        <span className="mt-3 block text-xs text-stone-500">{lastEditedText(card.updatedAt, language)}</span>
      </button>
      <button
        type="button"
        title={deleteLabel}
        aria-label={deleteLabel}
        disabled={busy}
        className="absolute right-3 top-3 flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-red-50 hover:text-red-600"
        onClick={onDelete}
      >
        {busy ? <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" /> : <Trash2 className="h-4 w-4" aria-hidden="true" />}
      </button>
    </article>
  );
}
