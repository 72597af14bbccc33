// The more menu offers the controls the row hid, as they stand at the moment it opens: a button
// becomes an entry (checked while it is pressed), a select a group of choices. Choosing an entry
// works the hidden control itself, so the menu needs no copy of what each control does.

interface MenuChoice {
  value: string;
  label: string;
}

export type MenuEntry =
  | { kind: 'action'; control: HTMLButtonElement; label: string; checked: boolean | null; disabled: boolean }
  | { kind: 'choice'; control: HTMLSelectElement; label: string; choices: MenuChoice[]; value: string; disabled: boolean };

function nameOf(control: HTMLElement): string {
  return (control.getAttribute('aria-label') ?? control.textContent ?? '').trim() || control.title;
}

/** The entries for the controls inside `items`, in their order. */
export function menuEntriesOf(items: readonly HTMLElement[]): MenuEntry[] {
  const entries: MenuEntry[] = [];
  for (const item of items) {
    for (const control of item.querySelectorAll<HTMLButtonElement | HTMLSelectElement>('button, select')) {
      if (control instanceof HTMLSelectElement) {
        const choices = [...control.options].map((option) => ({ value: option.value, label: option.text }));
        entries.push({ kind: 'choice', control, label: nameOf(control), choices, value: control.value, disabled: control.disabled });
      } else {
        const pressed = control.getAttribute('aria-pressed');
        const checked = pressed === 'true' ? true : pressed === 'false' ? false : null;
        entries.push({ kind: 'action', control, label: nameOf(control), checked, disabled: control.disabled });
      }
    }
  }
  return entries;
}

/** Works a hidden control as a click or a choice on it would. */
export function activate(entry: MenuEntry, value?: string): void {
  if (entry.disabled) return;
  if (entry.kind === 'action') {
    entry.control.click();
    return;
  }
  if (value === undefined || value === entry.control.value) return;
  // Through the element's own setter, so the page's change handler sees a real change.
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')?.set?.call(entry.control, value);
  entry.control.dispatchEvent(new Event('change', { bubbles: true }));
}
