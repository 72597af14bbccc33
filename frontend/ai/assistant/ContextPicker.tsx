// Which story-workspace items go with the next request: automatic until the writer ticks or unticks one.
import { ChevronDown, ChevronRight } from 'lucide-react';
import type { CreativeData } from '../../model/records';
import { contextReferenceName, countContextReferences, listContextReferences, referenceIdentity, type ContextReference } from '../prompts/contextReferences';
import { assistantText } from './assistantTexts';
import type { AssistantModel } from './useAssistant';

const groups: { kind: ContextReference['kind']; title: () => string }[] = [
  { kind: 'outline', title: assistantText.groupOutline },
  { kind: 'character', title: assistantText.groupCharacters },
  { kind: 'plotCard', title: assistantText.groupPlotCards },
];

export function ContextPicker({ model, creativeData }: { model: AssistantModel; creativeData: CreativeData }) {
  const counts = countContextReferences(model.effectiveReferences);
  const chosen = new Set(model.effectiveReferences.map(referenceIdentity));
  const all = listContextReferences(creativeData);
  return (
    <section className="rounded-2xl border border-stone-200 bg-white/80 p-3 text-xs" data-story-context="">
      <button type="button" className="flex w-full items-center gap-1.5 text-left font-medium text-stone-700" aria-expanded={model.contextExpanded} onClick={() => model.setContextExpanded(!model.contextExpanded)}>
        {model.contextExpanded ? <ChevronDown aria-hidden="true" className="h-3.5 w-3.5" /> : <ChevronRight aria-hidden="true" className="h-3.5 w-3.5" />}
        <span>{assistantText.storyContext()}</span>
        <span className="ml-auto text-stone-500" data-context-counts="">
          {assistantText.contextCounts(counts.outline, counts.characters, counts.plotCards)}
        </span>
      </button>
      {model.contextNotice && <p className="mt-1.5 text-saffel-800" data-context-notice="">{model.contextNotice}</p>}
      {model.contextExpanded && (
        <div className="mt-2 flex flex-col gap-2">
          <p className="text-stone-500">{assistantText.contextNote()}</p>
          <div className="flex gap-2">
            <button type="button" className="rounded-lg border border-stone-200 px-2 py-0.5 hover:bg-stone-50" onClick={() => model.setManualReferences(null)}>
              {assistantText.contextAuto()}
            </button>
            <button type="button" className="rounded-lg border border-stone-200 px-2 py-0.5 hover:bg-stone-50" onClick={() => model.setManualReferences([])}>
              {assistantText.contextClear()}
            </button>
          </div>
          {all.length === 0 ? (
            <p className="text-stone-500">{assistantText.contextEmpty()}</p>
          ) : (
            groups.map((group) => {
              const items = all.filter((reference) => reference.kind === group.kind);
              if (items.length === 0) return null;
              return (
                <fieldset key={group.kind} className="flex flex-col gap-1">
                  <legend className="mb-1 font-medium text-stone-600">{group.title()}</legend>
                  {items.map((reference) => (
                    <label key={referenceIdentity(reference)} className="flex items-center gap-2 text-stone-700">
                      <input type="checkbox" checked={chosen.has(referenceIdentity(reference))} onChange={() => model.toggleReference(reference)} />
                      <span className="truncate">{contextReferenceName(creativeData, reference)}</span>
                    </label>
                  ))}
                </fieldset>
              );
            })
          )}
        </div>
      )}
    </section>
  );
}
