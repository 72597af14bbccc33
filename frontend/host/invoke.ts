// Bridge to the desktop host's own commands. The host answers every message with JSON text:
// {"ok":true,"value":…} or {"ok":false,"error":…}.
// The whole save path: docs/save-path.md.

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

/** The host's reply text to one call, unread. */
export async function invokeForText(command: string, args: Record<string, unknown> = {}): Promise<string> {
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

export async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return readReply(command, await invokeForText(command, args));
}
