import type { ReactNode } from 'react';
import { matchesDeleteConfirmation } from '../model/deleteConfirmation';
import { dangerButtonClass, fieldClass, secondaryButtonClass, SmallDialog } from './SmallDialog';

interface ConfirmByNameDialogProps {
  heading: string;
  lines: readonly string[];
  fieldLabel: string;
  /** The name that must be typed, exactly. */
  name: string;
  typed: string;
  /** Another action is running: the confirm button waits for it. */
  blocked: boolean;
  confirmContent: ReactNode;
  cancelLabel: string;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A deletion that runs only once the writer has typed the work's exact name. */
export function ConfirmByNameDialog(props: ConfirmByNameDialogProps) {
  const enabled = !props.blocked && matchesDeleteConfirmation(props.typed, props.name);
  return (
    <SmallDialog label={props.heading} onDismiss={props.onCancel}>
      <h3 className="text-base font-semibold">{props.heading}</h3>
      {props.lines.map((line, index) => (
        <p key={line} className={index === 0 ? 'mt-3 text-sm leading-relaxed text-stone-600' : 'mt-2 text-sm text-stone-500'}>
          {line}
        </p>
      ))}
      <label className="mt-4 block text-sm text-stone-600">
        {props.fieldLabel}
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
          {props.cancelLabel}
        </button>
        <button type="button" className={dangerButtonClass} disabled={!enabled} onClick={props.onConfirm}>
          {props.confirmContent}
        </button>
      </div>
    </SmallDialog>
  );
}
