// A desktop host that answers only what an export asks of it: the save dialog and the file write.
import { installBridge, removeBridge } from './fakeBridge';
import { vi } from 'vitest';

type Reply = { ok: true; value: unknown } | { ok: false; error: unknown };

interface SaveHostCall {
  op: string;
  args: Record<string, unknown>;
}

interface WrittenFile {
  /** The name the save dialog proposed. */
  proposedName: string;
  path: string;
  bytes: Buffer;
}

/**
 * Installs the host; its save dialog answers `choose(proposed name)` (null: cancelled) and its
 * writes answer `writeReply`. Every call is recorded; successful writes are kept in `written`.
 */
export function installSaveHost(choose: (proposedName: string) => string | null, writeReply: Reply = { ok: true, value: null }) {
  const calls: SaveHostCall[] = [];
  const written: WrittenFile[] = [];
  let proposedName = '';
  const postMessage = vi.fn(async (message: unknown) => {
    const { op, args } = message as SaveHostCall;
    calls.push({ op, args });
    if (op === 'plugin:dialog|save') {
      proposedName = String(args.defaultPath);
      return JSON.stringify({ ok: true, value: choose(proposedName) });
    }
    if (op === 'plugin:fs|write_file') {
      if (writeReply.ok) written.push({ proposedName, path: String(args.path), bytes: Buffer.from(String(args.contents), 'base64') });
      return JSON.stringify(writeReply);
    }
    return JSON.stringify({ ok: false, error: `unexpected ${op}` });
  });
  installBridge(postMessage);
  return { calls, written };
}

export function removeSaveHost(): void {
  removeBridge();
}
