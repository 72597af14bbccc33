// The assistant's state that outlives a showing of the panel (closing the right-hand pane unmounts it):
// what the panel shows, the requests still running and the failures that came for a chapter while
// another one was shown. Page memory only, like the conversations.
import { create } from 'zustand';
import type { AiErrorText } from '../aiErrors';
import { initialReplyState, replyReducer, type ReplyAction, type ReplyState } from './assistantReply';

export interface RunningRequest {
  id: string;
  chapterId: string | null;
  /** The quick action's id, "question" or "rescue": one request of each runs at a time in a chapter. */
  key: string;
  label: string;
  controller: AbortController;
}

interface AssistantSession {
  reply: ReplyState;
  running: RunningRequest[];
  keptErrors: Record<string, AiErrorText>;
  /** How many panels show the reply now (none while the right-hand pane is closed). */
  panelsShown: number;
}

const startingSession = (): AssistantSession => ({ reply: initialReplyState([]), running: [], keptErrors: {}, panelsShown: 0 });

export const useAssistantSession = create<AssistantSession>(startingSession);

export function dispatchReply(action: ReplyAction): void {
  useAssistantSession.setState((session) => ({ reply: replyReducer(session.reply, action) }));
}

function isRequestRunning(chapterId: string | null, key: string): boolean {
  return useAssistantSession.getState().running.some((request) => request.chapterId === chapterId && request.key === key);
}

let requestCount = 0;

/** The request just started, or null when the same one already runs in that chapter. */
export function startRequest(chapterId: string | null, key: string, label: string): RunningRequest | null {
  if (isRequestRunning(chapterId, key)) return null;
  requestCount += 1;
  const request: RunningRequest = { id: `assistant-request-${requestCount}`, chapterId, key, label, controller: new AbortController() };
  useAssistantSession.setState((session) => ({ running: [...session.running, request] }));
  return request;
}

export function endRequest(request: RunningRequest): void {
  useAssistantSession.setState((session) => ({ running: session.running.filter((entry) => entry.id !== request.id) }));
}

/** Abandons the request: its answer, whenever the host gives it, lands nowhere. */
export function cancelRequest(request: RunningRequest): void {
  request.controller.abort();
  endRequest(request);
}

/** Counts a panel in while it shows; call the answer to count it out. */
export function showPanel(): () => void {
  useAssistantSession.setState((session) => ({ panelsShown: session.panelsShown + 1 }));
  return () => useAssistantSession.setState((session) => ({ panelsShown: session.panelsShown - 1 }));
}

/** A failure for a chapter that is not shown waits until the writer comes back to it. */
export function keepError(chapterId: string, error: AiErrorText): void {
  useAssistantSession.setState((session) => ({ keptErrors: { ...session.keptErrors, [chapterId]: error } }));
}

export function takeKeptError(chapterId: string | null): AiErrorText | null {
  if (chapterId === null) return null;
  const kept = useAssistantSession.getState().keptErrors[chapterId] ?? null;
  if (kept) {
    useAssistantSession.setState((session) => {
      const { [chapterId]: _taken, ...rest } = session.keptErrors;
      return { keptErrors: rest };
    });
  }
  return kept;
}

/** For tests: a page that has just loaded. */
export function resetAssistantSession(): void {
  const { running, panelsShown } = useAssistantSession.getState();
  for (const request of running) request.controller.abort();
  useAssistantSession.setState({ ...startingSession(), panelsShown });
}
