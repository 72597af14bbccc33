import { ArrowDown, ArrowUp, Sparkles, Trash2 } from 'lucide-react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { IconButton } from '../ui/workspaceControls';

interface ItemActionsProps {
  index: number;
  count: number;
  onSendToAi?: () => void;
  onMove: (step: -1 | 1) => void;
  onDelete?: () => void;
  deleteLabel?: string;
}

/** Send to AI (with the AI bridge), move up, move down and delete, for one item of a list. */
export function ItemActions({ index, count, onSendToAi, onMove, onDelete, deleteLabel }: ItemActionsProps) {
  const { language } = useI18n();
  return (
    <div className="flex shrink-0 items-center gap-0.5">
      {onSendToAi && <SendToAiButton onClick={onSendToAi} />}
      <IconButton label={pickText('上移', 'Move up', language)} disabled={index === 0} onClick={() => onMove(-1)}>
        <ArrowUp className="h-4 w-4" aria-hidden="true" />
      </IconButton>
      <IconButton label={pickText('下移', 'Move down', language)} disabled={index === count - 1} onClick={() => onMove(1)}>
        <ArrowDown className="h-4 w-4" aria-hidden="true" />
      </IconButton>
      {onDelete && (
        <IconButton label={deleteLabel ?? pickText('删除', 'Delete', language)} className="hover:text-red-600" onClick={onDelete}>
          <Trash2 className="h-4 w-4" aria-hidden="true" />
        </IconButton>
      )}
    </div>
  );
}

export function SendToAiButton({ onClick }: { onClick: () => void }) {
  const { language } = useI18n();
  return (
    <IconButton label={pickText('交给 AI', 'Send to AI', language)} onClick={onClick}>
      <Sparkles className="h-4 w-4" aria-hidden="true" />
    </IconButton>
  );
}
