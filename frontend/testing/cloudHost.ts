// A stand-in for the desktop host's bridge that answers cloud_api_request from a function, and records
// every cloud call the page made.
import { installBridge, removeBridge } from './fakeBridge';

export interface CloudCall {
  path: string;
  method: string;
  body: unknown;
}

/** An answer of the service ({status, body}) or a failure of the host command ({error}). */
export type CloudHostReply = { status: number; body: unknown } | { error: unknown };

export type CloudRoute = (call: CloudCall) => CloudHostReply | Promise<CloudHostReply>;

export interface CloudHost {
  calls: CloudCall[];
  /** Other host commands the page sent (the opener, …), by name. */
  others: { op: string; args: unknown }[];
}

export function installCloudHost(route: CloudRoute): CloudHost {
  const host: CloudHost = { calls: [], others: [] };
  const postMessage = async (message: unknown) => {
    const { op, args } = message as { op: string; args: CloudCall };
    if (op !== 'cloud_api_request') {
      host.others.push({ op, args });
      return JSON.stringify({ ok: true, value: null });
    }
    const call = JSON.parse(JSON.stringify(args)) as CloudCall;
    host.calls.push(call);
    const reply = await route(call);
    return JSON.stringify('error' in reply ? { ok: false, error: reply.error } : { ok: true, value: reply });
  };
  installBridge(postMessage);
  return host;
}

export function removeCloudHost(): void {
  removeBridge();
}

/** The service path of a call, without the "/api" prefix. */
export function servicePath(call: CloudCall): string {
  return call.path.replace(/^\/api/, '');
}
