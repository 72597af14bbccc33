// The answer area under the quick actions: a saved result, an error, a pending edit, the
// conversation, or the reply text. Model output is always drawn as text.
import { Copy, LoaderCircle } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useI18n } from '../../i18n/LanguageProvider';
import type { AiHistoryEntry } from '../../model/aiRecords';
import { copyText } from '../../history';
import { CancelRequestButton } from '../../ui/CancelRequestButton';
import { draftHasItems, draftItemCount } from '../prompts/assistantReply';
import { AiErrorNote } from '../ui/AiErrorNote';
import { assistantText } from './assistantTexts';
import type { RunningRequest } from './assistantSession';
import { savedResultTime } from './SavedResults';
import type { AssistantModel } from './useAssistant';

const replyTextClass = 'whitespace-pre-wrap break-words text-sm leading-relaxed text-ink';

function CopyButton({ text, label }: { text: string; label: string }) {
  return (
    <button type="button" className="inline-flex items-center gap-1 rounded-lg px-2 py-0.5 text-xs text-stone-500 hover:bg-stone-100" aria-label={label} title={label} onClick={() => void copyText(text)}>
      <Copy aria-hidden="true" className="h-3.5 w-3.5" />
    </button>
  );
}

/** A request of this chapter still on its way, with the way to abandon it. */
function Thinking({ request, onCancel }: { request: RunningRequest; onCancel: (request: RunningRequest) => void }) {
  const { t } = useI18n();
  return (
    <div className="flex items-center gap-2 text-sm text-stone-500" data-thinking={request.key}>
      <LoaderCircle aria-hidden="true" className="h-4 w-4 shrink-0 animate-spin" />
      {/* The action first: with two on their way, the name tells them apart where the row is narrow. */}
      <span className="min-w-0 flex-1 truncate">
        <span className="text-stone-600">{request.label}</span>
        <span className="ml-1.5 text-xs text-stone-500">{t('assistant.thinking')}</span>
      </span>
      <CancelRequestButton aria-label={assistantText.cancelRequest(request.label)} data-cancel-request="" onCancel={() => onCancel(request)} />
    </div>
  );
}

export function ReplyArea({ model, selected, bridge }: { model: AssistantModel; selected: AiHistoryEntry | null; bridge: boolean }) {
  const { t, language } = useI18n();
  const end = useRef<HTMLDivElement | null>(null);
  const turns = model.conversation.length;
  const running = model.running.length;

  useEffect(() => {
    if (turns === 0 && running === 0) return;
    const frame = requestAnimationFrame(() => end.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' }));
    return () => cancelAnimationFrame(frame);
  }, [turns, running]);

  if (!selected && running === 0 && turns === 0 && model.replyText === '' && !model.error) return null;
  const label = selected?.label || model.replyLabel || t('assistant.reply');
  let headerButton = null;
  if (selected) headerButton = <CopyButton text={selected.content} label={t('assistant.copy')} />;
  else if (turns > 0)
    headerButton = (
      <button type="button" className="rounded-lg px-2 py-0.5 text-xs text-stone-500 hover:bg-stone-100" onClick={model.newConversation}>
        {t('assistant.newConversation')}
      </button>
    );
  else if (model.replyText !== '') headerButton = <CopyButton text={model.replyText} label={t('assistant.copy')} />;

  let body = null;
  if (selected) {
    body = (
      <>
        <p className="rounded-lg bg-stone-100 px-2 py-1 text-xs text-stone-500">
          {assistantText.readOnlySaved()} {savedResultTime(selected.createdAt, language)}
        </p>
        <p className={replyTextClass}>{selected.content}</p>
      </>
    );
  } else if (model.error) {
    body = <AiErrorNote error={model.error} note={assistantText.errorNote()} />;
  } else if (model.pendingEdit) {
    body = (
      <div className="flex flex-col gap-2" data-pending-edit="">
        <p className="text-xs font-medium text-stone-500">{t('assistant.original')}</p>
        <p className="whitespace-pre-wrap break-words rounded-xl bg-stone-50 p-2 text-sm text-stone-600">{model.pendingEdit.selection.text}</p>
        <p className="text-xs font-medium text-stone-500">{t('assistant.preview')}</p>
        <p className={`${replyTextClass} rounded-xl bg-saffel-50 p-2`}>{model.pendingEdit.replacement}</p>
        <div className="flex gap-2">
          <button type="button" className="rounded-xl bg-saffel-500 px-3 py-1.5 text-xs font-medium text-white hover:bg-saffel-600" onClick={model.applySuggestedEdit}>
            {t('assistant.replace')}
          </button>
          <button type="button" className="rounded-xl border border-stone-200 px-3 py-1.5 text-xs hover:bg-stone-50" onClick={model.keepOriginal}>
            {t('assistant.keep')}
          </button>
        </div>
      </div>
    );
  } else if (turns > 0) {
    body = (
      <ol className="flex flex-col gap-3" data-conversation="">
        {model.conversation.map((message) => (
          <li key={message.id} className={`flex flex-col gap-1 ${message.role === 'user' ? 'items-end' : 'items-start'}`} data-turn={message.role}>
            <span className="text-xs text-stone-500">{message.role === 'user' ? t('assistant.you') : message.label || t('assistant.reply')}</span>
            <div className={`max-w-full rounded-2xl px-3 py-2 ${message.role === 'user' ? 'bg-saffel-100' : 'bg-white ring-1 ring-stone-100'}`}>
              <p className={replyTextClass}>{message.content}</p>
            </div>
            {message.role === 'assistant' && (
              <div className="flex items-center gap-1">
                <CopyButton text={message.content} label={t('assistant.copy')} />
                {bridge && message.artifact && draftHasItems(message.artifact) && (
                  <button
                    type="button"
                    className="rounded-lg border border-saffel-200 px-2 py-0.5 text-xs text-saffel-800 hover:bg-saffel-50"
                    data-adopt-draft=""
                    onClick={() => model.setAdoptDraft(message.artifact ?? null)}
                  >
                    {assistantText.adoptButton(draftItemCount(message.artifact))}
                  </button>
                )}
              </div>
            )}
          </li>
        ))}
      </ol>
    );
  } else if (model.replyText !== '') {
    body = <p className={replyTextClass}>{model.replyText}</p>;
  }

  return (
    <section className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-stone-50/70 p-3" data-reply-area="">
      <div className="flex items-center justify-between gap-2">
        <h3 className="truncate text-xs font-semibold text-stone-600" data-reply-label="">
          {label}
        </h3>
        {headerButton}
      </div>
      {body}
      {model.running.map((request) => (
        <Thinking key={request.id} request={request} onCancel={model.cancelRequest} />
      ))}
      <div ref={end} />
    </section>
  );
}
