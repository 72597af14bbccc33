// Bridge to the desktop host's own commands and operations. The host answers every message with
// JSON text: {"ok":true,"value":…} or {"ok":false,"error":…}. JSON.parse gives back no type, so the
// path of a value (a chapter's text to its file, a row back to the editor) would end here for a
// reader's tools; the contract in commands.ts names what each call takes and answers, and carries
// it through from the call site to the host's handler of the same name.
// The whole save path: docs/save-path.md.
import type { HostCall, HostCalls } from './commands';

interface TamselMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface HostWindow {
  webkit?: { messageHandlers?: { tamsel?: TamselMessageHandler } };
}

function messageHandler(): TamselMessageHandler | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as HostWindow).webkit?.messageHandlers?.tamsel;
}

export function isDesktopHost(): boolean {
  return messageHandler() !== undefined;
}

/** A call's arguments: they may be left out when it takes none or only optional ones. */
type ArgumentsOf<K extends HostCall> = Record<never, never> extends HostCalls[K]['args']
  ? [args?: HostCalls[K]['args']]
  : [args: HostCalls[K]['args']];

/** The host's reply text to one call, unread. */
export async function invokeForText<K extends HostCall>(command: K, ...[args = {}]: ArgumentsOf<K>): Promise<string> {
  const handler = messageHandler();
  if (!handler) throw new Error('桌面宿主不可用，无法调用 ' + command);
  const reply = await handler.postMessage({ op: command, args });
  if (typeof reply !== 'string') throw new Error('宿主的回复无效：' + command);
  return reply;
}

/** The answer in a reply text: its value, or a rejection with the command's error as it came. */
export function readReply(command: string, reply: string): unknown {
  let parsed: unknown;
  try {
    parsed = JSON.parse(reply);
  } catch {
    throw new Error('宿主的回复无法解析：' + command);
  }
  if (typeof parsed !== 'object' || parsed === null || !('ok' in parsed)) {
    throw new Error('宿主的回复无效：' + command);
  }
  const answer = parsed as { ok: unknown; value?: unknown; error?: unknown };
  if (answer.ok === true) return answer.value ?? null;
  // Rejects with the command's error as it came (a text, or {code, message} for cloud requests).
  throw answer.error;
}

/** The call's answer as the contract declares it, or a rejection with the command's error as it came. */
export async function invoke<K extends HostCall>(command: K, ...args: ArgumentsOf<K>): Promise<HostCalls[K]['answer']> {
  return readReply(command, await invokeForText(command, ...args)) as HostCalls[K]['answer'];
}
