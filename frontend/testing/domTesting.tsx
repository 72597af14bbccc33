// Component tests in jsdom: testing-library's render inside the app's own providers, and the few
// helpers testing-library has no equal for (the app's dialogs, events with extra properties).
import { configure, fireEvent, render as renderWithLibrary } from '@testing-library/react';
import type { ReactNode } from 'react';
import { LanguageProvider } from '../i18n/LanguageProvider';
import { AppDialogs } from '../ui/appDialogs';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
// The default second is too tight when the machine is busy; a state that never comes still fails.
configure({ asyncUtilTimeout: 10_000 });

export interface Rendered {
  container: HTMLElement;
  rerender(node: ReactNode): void;
  unmount(): void;
}

/** The app's own confirmations and messages show in the same root, as they do in the app. */
function AppProviders({ children }: { children: ReactNode }) {
  return (
    <LanguageProvider>
      {children}
      <AppDialogs />
    </LanguageProvider>
  );
}

export function render(node: ReactNode): Rendered {
  const rendered = renderWithLibrary(node, { wrapper: AppProviders });
  return {
    container: rendered.container,
    rerender: (next) => rendered.rerender(next),
    unmount: () => {
      // A question left open would otherwise greet the next test.
      for (let left = 100; left > 0 && document.querySelector('[data-app-dialog]'); left -= 1) {
        click(document.querySelector('[data-app-dialog] button'));
      }
      rendered.unmount();
      rendered.container.remove();
    },
  };
}

/** The text of the app's confirmation or message on screen, or null when none is shown. */
export function appDialogMessage(): string | null {
  return document.querySelector('[data-app-dialog] p')?.textContent ?? null;
}

/**
 * Answers the app's confirmation or message on screen: agree (OK) or not (Cancel). What the answer
 * leads to comes later; the test waits for it.
 */
export function answerAppDialog(agree: boolean): void {
  const box = document.querySelector('[data-app-dialog]');
  if (!box) throw new Error('no app dialog is shown');
  const buttons = box.querySelectorAll('button');
  click(agree ? buttons[buttons.length - 1] : buttons[0]);
}

/** A click on an element that must be there (queries here answer undefined when it is not). */
export function click(element: Element | null | undefined): void {
  if (!element) throw new Error('nothing to click');
  fireEvent.click(element);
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
  fireEvent(element, event);
  return event;
}

/** A key press, sent where the keyboard would send it: to the focused element unless told. */
export function press(key: string, target: Element | Window = document.activeElement ?? document.body): void {
  fireEvent.keyDown(target, { key });
}

/** Types into a controlled input or select the way React notices. */
export function typeInto(element: Element | null | undefined, value: string): void {
  if (!(element instanceof HTMLInputElement || element instanceof HTMLSelectElement || element instanceof HTMLTextAreaElement)) {
    throw new Error('not a form field');
  }
  if (element instanceof HTMLSelectElement) fireEvent.change(element, { target: { value } });
  else fireEvent.input(element, { target: { value } });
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
