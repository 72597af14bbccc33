// Adopting a draft item by item: the writer ticks what to append; duplicates cannot be ticked.
import { useMemo, useState } from 'react';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalPanel } from '../ui/ModalPanel';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import type { CreativeData } from '../model/records';
import { ToolButton } from '../ui/workspaceControls';
import {
  applyDraftAdoption,
  outlineLimitWarning,
  planDraftAdoption,
  type AdoptionItem,
  type AdoptionKind,
  type CreativeDraft,
} from './draftAdoption';

interface DraftAdoptionDialogProps {
  draft: CreativeDraft | null;
  creativeData: CreativeData;
  currentChapterId: string | null;
  onClose: () => void;
  onApply: (ticked: Set<string>) => void;
}

const tickable = (items: readonly AdoptionItem[]) => new Set(items.filter((item) => item.state !== 'duplicate').map((item) => item.key));

const sections: { kind: AdoptionKind; title: [string, string] }[] = [
  { kind: 'outline', title: ['故事大纲', 'Outline'] },
  { kind: 'characters', title: ['人物设定', 'Characters'] },
  { kind: 'plotCards', title: ['剧情卡片', 'Plot cards'] },
];

export function DraftAdoptionDialog({ draft, creativeData, currentChapterId, onClose, onApply }: DraftAdoptionDialogProps) {
  const { language } = useI18n();
  const items = useMemo(
    () => (draft ? planDraftAdoption(creativeData, draft, currentChapterId, language) : []),
    [draft, creativeData, currentChapterId, language],
  );
  // Ticks are made again only with a new plan, never by a re-render, and in the plan's own render:
  // a new plan is never painted with the ticks (and the disabled button) of the one before.
  const [ticks, setTicks] = useState(() => ({ plan: items, ticked: tickable(items) }));
  if (ticks.plan !== items) setTicks({ plan: items, ticked: tickable(items) });
  const ticked = ticks.ticked;
  // Ticked beats whose text would push the text outline past its limit are left out: say so first.
  const overLimit = useMemo(
    () => (draft ? applyDraftAdoption(creativeData, draft, ticked, currentChapterId).report.overLimit : 0),
    [draft, creativeData, ticked, currentChapterId],
  );

  if (!draft) return null;

  const toggle = (key: string) =>
    setTicks((current) => {
      const next = new Set(current.ticked);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return { ...current, ticked: next };
    });

  return (
    <ModalPanel label={pickText('采用到创作资料', 'Adopt into story workspace', language)} onClose={onClose} className="max-h-[88vh] max-w-[672px]">
        <DialogHeader
          className="border-b border-stone-100 px-5 py-4"
          title={pickText('采用到创作资料', 'Adopt into Story Workspace', language)}
          subtitle={pickText(
            '可逐项选择；已有资料不会被覆盖，同名人物只补充空白字段。',
            'Choose item by item. Existing content is never overwritten; matching characters only receive values in blank fields.',
            language,
          )}
          close={{ label: pickText('关闭', 'Close', language), onClose }}
        />
        <div className="min-h-0 flex-1 overflow-y-auto px-5 py-3">
          {sections.map(({ kind, title }) => {
            const rows = items.filter((item) => item.kind === kind);
            if (rows.length === 0) return null;
            return (
              <section key={kind} className="mb-4">
                <h3 className="mb-2 text-sm font-semibold text-stone-600">
                  {pickText(title[0], title[1], language)} <span className="text-stone-500">{rows.length}</span>
                </h3>
                <ul className="flex flex-col gap-2">
                  {rows.map((item) => {
                    const duplicate = item.state === 'duplicate';
                    const on = ticked.has(item.key);
                    return (
                      <li key={item.key}>
                        <label
                          className={`flex cursor-pointer items-start gap-3 rounded-xl border px-3 py-2 ${
                            duplicate ? 'cursor-not-allowed border-stone-100 opacity-50' : on ? 'border-saffel-300 bg-saffel-50' : 'border-stone-200'
                          }`}
                        >
                          <input type="checkbox" className="mt-1" checked={on} disabled={duplicate} onChange={() => toggle(item.key)} />
                          <span className="min-w-0 flex-1">
                            <span className="flex flex-wrap items-center gap-2">
                              <span className="font-medium">{item.title}</span>
                              {item.state === 'merge' && (
                                <span className="rounded-full bg-sage/15 px-2 py-0.5 text-xs text-sage">{pickText('补空字段', 'Fill blanks', language)}</span>
                              )}
                              {duplicate && (
                                <span className="rounded-full bg-stone-100 px-2 py-0.5 text-xs text-stone-500">{pickText('已存在', 'Already exists', language)}</span>
                              )}
                            </span>
                            {item.detail !== '' && <span className="mt-0.5 line-clamp-3 block whitespace-pre-line text-sm text-stone-500">{item.detail}</span>}
                          </span>
                        </label>
                      </li>
                    );
                  })}
                </ul>
              </section>
            );
          })}
        </div>
        {overLimit > 0 && (
          <p className="border-t border-amber-100 bg-amber-50 px-5 py-2 text-sm text-amber-800" role="alert" data-outline-limit="">
            {outlineLimitWarning(overLimit, language)}
          </p>
        )}
        <footer className="flex items-center justify-between gap-3 border-t border-stone-100 px-5 py-3">
          <span className="text-sm text-stone-500">{pickText(`已选择 ${ticked.size} 项`, `${ticked.size} selected`, language)}</span>
          <div className="flex gap-2">
            <ToolButton onClick={onClose}>{pickText('取消', 'Cancel', language)}</ToolButton>
            <ToolButton primary disabled={ticked.size === 0} onClick={() => onApply(new Set(ticked))}>
              {pickText('确认采用', 'Adopt', language)}
            </ToolButton>
          </div>
        </footer>
    </ModalPanel>
  );
}
