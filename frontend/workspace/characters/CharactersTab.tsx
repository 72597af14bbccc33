// The cast: one card per character with the nine fields, custom fields and AI naming.
import { LoaderCircle, Trash2, WandSparkles } from 'lucide-react';
import { useState } from 'react';
import { suggestCharacterNames } from '../../ai';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { StoryCharacter } from '../../model/records';
import { alertDialog } from '../../ui/appDialogs';
import { CancelRequestButton } from '../../ui/CancelRequestButton';
import { useCancellableRequest } from '../../ui/useCancellableRequest';
import { ItemActions, SendToAiButton } from '../ItemActions';
import { moveItem, removeItem, replaceItem, titleOrDefault } from '../items';
import { areaClass, EmptyState, IconButton, inputClass } from '../../ui/workspaceControls';
import { useCreativeData, useOpenNovelName, writeCreativeData } from '../workspaceData';
import { characterCardFields } from './characterCardFields';
import { CustomFields } from './CustomFields';

interface CharactersTabProps {
  characterFieldsEnabled: boolean;
  onAdd: () => void;
  onSendToAi?: (character: StoryCharacter) => void;
}

interface Suggestions {
  characterId: string;
  names: string[];
}

export function CharactersTab({ characterFieldsEnabled, onAdd, onSendToAi }: CharactersTabProps) {
  const { language } = useI18n();
  const characters = useCreativeData().characters;
  const novelName = useOpenNovelName();
  // One card is named at a time; the naming can be cancelled from that card.
  const naming = useCancellableRequest();
  const [namingId, setNamingId] = useState<string | null>(null);
  const [suggestions, setSuggestions] = useState<Suggestions | null>(null);
  const write = (next: StoryCharacter[]) => writeCreativeData({ characters: next });

  const suggestNames = async (character: StoryCharacter) => {
    const request = naming.start();
    if (!request) return;
    setNamingId(character.id);
    setSuggestions(null);
    try {
      const others = characters.filter((other) => other.id !== character.id && other.name.trim() !== '').map((other) => other.name);
      const names = await suggestCharacterNames(character, novelName, others, request.signal);
      if (request.isCurrent()) setSuggestions({ characterId: character.id, names });
    } catch (error) {
      if (!request.isCurrent()) return;
      const message = error instanceof Error && error.message.trim() !== '' ? error.message : pickText('AI 取名失败，请稍后重试。', 'AI naming failed. Please try again later.', language);
      await alertDialog(message);
    } finally {
      request.finish();
    }
  };

  if (characters.length === 0) {
    return (
      <EmptyState
        title={pickText('还没有人物设定', 'No characters yet', language)}
        line={pickText('新增人物，或者从当前章节的人物事件卡中导入。', 'Add a character or import people from this chapter’s event cards.', language)}
        action={pickText('新增第一位人物', 'Add first character', language)}
        onAction={onAdd}
      />
    );
  }

  return (
    <ol className="grid gap-3 lg:grid-cols-2">
      {characters.map((character, index) => {
        const change = (patch: Partial<StoryCharacter>) => write(replaceItem(characters, character.id, patch));
        const initial = Array.from(character.name.trim())[0] ?? '人';
        const fields = characterCardFields.filter((field) => characterFieldsEnabled || !field.extended);
        return (
          <li key={character.id} className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-white p-3" data-workspace-item="character">
            <div className="flex items-start gap-2">
              <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-saffel-100 text-sm font-semibold text-saffel-800">
                {initial}
              </span>
              <div className="min-w-0 flex-1 space-y-1.5">
                <input
                  className={`${inputClass} font-medium`}
                  aria-label={pickText('人物姓名', 'Character name', language)}
                  value={character.name}
                  onChange={(event) => change({ name: event.target.value })}
                  onBlur={(event) => {
                    const name = titleOrDefault(event.target.value, pickText('未命名人物', 'Unnamed character', language));
                    if (name !== event.target.value) change({ name });
                  }}
                />
                <input
                  className={`${inputClass} text-xs`}
                  aria-label={pickText('角色定位', 'Role', language)}
                  placeholder={pickText('角色定位，例如：主角／对手／导师', 'Role, e.g. protagonist / rival / mentor', language)}
                  value={character.role}
                  onChange={(event) => change({ role: event.target.value })}
                />
              </div>
              <IconButton
                label={pickText('根据人物卡 AI 取名', 'Name from character card with AI', language)}
                disabled={naming.busy}
                onClick={() => void suggestNames(character)}
              >
                {naming.busy && namingId === character.id ? (
                  <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
                ) : (
                  <WandSparkles className="h-4 w-4" aria-hidden="true" />
                )}
              </IconButton>
              {naming.busy && namingId === character.id && <CancelRequestButton className="h-7 shrink-0 rounded-lg border border-stone-200 bg-white px-2 text-xs text-stone-600 hover:bg-stone-100" data-cancel-naming="" onCancel={naming.cancel} />}
              {onSendToAi && <SendToAiButton onClick={() => onSendToAi(character)} />}
              <IconButton label={pickText('删除人物', 'Delete character', language)} className="hover:text-red-600" onClick={() => write(removeItem(characters, character.id))}>
                <Trash2 className="h-4 w-4" aria-hidden="true" />
              </IconButton>
            </div>
            {suggestions?.characterId === character.id && (
              <div className="rounded-xl bg-saffel-50 p-2" data-name-ideas="">
                <p className="text-xs text-stone-500">{pickText('点击采用名字 · 本次已消耗 1 次 AI', 'Choose a name · 1 AI request used', language)}</p>
                <div className="mt-1.5 flex flex-wrap gap-1.5">
                  {suggestions.names.map((name) => (
                    <button
                      key={name}
                      type="button"
                      className="rounded-full border border-saffel-200 bg-white px-2.5 py-0.5 text-sm text-ink hover:bg-saffel-100"
                      onClick={() => {
                        change({ name });
                        setSuggestions(null);
                      }}
                    >
                      {name}
                    </button>
                  ))}
                </div>
              </div>
            )}
            <div className="grid grid-cols-2 gap-2">
              {fields.map((field) => {
                const oneLine = field.name === 'age' || field.name === 'identity';
                const label = pickText(...field.label, language);
                const props = {
                  'aria-label': label,
                  placeholder: pickText(...field.placeholder, language),
                  value: character[field.name],
                  onChange: (event: { target: { value: string } }) => change({ [field.name]: event.target.value }),
                };
                return (
                  <label key={field.name} className={oneLine ? 'col-span-1' : 'col-span-2'}>
                    <span className="mb-0.5 block text-xs font-medium text-stone-500">{label}</span>
                    {oneLine ? <input className={inputClass} {...props} /> : <textarea rows={2} className={areaClass} {...props} />}
                  </label>
                );
              })}
            </div>
            {characterFieldsEnabled && <CustomFields fields={character.customFields} onChange={(customFields) => change({ customFields })} />}
            <div className="flex justify-end">
              <ItemActions index={index} count={characters.length} onMove={(step) => write(moveItem(characters, index, step))} />
            </div>
          </li>
        );
      })}
    </ol>
  );
}
