import { LoaderCircle } from 'lucide-react';
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { Novel } from '../records';
import { matchesDeleteConfirmation } from './deleteConfirmation';
import { dangerButtonClass, fieldClass, secondaryButtonClass, SmallDialog } from './SmallDialog';

interface DeleteWorkDialogProps {
  novel: Novel;
  chapterCount: number;
  onlyWork: boolean;
  typed: string;
  busy: boolean;
  anyBusy: boolean;
  language: InterfaceLanguage;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteWorkDialog(props: DeleteWorkDialogProps) {
  const { novel, language } = props;
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const heading = tx(`删除“${novel.name}”`, `Delete “${novel.name}”`);
  const confirmed = matchesDeleteConfirmation(props.typed, novel.name);
  const enabled = confirmed && !props.anyBusy;
  return (
    <SmallDialog label={heading} onDismiss={props.onCancel}>
      <h3 className="text-base font-semibold">{heading}</h3>
      <p className="mt-3 text-sm leading-relaxed text-stone-600">
        {tx(
          `将删除这部小说、${props.chapterCount} 个章节、分卷和创作资料。网页版无法撤销。`,
          `This removes the novel, ${props.chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
        )}
      </p>
      {props.onlyWork && (
        <p className="mt-2 text-sm text-stone-500">{tx('删除后会自动建立一本空白小说。', 'A blank novel will be created automatically.')}</p>
      )}
      <label className="mt-4 block text-sm text-stone-600">
        {tx(`请输入“${novel.name}”确认`, `Type “${novel.name}” to confirm`)}
        <input
          autoFocus
          className={`${fieldClass} mt-1.5`}
          value={props.typed}
          onChange={(event) => props.onTypedChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
              event.preventDefault();
              if (enabled) props.onConfirm();
            }
          }}
        />
      </label>
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={secondaryButtonClass} onClick={props.onCancel}>
          {tx('取消', 'Cancel')}
        </button>
        <button type="button" className={dangerButtonClass} disabled={!enabled} onClick={props.onConfirm}>
          {props.busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
          {tx('确认删除', 'Delete')}
        </button>
      </div>
    </SmallDialog>
  );
}
