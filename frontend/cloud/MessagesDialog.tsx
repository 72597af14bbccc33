// The messages dialog: the service's official messages in its order; opening one shows its text (as
// text, never as markup) and marks it read.
import { Mail } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BrandMark } from '../ui/BrandMark';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalPanel } from '../ui/ModalPanel';
import { errorMessageOf } from './cloudApi';
import { loadMessages, markAllMessagesRead, markMessageRead, type MessageList, type OfficialMessage } from './messages';

export interface MessagesDialogProps {
  open: boolean;
  onClose: () => void;
  onUnreadChange: (count: number) => void;
}

function kindLabel(kind: string, language: 'zh-CN' | 'en'): string {
  if (kind === 'update') return pickText('版本更新', 'Update', language);
  if (kind === 'maintenance') return pickText('维护', 'Maintenance', language);
  return pickText('官方', 'Official', language);
}

export function MessagesDialog({ open, onClose, onUnreadChange }: MessagesDialogProps) {
  const { language, locale } = useI18n();
  const [data, setData] = useState<MessageList>({ messages: [], unreadCount: 0 });
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [expanded, setExpanded] = useState<string | null>(null);
  const report = useRef(onUnreadChange);
  report.current = onUnreadChange;

  const replace = (next: MessageList) => {
    setData(next);
    report.current(next.unreadCount);
  };

  useEffect(() => {
    if (!open) {
      setExpanded(null);
      return undefined;
    }
    let current = true;
    setLoading(true);
    setError('');
    loadMessages()
      .then(
        (list) => {
          if (current) replace(list);
        },
        (failure: unknown) => {
          if (current) setError(errorMessageOf(failure, pickText('消息加载失败，请稍后再试。', 'Could not load messages.')));
        },
      )
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [open]);

  if (!open) return null;

  const toggle = async (message: OfficialMessage) => {
    if (expanded === message.id) {
      setExpanded(null);
      return;
    }
    setExpanded(message.id);
    if (message.readAt) return;
    try {
      const readAt = await markMessageRead(message.id);
      setData((held) => {
        const next = {
          messages: held.messages.map((candidate) => (candidate.id === message.id ? { ...candidate, readAt } : candidate)),
          unreadCount: Math.max(0, held.unreadCount - 1),
        };
        report.current(next.unreadCount);
        return next;
      });
    } catch (failure) {
      setError(errorMessageOf(failure, pickText('暂时无法标记已读。', 'Could not mark message as read.', language)));
    }
  };

  const readAll = async () => {
    try {
      const readAt = await markAllMessagesRead();
      replace({ messages: data.messages.map((message) => ({ ...message, readAt })), unreadCount: 0 });
    } catch (failure) {
      setError(errorMessageOf(failure, pickText('暂时无法全部标记已读。', 'Could not mark all as read.', language)));
    }
  };

  const english = language === 'en';
  const dateFormat = new Intl.DateTimeFormat(locale, { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });
  const published = (time: string) => {
    const date = new Date(time);
    return Number.isNaN(date.getTime()) ? time : dateFormat.format(date);
  };

  return (
    <ModalPanel label={pickText('消息中心', 'Messages', language)} onClose={onClose} className="max-h-[80vh] max-w-xl">
      <DialogHeader
        size="compact"
        className="border-b border-stone-100 px-6 py-4"
        icon={<BrandMark className="h-9 w-9 rounded-xl" />}
        title={pickText('消息中心', 'Messages', language)}
        subtitle={
          <>
            {data.unreadCount}
            {pickText(' 条未读官方消息', ' unread official messages', language)}
          </>
        }
        close={{ label: pickText('关闭消息', 'Close messages', language), onClose }}
        actions={
          data.unreadCount > 0 && (
            <button type="button" className="rounded-xl px-3 py-1.5 text-sm text-saffel-700 hover:bg-saffel-50" onClick={() => void readAll()}>
              {pickText('全部已读', 'Mark all read', language)}
            </button>
          )
        }
      />
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
        {error && (
          <p role="alert" className="mb-3 rounded-xl bg-red-50 px-3 py-2 text-sm text-red-700">
            {error}
          </p>
        )}
        {loading ? (
          <div className="flex justify-center py-10" role="status" aria-label={pickText('正在加载', 'Loading', language)}>
            <span aria-hidden="true" className="h-7 w-7 animate-spin rounded-full border-[3px] border-saffel-200 border-t-saffel-500" />
          </div>
        ) : data.messages.length === 0 ? (
          <p className="py-10 text-center text-sm text-stone-500">{pickText('暂时没有官方消息', 'No messages yet.', language)}</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {data.messages.map((message) => {
              const title = english && message.titleEn ? message.titleEn : message.title;
              const body = english && message.bodyEn ? message.bodyEn : message.body;
              const open = expanded === message.id;
              return (
                <li key={message.id} className="rounded-2xl border border-stone-100" data-message-id={message.id}>
                  <button type="button" className="flex w-full items-center gap-3 px-4 py-3 text-left" aria-expanded={open} onClick={() => void toggle(message)}>
                    <span
                      aria-hidden="true"
                      className={`h-2 w-2 shrink-0 rounded-full ${message.readAt ? 'bg-stone-200' : 'bg-saffel-500'}`}
                      data-unread={message.readAt ? undefined : ''}
                    />
                    <Mail aria-hidden="true" className="h-4 w-4 shrink-0 text-stone-500" />
                    <span className="min-w-0 flex-1 truncate text-sm font-medium">{title}</span>
                    <span className="shrink-0 rounded-lg bg-stone-100 px-2 py-0.5 text-xs text-stone-600">{kindLabel(message.kind, language)}</span>
                    <span className="shrink-0 text-xs text-stone-500">{published(message.publishedAt)}</span>
                  </button>
                  {open && <p className="whitespace-pre-wrap px-4 pb-4 text-sm leading-relaxed text-stone-700">{body}</p>}
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </ModalPanel>
  );
}
