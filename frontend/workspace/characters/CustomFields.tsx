// A character's own fields: up to 20 labelled notes for abilities, secrets, catchphrases…
import { ArrowDown, ArrowUp, Plus, Trash2 } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { CharacterCustomField } from '../../model/records';
import { confirmDialog } from '../../ui/appDialogs';
import {
  addCustomField,
  CUSTOM_FIELD_LABEL_LENGTH,
  CUSTOM_FIELD_LIMIT,
  CUSTOM_FIELD_VALUE_LENGTH,
  defaultFieldLabel,
  moveItem,
  removeItem,
  replaceItem,
  titleOrDefault,
} from '../items';
import { areaClass, IconButton, inputClass, ToolButton } from '../../ui/workspaceControls';

interface CustomFieldsProps {
  fields: CharacterCustomField[];
  onChange: (fields: CharacterCustomField[]) => void;
}

export function CustomFields({ fields, onChange }: CustomFieldsProps) {
  const { language } = useI18n();

  const remove = async (field: CharacterCustomField) => {
    if (field.value.trim() !== '') {
      const label = field.label || defaultFieldLabel(language);
      if (!(await confirmDialog(pickText(`删除“${label}”及其中的内容？`, `Delete “${label}” and its content?`, language), { danger: true }))) return;
    }
    onChange(removeItem(fields, field.id));
  };

  return (
    <div className="rounded-xl border border-dashed border-stone-200 p-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <p className="text-sm font-medium text-ink">{pickText('自定义栏目', 'Custom fields', language)}</p>
          <p className="text-xs text-stone-500">
            {pickText('按自己的世界观补充能力、秘密、口头禅等', 'Add abilities, secrets, catchphrases, or anything your story needs', language)}
          </p>
        </div>
        <ToolButton icon={Plus} disabled={fields.length >= CUSTOM_FIELD_LIMIT} onClick={() => onChange(addCustomField(fields, language))}>
          {pickText('添加栏目', 'Add field', language)}
        </ToolButton>
      </div>
      {fields.map((field, index) => (
        <div key={field.id} className="mt-3" data-custom-field>
          <div className="flex items-center gap-1">
            <input
              className={`${inputClass} max-w-56 text-xs`}
              maxLength={CUSTOM_FIELD_LABEL_LENGTH}
              aria-label={pickText('栏目名称', 'Field name', language)}
              value={field.label}
              onChange={(event) => onChange(replaceItem(fields, field.id, { label: event.target.value }))}
              onBlur={(event) => {
                const label = titleOrDefault(event.target.value, defaultFieldLabel(language));
                if (label !== event.target.value) onChange(replaceItem(fields, field.id, { label }));
              }}
            />
            <IconButton label={pickText('上移栏目', 'Move field up', language)} disabled={index === 0} onClick={() => onChange(moveItem(fields, index, -1))}>
              <ArrowUp className="h-4 w-4" aria-hidden="true" />
            </IconButton>
            <IconButton
              label={pickText('下移栏目', 'Move field down', language)}
              disabled={index === fields.length - 1}
              onClick={() => onChange(moveItem(fields, index, 1))}
            >
              <ArrowDown className="h-4 w-4" aria-hidden="true" />
            </IconButton>
            <IconButton label={pickText('删除栏目', 'Delete field', language)} className="hover:text-red-600" onClick={() => void remove(field)}>
              <Trash2 className="h-4 w-4" aria-hidden="true" />
            </IconButton>
          </div>
          <textarea
            rows={2}
            className={`${areaClass} mt-1.5`}
            maxLength={CUSTOM_FIELD_VALUE_LENGTH}
            aria-label={field.label || defaultFieldLabel(language)}
            placeholder={pickText('填写内容…', 'Add details…', language)}
            value={field.value}
            onChange={(event) => onChange(replaceItem(fields, field.id, { value: event.target.value }))}
          />
        </div>
      ))}
    </div>
  );
}
