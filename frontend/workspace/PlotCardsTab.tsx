// Plot cards: the next scenes as small cards to tick off while writing.
import { Check } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import type { Chapter, PlotCard } from '../model/records';
import { ItemActions } from './ItemActions';
import { moveItem, removeItem, replaceItem, titleOrDefault } from './items';
import { areaClass, ChapterSelect, EmptyState, inputClass } from '../ui/workspaceControls';
import { useCreativeData, writeCreativeData } from './workspaceData';

interface PlotCardsTabProps {
  chapters: readonly Chapter[];
  onAdd: () => void;
  onSendToAi?: (card: PlotCard) => void;
}

export function PlotCardsTab({ chapters, onAdd, onSendToAi }: PlotCardsTabProps) {
  const { language } = useI18n();
  const cards = useCreativeData().plotCards;
  const write = (plotCards: PlotCard[]) => writeCreativeData({ plotCards });

  if (cards.length === 0) {
    return (
      <EmptyState
        title={pickText('还没有剧情卡片', 'No plot cards yet', language)}
        line={pickText('把接下来要写的剧情拆成小卡片，写完一项就勾选一项。', 'Break the next scenes into cards and check them off as you write.', language)}
        action={pickText('新增第一张卡片', 'Add first card', language)}
        onAction={onAdd}
      />
    );
  }
  return (
    <ol className="grid gap-3 lg:grid-cols-2">
      {cards.map((card, index) => {
        const change = (patch: Partial<PlotCard>) => write(replaceItem(cards, card.id, patch));
        return (
          <li
            key={card.id}
            className={`flex flex-col gap-2 rounded-2xl border border-stone-200 bg-white p-3 ${card.completed ? 'opacity-60' : ''}`}
            data-workspace-item="plotCard"
          >
            <div className="flex items-center gap-2">
              <button
                type="button"
                title={card.completed ? pickText('标记为未完成', 'Mark incomplete', language) : pickText('标记为完成', 'Mark complete', language)}
                aria-label={card.completed ? pickText('标记为未完成', 'Mark incomplete', language) : pickText('标记为完成', 'Mark complete', language)}
                aria-pressed={card.completed}
                className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full border ${
                  card.completed ? 'border-sage bg-sage text-white' : 'border-stone-300 bg-white text-transparent hover:border-saffel-400'
                }`}
                onClick={() => change({ completed: !card.completed })}
              >
                <Check className="h-3.5 w-3.5" aria-hidden="true" />
              </button>
              <input
                className={`${inputClass} font-medium ${card.completed ? 'line-through' : ''}`}
                aria-label={pickText('剧情点标题', 'Plot beat title', language)}
                value={card.title}
                onChange={(event) => change({ title: event.target.value })}
                onBlur={(event) => {
                  const title = titleOrDefault(event.target.value, pickText('未命名剧情点', 'Untitled plot beat', language));
                  if (title !== event.target.value) change({ title });
                }}
              />
            </div>
            <textarea
              rows={2}
              className={areaClass}
              aria-label={pickText('剧情点详情', 'Plot beat details', language)}
              placeholder={pickText('写下冲突、推进、转折或需要出现的细节…', 'Conflict, progression, turn, or must-have detail…', language)}
              value={card.detail}
              onChange={(event) => change({ detail: event.target.value })}
            />
            <div className="flex items-center justify-between gap-2">
              <ChapterSelect chapters={chapters} value={card.chapterId} onChange={(chapterId) => change({ chapterId })} />
              <ItemActions
                index={index}
                count={cards.length}
                onSendToAi={onSendToAi ? () => onSendToAi(card) : undefined}
                onMove={(step) => write(moveItem(cards, index, step))}
                onDelete={() => write(removeItem(cards, card.id))}
              />
            </div>
          </li>
        );
      })}
    </ol>
  );
}
