// "Import chapter" without the AI bridge: the open chapter's story memory goes straight into the workspace.
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { Chapter, CreativeData } from '../model/records';
import { eventCardNames, plotCardFromEvent } from '../draftAdoption';
import { emptyCharacterFields } from '../model/characterFields';
import { makeItemId } from '../model/itemIds';
import type { WorkspaceTab } from '../deskContract';

export type ImportOutcome = { data: CreativeData } | { message: string };

export function noMemoryMessage(tab: WorkspaceTab, language: InterfaceLanguage, aiBridge: boolean): string {
  if (tab === 'outline') {
    return pickText(
      '当前章节还没有自动大纲。请先在右侧“故事脉络”中生成一次。',
      'This chapter has no generated outline yet. Generate Story Memory in the AI panel first.',
      language,
    );
  }
  if (tab === 'plotCards') {
    return pickText(
      '当前章节还没有人物事件卡。请先在右侧“故事脉络”中生成一次。',
      'This chapter has no generated event cards yet. Generate Story Memory in the AI panel first.',
      language,
    );
  }
  return pickText(
    '当前章节没有可导入的新人物。可以手动新增，或先生成本章“故事脉络”。',
    aiBridge
      ? 'There are no characters to import. Add one manually or generate Story Memory first.'
      : 'There are no new characters to import. Add one manually or generate Story Memory first.',
    language,
  );
}

export function importChapterDirectly(
  data: CreativeData,
  chapter: Chapter,
  tab: WorkspaceTab,
  language: InterfaceLanguage,
): ImportOutcome {
  const message = { message: noMemoryMessage(tab, language, false) };
  if (tab === 'outline') {
    const beats = (chapter.outline ?? []).map((beat, index) => ({
      id: makeItemId('outline', 6),
      title: String(beat?.title ?? ''),
      detail: String(beat?.detail ?? ''),
      chapterId: chapter.id,
      position: data.outline.length + index,
    }));
    if (beats.length === 0) return message;
    const blocks = beats.map((beat) => `## ${beat.title}\n${beat.detail}`.trim());
    const outlineText = [data.outlineText.trim(), ...blocks].filter((block) => block !== '').join('\n\n');
    return { data: { ...data, outline: [...data.outline, ...beats], outlineText } };
  }
  if (tab === 'plotCards') {
    const cards = (chapter.eventCards ?? []).map((card, index) => {
      const { title, event, impact } = plotCardFromEvent(card ?? {});
      return { id: makeItemId('plot', 6), title, detail: `${event}\n${impact}`, chapterId: chapter.id, completed: true, position: data.plotCards.length + index };
    });
    if (cards.length === 0) return message;
    return { data: { ...data, plotCards: [...data.plotCards, ...cards] } };
  }
  const existing = new Set(data.characters.map((character) => character.name.trim()));
  const names = eventCardNames(chapter).filter((name) => !existing.has(name));
  if (names.length === 0) return message;
  const notes = pickText(`从《${chapter.title}》的人物事件卡导入`, `Imported from ${chapter.title}`, language);
  const characters = names.map((name, index) => ({
    id: makeItemId('character', 6),
    name,
    ...emptyCharacterFields(),
    notes,
    customFields: [],
    position: data.characters.length + index,
  }));
  return { data: { ...data, characters: [...data.characters, ...characters] } };
}
