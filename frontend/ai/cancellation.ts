// A request the writer cancelled is abandoned in the page: its promise rejects at once and whatever the
// host answers later is dropped. The host's own time-out still ends the exchange itself.
export class AiRequestCancelled extends Error {
  override name = 'AiRequestCancelled';

  constructor() {
    super('cancelled');
  }
}

export function isAiCancelled(failure: unknown): failure is AiRequestCancelled {
  return failure instanceof AiRequestCancelled;
}

/** `work`, or a rejection with AiRequestCancelled as soon as `signal` aborts. */
export function abandonOnAbort<T>(work: Promise<T>, signal: AbortSignal | undefined): Promise<T> {
  if (!signal) return work;
  if (signal.aborted) {
    work.catch(() => undefined);
    return Promise.reject(new AiRequestCancelled());
  }
  return new Promise<T>((resolve, reject) => {
    const abandon = () => reject(new AiRequestCancelled());
    signal.addEventListener('abort', abandon, { once: true });
    work.then(resolve, reject).finally(() => signal.removeEventListener('abort', abandon));
  });
}
