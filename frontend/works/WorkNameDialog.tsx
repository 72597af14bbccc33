import { LoaderCircle } from 'lucide-react';
import { WorkNameIdeas } from './WorkNameIdeas';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { fieldClass, primaryButtonClass, secondaryButtonClass, SmallDialog } from '../ui/SmallDialog';
import { trimWhitespace } from '../model/text';
import type { NameRequest } from './useWorkActions';

interface WorkNameDialogProps {
  request: NameRequest;
  name: string;
  error: string;
  busy: boolean;
  /** Any bookshelf action is running: confirming waits for it. */
  anyBusy: boolean;
  language: InterfaceLanguage;
  onNameChange: (name: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

export function WorkNameDialog(props: WorkNameDialogProps) {
  const { request, language } = props;
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const newShortStory = request.kind === 'new' && request.projectType === 'shortStory';
  const heading =
    request.kind === 'rename' ? tx('重命名作品', 'Rename work') : newShortStory ? tx('新建短篇', 'New short story') : tx('新建小说', 'New novel');
  const blank = trimWhitespace(props.name) === '';
  return (
    <SmallDialog label={heading} onDismiss={props.onCancel}>
      <h3 className="text-base font-semibold">{heading}</h3>
      <label className="mt-4 block text-sm text-stone-600">
        {newShortStory ? tx('短篇名称', 'Short story title') : tx('作品名称', 'Work title')}
        <input
          autoFocus
          className={`${fieldClass} mt-1.5`}
          value={props.name}
          onChange={(event) => props.onNameChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
              event.preventDefault();
              if (!props.anyBusy) props.onConfirm();
            }
          }}
        />
      </label>
      <WorkNameIdeas request={request} name={props.name} onPick={props.onNameChange} />
      {newShortStory && (
        <p className="mt-3 text-xs leading-relaxed text-stone-500">
          {tx(
            '短篇使用一个正文文档，不建立章节和分卷；大纲、人物与剧情卡仍然保留。',
            'Short stories use one manuscript without chapters or volumes; outline, characters, and plot cards stay available.',
          )}
        </p>
      )}
      {props.error !== '' && (
        <p role="alert" className="mt-3 text-sm text-red-600">
          {props.error}
        </p>
      )}
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={secondaryButtonClass} onClick={props.onCancel}>
          {tx('取消', 'Cancel')}
        </button>
        <button type="button" className={primaryButtonClass} disabled={props.anyBusy || blank} onClick={props.onConfirm}>
          {props.busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
          {tx('确认', 'Confirm')}
        </button>
      </div>
    </SmallDialog>
  );
}
