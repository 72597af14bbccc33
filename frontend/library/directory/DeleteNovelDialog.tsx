import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { matchesDeleteConfirmation } from '../bookshelf/deleteConfirmation';
import { dangerButtonClass, fieldClass, secondaryButtonClass, SmallDialog } from '../bookshelf/SmallDialog';
import type { Novel } from '../records';

interface DeleteNovelDialogProps {
  novel: Novel;
  chapterCount: number;
  onlyNovel: boolean;
  typed: string;
  busy: boolean;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** Deleting the open novel from the sidebar (the layout without the bookshelf). */
export function DeleteNovelDialog(props: DeleteNovelDialogProps) {
  const { language, t } = useI18n();
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const { novel } = props;
  const heading = tx(`删除小说“${novel.name}”`, `Delete “${novel.name}”`);
  const enabled = !props.busy && matchesDeleteConfirmation(props.typed, novel.name);
  return (
    <SmallDialog label={heading} onDismiss={props.onCancel}>
      <h3 className="text-base font-semibold">{heading}</h3>
      <p className="mt-3 text-sm leading-relaxed text-stone-600">
        {tx(
          `这会删除书架中的小说、${props.chapterCount} 个章节、分卷和创作资料。此操作无法在网页版中撤销。`,
          `This removes the novel, ${props.chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
        )}
      </p>
      {props.onlyNovel && (
        <p className="mt-2 text-sm text-stone-500">
          {tx('删除后会自动建立一本空白小说，方便继续使用。', 'A new blank novel will be created so the app remains ready to use.')}
        </p>
      )}
      <label className="mt-4 block text-sm text-stone-600">
        {tx(`请输入小说名“${novel.name}”确认`, `Type “${novel.name}” to confirm`)}
        <input
          autoFocus
          className={`${fieldClass} mt-1.5`}
          value={props.typed}
          onChange={(event) => props.onTypedChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Escape') props.onCancel();
            else if (event.key === 'Enter' && !event.nativeEvent.isComposing && enabled) props.onConfirm();
          }}
        />
      </label>
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={secondaryButtonClass} onClick={props.onCancel}>
          {t('common.cancel')}
        </button>
        <button type="button" className={dangerButtonClass} disabled={!enabled} onClick={props.onConfirm}>
          {props.busy ? tx('正在删除…', 'Deleting…') : tx('确认删除', 'Delete')}
        </button>
      </div>
    </SmallDialog>
  );
}
