// The row's "more" button and its menu of the hidden controls. A plain menu: it opens on the
// button (click, Enter, Space, ArrowDown or ArrowUp), and moves, chooses and closes at the keyboard
// as the other menus do (ui/menuKeys); a press elsewhere closes it too.
import { Check, MoreHorizontal } from 'lucide-react';
import { useLayoutEffect, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { useMenuKeys, type MenuKeys } from '../../ui/menuKeys';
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
  const label = pickText('更多工具', 'More tools', language);

  const open = () => {
    const hidden = rowItems(row.current ?? document.createElement('div')).filter((item) => item.hidden);
    setEntries(menuEntriesOf(hidden));
  };
  const close = () => setEntries(null);
  const { buttonProps, menuProps } = useMenuKeys({ open: entries !== null, onOpen: open, onClose: close });

  return (
    <>
      <button
        type="button"
        aria-label={label}
        title={label}
        {...buttonProps}
        aria-controls={entries ? MENU_ID : undefined}
        {...{ [MORE_ATTRIBUTE]: '' }}
        // Keeps the selection in the surface while the button is pressed, as the other tools do.
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => (entries ? close() : open())}
        className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-lg [&>svg]:h-4 [&>svg]:w-4 ${
          entries ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'
        }`}
      >
        <MoreHorizontal aria-hidden="true" />
      </button>
      {entries && (
        <MenuPopup label={label} anchor={buttonProps.ref} entries={entries} menuProps={menuProps} onClose={close} />
      )}
    </>
  );
}

interface MenuPopupProps {
  label: string;
  anchor: RefObject<HTMLButtonElement | null>;
  entries: MenuEntry[];
  menuProps: MenuKeys['menuProps'];
  onClose: () => void;
}

function MenuPopup({ label, anchor, entries, menuProps, onClose }: MenuPopupProps) {
  const menu = menuProps.ref;
  const [place, setPlace] = useState<{ top: number; right: number; maxHeight: number } | null>(null);

  // Placed below its button, or above where the window has more room there.
  useLayoutEffect(() => {
    const element = menu.current;
    const button = anchor.current;
    if (!element || !button) return;
    const rect = button.getBoundingClientRect();
    const height = element.scrollHeight;
    const side = menuSide(rect, height, { top: EDGE, bottom: window.innerHeight - EDGE });
    const room = side === 'below' ? window.innerHeight - EDGE - rect.bottom - 4 : rect.top - 4 - EDGE;
    const shown = Math.min(height, room);
    setPlace({
      top: side === 'below' ? rect.bottom + 4 : rect.top - 4 - shown,
      right: window.innerWidth - rect.right,
      maxHeight: room,
    });
  }, [anchor, menu]);

  // A press anywhere else closes the menu; the button's own press toggles it there.
  useLayoutEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !anchor.current?.contains(target)) onClose();
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [anchor, menu, onClose]);

  // The control's own work may put the focus somewhere (the editor); otherwise it stays on the button.
  const choose = (entry: MenuEntry, value?: string) => {
    activate(entry, value);
    onClose();
  };

  return createPortal(
    <div
      {...menuProps}
      id={MENU_ID}
      aria-label={label}
      className="fixed z-[70] min-w-44 overflow-y-auto rounded-2xl border border-stone-200 bg-white p-1.5 text-sm text-ink shadow-float"
      // Unplaced for the moment before it is measured; transparent, not hidden, so its first entry can take the focus.
      style={place ? { top: place.top, right: place.right, maxHeight: place.maxHeight } : { opacity: 0, top: 0, right: 0 }}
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
      disabled={disabled}
      className="flex w-full items-center gap-2 rounded-lg px-2.5 py-1.5 text-left hover:bg-saffel-50 focus:bg-saffel-50 disabled:opacity-40 disabled:hover:bg-transparent"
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
