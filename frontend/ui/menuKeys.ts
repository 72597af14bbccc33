// A menu opened from a button, at the keyboard: the menu's first entry takes the focus when it
// opens, the arrow keys, Home and End move between its entries, Escape closes it, Tab closes it and
// goes on from its button, and the focus goes back to the button when the menu closes from inside
// (an entry chosen, Escape). The owner keeps whether the menu is open; the entries are the menu's
// items (`menuEntry`, or a checkbox or radio item) and its selects, the ones that are not disabled.
import { useLayoutEffect, useRef, type FocusEvent, type KeyboardEvent, type MouseEvent } from 'react';

/** The attributes of a menu's entry: reached with the arrow keys, not with Tab. */
export const menuEntry = { role: 'menuitem', tabIndex: -1 } as const;

const ENTRY = '[role^="menuitem"]';
const ENTRIES = `${ENTRY}:not(:disabled), select:not(:disabled)`;

export interface MenuKeysOptions {
  open: boolean;
  /** The owner opens the menu (an arrow key on its closed button). */
  onOpen: () => void;
  onClose: () => void;
}

type Where = 'first' | 'last';

function entriesOf(menu: HTMLElement | null): HTMLElement[] {
  return menu ? [...menu.querySelectorAll<HTMLElement>(ENTRIES)] : [];
}

export type MenuKeys = ReturnType<typeof useMenuKeys>;

export function useMenuKeys({ open, onOpen, onClose }: MenuKeysOptions) {
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  // The entry that takes the focus at the next opening.
  const openAt = useRef<Where>('first');
  const wasOpen = useRef(open);

  useLayoutEffect(() => {
    const closed = wasOpen.current && !open;
    wasOpen.current = open;
    if (open) {
      // Its owner places the menu where it shows; the entry takes the focus where it is.
      const entries = entriesOf(menuRef.current);
      (openAt.current === 'first' ? entries[0] : entries[entries.length - 1])?.focus({ preventScroll: true });
      openAt.current = 'first';
    } else if (closed && (document.activeElement === document.body || document.activeElement === null)) {
      // The focused entry went with the menu.
      buttonRef.current?.focus();
    }
  }, [open]);

  const moveTo = (target: HTMLElement | undefined) => target?.focus();

  const onButtonKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (!open && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      openAt.current = event.key === 'ArrowDown' ? 'first' : 'last';
      onOpen();
    } else if (open && event.key === 'Escape') {
      event.preventDefault();
      onClose();
    }
  };

  const onMenuKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.nativeEvent.isComposing) return;
    const entries = entriesOf(menuRef.current);
    const at = entries.findIndex((entry) => entry === document.activeElement || entry.contains(document.activeElement));
    switch (event.key) {
      case 'ArrowDown':
      case 'ArrowUp': {
        // Also on a select: the arrows move through the menu, and never change the select's choice
        // (that would move the chapter); Space or Enter opens its list.
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        const from = at === -1 ? (step === 1 ? -1 : 0) : at;
        moveTo(entries[(from + step + entries.length) % entries.length]);
        break;
      }
      case 'Home':
      case 'End':
        event.preventDefault();
        moveTo(event.key === 'Home' ? entries[0] : entries[entries.length - 1]);
        break;
      case 'Escape':
        event.preventDefault();
        onClose();
        buttonRef.current?.focus();
        break;
      case 'Tab':
        // The menu stands for its button in the Tab order, wherever it is drawn: Tab goes on to the
        // control after the button, Shift+Tab stops on the button itself.
        buttonRef.current?.focus();
        if (event.shiftKey) event.preventDefault();
        onClose();
        break;
    }
  };

  // A chosen entry's action may open a dialog, which gives the focus back to the element that had it.
  const onMenuClickCapture = (event: MouseEvent<HTMLElement>) => {
    if (event.target instanceof Element && event.target.closest(ENTRY)) buttonRef.current?.focus();
  };

  // A click elsewhere that takes the focus, or any other way the focus leaves the menu, closes it. Its button toggles it itself.
  const onMenuBlur = (event: FocusEvent<HTMLElement>) => {
    const next = event.relatedTarget;
    if (next instanceof Node && !menuRef.current?.contains(next) && !buttonRef.current?.contains(next)) onClose();
  };

  return {
    buttonProps: { ref: buttonRef, 'aria-haspopup': 'menu', 'aria-expanded': open, onKeyDown: onButtonKeyDown } as const,
    menuProps: { ref: menuRef, role: 'menu', onKeyDown: onMenuKeyDown, onClickCapture: onMenuClickCapture, onBlur: onMenuBlur } as const,
  };
}
