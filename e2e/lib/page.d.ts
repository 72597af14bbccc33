// What the end-to-end tests and the benchmarks find on, or leave on, the app's page: the
// callbacks they hand to browser.execute run there, and the type check reads them against these.
export {};

// `await browser.$$(selector)` gives the array of elements (the chain's type does not say so).
declare module 'webdriverio' {
  interface ChainablePromiseArray extends PromiseLike<WebdriverIO.ElementArray> {}
}

declare global {
  // The tests query the app's own elements, which are HTML elements (as Testing Library takes them).
  interface ParentNode {
    querySelector<K extends keyof HTMLElementTagNameMap>(selectors: K): HTMLElementTagNameMap[K] | null;
    querySelector<E extends Element = HTMLElement>(selectors: string): E | null;
    querySelectorAll<K extends keyof HTMLElementTagNameMap>(selectors: K): NodeListOf<HTMLElementTagNameMap[K]>;
    querySelectorAll<E extends Element = HTMLElement>(selectors: string): NodeListOf<E>;
  }
  interface Element {
    closest<E extends Element = HTMLElement>(selectors: string): E | null;
  }
  interface Window {
    /** The host's message channel (WebKitGTK's script message handler). */
    webkit: { messageHandlers: { tamsel: { postMessage(message: unknown): Promise<any> } } };
    /** The app's hook that the host awaits before the window closes. */
    __tamselBeforeClose?: () => Promise<unknown>;
    /** The benchmarks' timing helpers (bench/lib/page.mjs) and the bare editor page. */
    __bench: any;
    __bareEditor: any;
    // Marks the tests set to see a reload, a report or a pending statement.
    e2eBeforeReopen?: boolean;
    e2eRunaway?: string;
    e2eSystemDate?: DateConstructor;
    selectionReported?: boolean;
    tamselBeforeReload?: boolean;
    tamselBenchImport?: any;
    tamselBenchSave?: any;
    tamselStuckSave?: Promise<unknown>;
  }

  // A page callback's arguments are whatever the test hands over (webdriverio would type any
  // argument it cannot tell from an element as an element); the callback's own use types them.
  namespace WebdriverIO {
    interface Browser {
      execute<R>(script: string | ((...args: any[]) => R), ...args: unknown[]): Promise<R>;
      executeAsync<R>(script: string | ((...args: any[]) => void), ...args: unknown[]): Promise<R>;
    }
  }
}
