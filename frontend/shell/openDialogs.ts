// The dialogs open over the writing desk, held as one list. A dialog can ask for another over it (an AI
// failure in the review or the search offers the way to the settings, which stand above every layer),
// and one the desk opens after a save has been flushed can find another opened meanwhile: so more than
// one can be open, and each closes only itself.
import { useCallback, useState } from 'react';
import { shallow } from 'zustand/shallow';

/** A dialog of the list: its kind, and what it opens on. */
export interface OpenDialog {
  kind: string;
}

/** The list with `dialog` open: a dialog of its kind already open takes what it now opens on. */
export function withDialog<D extends OpenDialog>(open: readonly D[], dialog: D): readonly D[] {
  const current = open.find((shown) => shown.kind === dialog.kind);
  if (!current) return [...open, dialog];
  if (shallow(current, dialog)) return open;
  return open.map((shown) => (shown === current ? dialog : shown));
}

/** The list without the dialog of `kind`; the same list when none was open. */
export function withoutDialog<D extends OpenDialog>(open: readonly D[], kind: D['kind']): readonly D[] {
  return open.some((shown) => shown.kind === kind) ? open.filter((shown) => shown.kind !== kind) : open;
}

/** The open dialog of `kind`, with what it was opened on, or undefined. */
export function dialogOf<D extends OpenDialog, K extends D['kind']>(open: readonly D[], kind: K): Extract<D, { kind: K }> | undefined {
  return open.find((shown): shown is Extract<D, { kind: K }> => shown.kind === kind);
}

export function useOpenDialogs<D extends OpenDialog>() {
  const [open, setOpen] = useState<readonly D[]>([]);
  const show = useCallback((dialog: D) => setOpen((current) => withDialog(current, dialog)), []);
  const close = useCallback((kind: D['kind']) => setOpen((current) => withoutDialog(current, kind)), []);
  return { open, show, close };
}
