// The row's "more" button and its menu of the hidden controls. A plain menu: it opens on the
// button (click, Enter, Space or ArrowDown), arrow keys, Home and End move through its entries,
// Enter and Space choose, and Escape, Tab or a click elsewhere close it; Escape and a choice that
// leaves the focus nowhere return it to the button.
import { Check, MoreHorizontal } from 'lucide-react';
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { menuSide } from '../../ui/menuSide';
import { activate, menuEntriesOf, type MenuEntry } from './menuEntries';
import { MORE_ATTRIBUTE, rowItems } from './rowFit';

const MENU_ID = 'writing-editor-toolbar-more';
const EDGE = 8;

interface MoreMenuProps {
  row: RefObject<HTMLElement | null>;
}

/** Hidden until the row hides something (rowFit.ts shows it). */
export function MoreMenu({ row }: MoreMenuProps) {
  const { language } = useI18n();
  const [entries, setEntries] = useState<MenuEntry[] | null>(null);
  const button = useRef<HTMLButtonElement | null>(null);
  const label = pickText('更多工具', 'More tools', language);

  const open = () => {
    const hidden = rowItems(row.current ?? document.createElement('div')).filter((item) => item.hidden);
    setEntries(menuEntriesOf(hidden));
  };
  const close = (returnFocus: boolean) => {
    setEntries(null);
    if (returnFocus) button.current?.focus();
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        aria-label={label}
        title={label}
        aria-haspopup="menu"
        aria-expanded={entries !== null}
        aria-controls={entries ? MENU_ID : undefined}
        {...{ [MORE_ATTRIBUTE]: '' }}
        // Keeps the selection in the surface while the button is pressed, as the other tools do.
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => (entries ? close(false) : open())}
        onKeyDown={(event) => {
          if (event.key !== 'ArrowDown' || entries) return;
          event.preventDefault();
          open();
        }}
        className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-lg [&>svg]:h-4 [&>svg]:w-4 ${
          entries ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'
        }`}
      >
        <MoreHorizontal aria-hidden="true" />
      </button>
      {entries && button.current && (
        <MenuPopup label={label} anchor={button.current} entries={entries} onClose={close} />
      )}
    </>
  );
}

interface MenuPopupProps {
  label: string;
  anchor: HTMLElement;
  entries: MenuEntry[];
  onClose: (returnFocus: boolean) => void;
}

function MenuPopup({ label, anchor, entries, onClose }: MenuPopupProps) {
  const menu = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ top: number; right: number; maxHeight: number } | null>(null);

  // Placed below its button, or above where the window has more room there; the first entry takes the focus.
  useLayoutEffect(() => {
    const element = menu.current;
    if (!element) return;
    const rect = anchor.getBoundingClientRect();
    const height = element.scrollHeight;
    const side = menuSide(rect, height, { top: EDGE, bottom: window.innerHeight - EDGE });
    const room = side === 'below' ? window.innerHeight - EDGE - rect.bottom - 4 : rect.top - 4 - EDGE;
    const shown = Math.min(height, room);
    setPlace({
      top: side === 'below' ? rect.bottom + 4 : rect.top - 4 - shown,
      right: window.innerWidth - rect.right,
      maxHeight: room,
    });
    menuItems(element)[0]?.focus();
  }, [anchor]);

  // A press anywhere else closes the menu; the button's own press toggles it there.
  useLayoutEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !anchor.contains(target)) onClose(false);
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [anchor, onClose]);

  const choose = (entry: MenuEntry, value?: string) => {
    activate(entry, value);
    // The control's own work may have put the focus somewhere (the editor); otherwise it goes back to the button.
    const focused = document.activeElement;
    onClose(!focused || focused === document.body || Boolean(menu.current?.contains(focused)));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = menuItems(event.currentTarget);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const moveTo = (index: number) => items[(index + items.length) % items.length]?.focus();
    switch (event.key) {
      case 'ArrowDown':
        moveTo(at + 1);
        break;
      case 'ArrowUp':
        moveTo(at - 1);
        break;
      case 'Home':
        moveTo(0);
        break;
      case 'End':
        moveTo(items.length - 1);
        break;
      case 'Escape':
        onClose(true);
        break;
      case 'Tab':
        onClose(false);
        return;
      default:
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  };

  return createPortal(
    <div
      ref={menu}
      id={MENU_ID}
      role="menu"
      aria-label={label}
      className="fixed z-[70] min-w-44 overflow-y-auto rounded-2xl border border-stone-200 bg-white p-1.5 text-sm text-ink shadow-float"
      style={place ? { top: place.top, right: place.right, maxHeight: place.maxHeight } : { visibility: 'hidden', top: 0, right: 0 }}
      onKeyDown={onKeyDown}
    >
      {entries.map((entry, index) =>
        entry.kind === 'action' ? (
          <MenuItem
            key={index}
            role={entry.checked === null ? 'menuitem' : 'menuitemcheckbox'}
            checked={entry.checked}
            disabled={entry.disabled}
            label={entry.label}
            onChoose={() => choose(entry)}
          />
        ) : (
          <div key={index} role="group" aria-label={entry.label} className="border-t border-stone-100 py-1 first:border-t-0">
            <div aria-hidden="true" className="px-2.5 pb-0.5 pt-1 text-xs text-stone-500">
              {entry.label}
            </div>
            {entry.choices.map((choice) => (
              <MenuItem
                key={choice.value}
                role="menuitemradio"
                checked={choice.value === entry.value}
                disabled={entry.disabled}
                label={choice.label}
                onChoose={() => choose(entry, choice.value)}
              />
            ))}
          </div>
        ),
      )}
    </div>,
    document.body,
  );
}

function menuItems(menu: HTMLElement): HTMLElement[] {
  return [...menu.querySelectorAll<HTMLElement>('[role^="menuitem"]')];
}

interface MenuItemProps {
  role: 'menuitem' | 'menuitemcheckbox' | 'menuitemradio';
  checked: boolean | null;
  disabled: boolean;
  label: string;
  onChoose: () => void;
}

function MenuItem({ role, checked, disabled, label, onChoose }: MenuItemProps) {
  return (
    <button
      type="button"
      role={role}
      tabIndex={-1}
      aria-checked={checked === null ? undefined : checked}
      aria-disabled={disabled || undefined}
      className="flex w-full items-center gap-2 rounded-lg px-2.5 py-1.5 text-left hover:bg-saffel-50 focus:bg-saffel-50 aria-disabled:opacity-40"
      onMouseDown={(event) => event.preventDefault()}
      onClick={onChoose}
    >
      <span aria-hidden="true" className="flex h-4 w-4 shrink-0 items-center justify-center text-saffel-700">
        {checked ? <Check className="h-4 w-4" /> : null}
      </span>
      <span className="truncate">{label}</span>
    </button>
  );
}
