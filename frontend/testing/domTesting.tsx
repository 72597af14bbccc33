// Small helpers for component tests in jsdom.
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { LanguageProvider } from '../i18n/LanguageProvider';
import { AppDialogs } from '../ui/appDialogs';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export interface Rendered {
  container: HTMLElement;
  rerender(node: ReactNode): void;
  unmount(): void;
}

export function render(node: ReactNode): Rendered {
  const container = document.createElement('div');
  document.body.appendChild(container);
  const root = createRoot(container);
  // The app's own confirmations and messages show in the same root, as they do in the app.
  const withProviders = (inner: ReactNode) => (
    <LanguageProvider>
      {inner}
      <AppDialogs />
    </LanguageProvider>
  );
  act(() => root.render(withProviders(node)));
  return {
    container,
    rerender: (next) => act(() => root.render(withProviders(next))),
    unmount: () => {
      // A question left open would otherwise greet the next test.
      for (let left = 100; left > 0 && document.querySelector('[data-app-dialog]'); left -= 1) {
        click(document.querySelector('[data-app-dialog] button'));
      }
      act(() => root.unmount());
      container.remove();
    },
  };
}

/** The text of the app's confirmation or message on screen, or null when none is shown. */
export function appDialogMessage(): string | null {
  return document.querySelector('[data-app-dialog] p')?.textContent ?? null;
}

/** Answers the app's confirmation or message on screen: agree (OK) or not (Cancel). */
export async function answerAppDialog(agree: boolean): Promise<void> {
  const box = document.querySelector('[data-app-dialog]');
  if (!box) throw new Error('no app dialog is shown');
  const buttons = box.querySelectorAll('button');
  click(agree ? buttons[buttons.length - 1] : buttons[0]);
  await settle();
}

/** Lets pending promises and the updates they cause settle. */
export async function settle(): Promise<void> {
  await act(async () => {
    for (let round = 0; round < 5; round += 1) await Promise.resolve();
  });
}

export function click(element: Element | null | undefined): void {
  if (!element) throw new Error('nothing to click');
  act(() => {
    (element as HTMLElement).click();
  });
}

/** A pointer, drag or other event with extra properties, as the browser would send it. */
export function fire(element: Element | Document | null | undefined, type: string, extra: Record<string, unknown> = {}): Event {
  if (!element) throw new Error(`nothing to send ${type} to`);
  const event = new MouseEvent(type, {
    bubbles: true,
    cancelable: true,
    clientX: Number(extra.clientX ?? 0),
    clientY: Number(extra.clientY ?? 0),
  });
  for (const [name, value] of Object.entries(extra)) {
    if (name !== 'clientX' && name !== 'clientY') Object.defineProperty(event, name, { value });
  }
  act(() => {
    element.dispatchEvent(event);
  });
  return event;
}

/** A key press, sent where the keyboard would send it: to the focused element unless told. */
export function press(key: string, target: Element | Window = document.activeElement ?? document.body): void {
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
}

/** Types into a controlled input or select the way React notices. */
export function typeInto(element: Element | null | undefined, value: string): void {
  if (!(element instanceof HTMLInputElement || element instanceof HTMLSelectElement || element instanceof HTMLTextAreaElement)) {
    throw new Error('not a form field');
  }
  const prototype = Object.getPrototypeOf(element) as object;
  const setter = Object.getOwnPropertyDescriptor(prototype, 'value')?.set;
  act(() => {
    setter?.call(element, value);
    element.dispatchEvent(new Event(element instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
  });
}

/** The button (or other element) whose accessible name or text is exactly `name`. */
export function byName(root: ParentNode, name: string, selector = 'button'): HTMLElement | undefined {
  return [...root.querySelectorAll<HTMLElement>(selector)].find(
    (element) => element.getAttribute('aria-label') === name || element.textContent?.trim() === name,
  );
}

export function byText(root: ParentNode, text: string): HTMLElement | undefined {
  return [...root.querySelectorAll<HTMLElement>('*')].find((element) => element.childElementCount === 0 && element.textContent?.trim() === text);
}
