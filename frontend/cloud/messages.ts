// Official messages of the cloud service: the list, the read marks and the unread poll.
import { useEffect, useState } from 'react';
import { callCloudApi, pathId } from './cloudApi';

const MESSAGE_POLL_MS = 300_000;

export interface OfficialMessage {
  id: string;
  title: string;
  titleEn?: string;
  body: string;
  bodyEn?: string;
  kind: string;
  publishedAt: string;
  readAt?: string | null;
}

export interface MessageList {
  messages: OfficialMessage[];
  unreadCount: number;
}

function readList(answer: unknown): MessageList {
  const value = (answer ?? {}) as { messages?: unknown; unreadCount?: unknown };
  return {
    messages: Array.isArray(value.messages) ? (value.messages as OfficialMessage[]) : [],
    unreadCount: typeof value.unreadCount === 'number' && value.unreadCount > 0 ? value.unreadCount : 0,
  };
}

export async function loadMessages(): Promise<MessageList> {
  return readList(await callCloudApi('/messages'));
}

async function readAtOf(path: string): Promise<string> {
  const answer = (await callCloudApi(path, { method: 'POST' })) as { readAt?: unknown } | null;
  return typeof answer?.readAt === 'string' ? answer.readAt : new Date().toISOString();
}

export const markMessageRead = (id: string) => readAtOf(`/messages/${pathId(id)}/read`);
export const markAllMessagesRead = () => readAtOf('/messages/read-all');

/**
 * The unread count while a writer is signed in: asked at once and every 5 minutes. A failed poll
 * changes nothing; answers for a writer who has gone meanwhile are ignored.
 */
export function useUnreadPoll(userId: string | null): [number, (count: number) => void] {
  const [count, setCount] = useState(0);
  useEffect(() => {
    setCount(0);
    if (userId === null) return undefined;
    let current = true;
    const poll = () => {
      loadMessages().then(
        (list) => {
          if (current) setCount(list.unreadCount);
        },
        () => undefined,
      );
    };
    poll();
    const timer = setInterval(poll, MESSAGE_POLL_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [userId]);
  return [userId === null ? 0 : count, setCount];
}
