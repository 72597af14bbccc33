// The app's own confirmations and messages, in place of the web view's blocking boxes (which are
// titled with the page's internal address). Any code may ask; `AppDialogs`, mounted once at the
// root, shows the requests one at a time in the order they came.
import { useSyncExternalStore } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { ModalDialog } from './ModalDialog';
import { dangerButtonClass, primaryButtonClass, secondaryButtonClass } from './SmallDialog';

const APP_DIALOG_TITLE = '塔姆塞';

export interface ConfirmOptions {
  /** The agreeing button's text; "确定" / "OK" by default. */
  confirmLabel?: string;
  /** Draws the agreeing button in red, for a deletion. */
  danger?: boolean;
}

interface AppDialogRequest {
  id: number;
  kind: 'confirm' | 'alert';
  message: string;
  options: ConfirmOptions;
  answer: (agreed: boolean) => void;
}

let queue: readonly AppDialogRequest[] = [];
let lastId = 0;
const listeners = new Set<() => void>();

function setQueue(next: readonly AppDialogRequest[]): void {
  queue = next;
  for (const listener of listeners) listener();
}

function request(kind: AppDialogRequest['kind'], message: string, options: ConfirmOptions): Promise<boolean> {
  return new Promise((resolve) => {
    lastId += 1;
    const entry: AppDialogRequest = {
      id: lastId,
      kind,
      message,
      options,
      answer: (agreed) => {
        setQueue(queue.filter((queued) => queued !== entry));
        resolve(agreed);
      },
    };
    setQueue([...queue, entry]);
  });
}

/** Asks the writer; answers true only when the writer agrees (Escape and Cancel answer false). */
export function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  return request('confirm', message, options);
}

/** Shows a message; settles when the writer has closed it. */
export async function alertDialog(message: string): Promise<void> {
  await request('alert', message, {});
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The request on screen, for the dialog host. */
function currentRequest(): AppDialogRequest | undefined {
  return queue[0];
}

/** Shows the oldest waiting confirmation or message. Mount once, after everything else. */
export function AppDialogs() {
  const shown = useSyncExternalStore(subscribe, currentRequest);
  const { language } = useI18n();
  if (!shown) return null;
  const agreeLabel = shown.options.confirmLabel ?? pickText('确定', 'OK', language);
  return (
    <ModalDialog
      // A new request is a new dialog: it takes the focus again.
      key={shown.id}
      label={APP_DIALOG_TITLE}
      onClose={() => shown.answer(false)}
      backdropClassName="fixed inset-0 z-[80] flex items-center justify-center bg-stone-950/30 p-4"
      panelClassName="w-full max-w-sm rounded-2xl border border-stone-200 bg-white p-5 text-ink shadow-float"
    >
      <div data-app-dialog={shown.kind}>
        <h2 className="text-base font-semibold">{APP_DIALOG_TITLE}</h2>
        <p className="mt-3 whitespace-pre-line break-words text-sm leading-relaxed text-stone-600">{shown.message}</p>
        <div className="mt-5 flex justify-end gap-2">
          {shown.kind === 'confirm' && (
            <button type="button" className={secondaryButtonClass} onClick={() => shown.answer(false)}>
              {pickText('取消', 'Cancel', language)}
            </button>
          )}
          <button
            type="button"
            autoFocus
            className={shown.options.danger ? dangerButtonClass : primaryButtonClass}
            onClick={() => shown.answer(true)}
          >
            {agreeLabel}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
