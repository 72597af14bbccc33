import { describe, expect, it } from 'vitest';
import { dialogOf, withDialog, withoutDialog } from './openDialogs';

type Dialog = { kind: 'settings' } | { kind: 'review' } | { kind: 'workspace'; tab: string };

describe('open dialogs', () => {
  it('keeps a dialog opened over another, and closes only the one asked', () => {
    const review = withDialog<Dialog>([], { kind: 'review' });
    const both = withDialog(review, { kind: 'settings' });
    expect(both.map((dialog) => dialog.kind)).toEqual(['review', 'settings']);
    expect(withoutDialog(both, 'settings')).toEqual([{ kind: 'review' }]);
    expect(withoutDialog(both, 'review')).toEqual([{ kind: 'settings' }]);
  });

  it('gives an open dialog what it is opened on again, in its place', () => {
    const open = withDialog<Dialog>(withDialog<Dialog>([], { kind: 'workspace', tab: 'outline' }), { kind: 'settings' });
    const moved = withDialog(open, { kind: 'workspace', tab: 'characters' });
    expect(moved).toEqual([{ kind: 'workspace', tab: 'characters' }, { kind: 'settings' }]);
    expect(dialogOf(moved, 'workspace')?.tab).toBe('characters');
    expect(dialogOf(moved, 'review')).toBeUndefined();
  });

  it('answers the same list when nothing changes', () => {
    const open = withDialog<Dialog>([], { kind: 'workspace', tab: 'outline' });
    expect(withDialog(open, { kind: 'workspace', tab: 'outline' })).toBe(open);
    expect(withoutDialog(open, 'settings')).toBe(open);
  });
});
