// The one road of every cloud request: a service path becomes a call of the host's cloud_api_request,
// and every failure becomes a NativeApiError (the host command failed) or a BetaApiError (the service
// answered outside 200 to 299). No time-out, retry or cache of its own: the host's time-outs apply.
import type { CloudApiResponse } from '../host/commands';
import { invoke } from '../host/invoke';

/** Put in front of every service path. */
const API_BASE = '/api';

/** Raised (without detail) when a signed-in request is refused with 401. */
export const AUTH_EXPIRED_EVENT = 'tamsel-auth-expired';

const CONNECTION_FAILED_MESSAGE = '云端连接失败，请稍后再试。';
const SESSION_EXPIRED_MESSAGE = '登录已过期，请重新登录。';
const REQUEST_FAILED_MESSAGE = '网络请求失败，请稍后再试。';

/** The host command failed: `code` is one of the host's CLOUD_… codes, absent for a bridge refusal. */
export class NativeApiError extends Error {
  override name = 'NativeApiError';
  readonly code?: string;

  constructor(message: string, code?: string) {
    super(message);
    if (code !== undefined) this.code = code;
  }
}

function member(body: unknown, key: string): unknown {
  return typeof body === 'object' && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>)[key] : undefined;
}

function serviceMessage(error: unknown): string | null {
  if (error === undefined || error === null) return null;
  const text = String(error);
  return text === '' ? null : text;
}

/** The service answered with a status outside 200 to 299; the body's `code` says what happened. */
export class BetaApiError extends Error {
  override name = 'BetaApiError';
  readonly status: number;
  readonly code?: unknown;
  readonly verificationRequired?: unknown;
  readonly email?: unknown;
  readonly expiresAt?: unknown;

  constructor(status: number, body: unknown) {
    super(serviceMessage(member(body, 'error')) ?? (status === 401 ? SESSION_EXPIRED_MESSAGE : REQUEST_FAILED_MESSAGE));
    this.status = status;
    for (const key of ['code', 'verificationRequired', 'email', 'expiresAt'] as const) {
      const value = member(body, key);
      if (value !== undefined) (this as Record<string, unknown>)[key] = value;
    }
  }
}

/** What the command bridge rejected with, as an error. */
export function toNativeApiError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  let message = '';
  let code: string | undefined;
  if (typeof reason === 'string') message = reason.trim();
  else if (typeof reason === 'object' && reason !== null) {
    const { message: text, code: reasonCode } = reason as { message?: unknown; code?: unknown };
    if (typeof text === 'string') message = text.trim();
    if (typeof reasonCode === 'string') code = reasonCode;
  }
  return new NativeApiError(message || CONNECTION_FAILED_MESSAGE, code);
}

export interface CloudApiOptions {
  /** "GET" when absent or empty. */
  method?: string;
  /** A JSON text; an empty one is sent as null. */
  body?: string;
}

const answeredListeners: ((startedAt: number) => void)[] = [];

/** `listener` hears of every 2xx answer, with the time its request was asked for. */
export function onCloudAnswered(listener: (startedAt: number) => void): void {
  answeredListeners.push(listener);
}

/** Answers the parsed body of a 2xx answer, whatever JSON value it is. */
export async function callCloudApi(path: string, options: CloudApiOptions = {}): Promise<unknown> {
  const startedAt = Date.now();
  const method = options.method ? options.method : 'GET';
  // A body that is not JSON fails here, before the host is called.
  const body: unknown = options.body ? JSON.parse(options.body) : null;
  let answer: CloudApiResponse;
  try {
    answer = await invoke('cloud_api_request', { path: API_BASE + path, method, body });
  } catch (reason) {
    throw toNativeApiError(reason);
  }
  const status = Number(answer?.status);
  if (!(status >= 200 && status < 300)) {
    if (status === 401 && !path.startsWith('/auth/') && typeof window !== 'undefined') {
      window.dispatchEvent(new Event(AUTH_EXPIRED_EVENT));
    }
    throw new BetaApiError(status, answer?.body);
  }
  // After the caller has taken the answer: a chapter's own save is settled first.
  for (const listener of answeredListeners) setTimeout(() => listener(startedAt), 0);
  return answer.body;
}

/** The text to show for a caught failure; the fallback when it has none. */
export function errorMessageOf(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  if (typeof error === 'string' && error.trim() !== '') return error.trim();
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const raw = (error as { message?: unknown }).message;
    const text = raw === null || raw === undefined ? '' : String(raw).trim();
    if (text !== '') return text;
  }
  return fallback;
}

/** A sign-in refused because the e-mail address is not confirmed yet. */
export function isEmailVerificationRequired(error: unknown): error is BetaApiError & { email: string } {
  return (
    error instanceof BetaApiError &&
    error.code === 'EMAIL_VERIFICATION_REQUIRED' &&
    error.verificationRequired === true &&
    typeof error.email === 'string' &&
    error.email !== ''
  );
}

/** A path segment: ids are percent-encoded as URI components. */
export function pathId(id: string): string {
  return encodeURIComponent(id);
}
