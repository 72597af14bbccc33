// The boxes of the controls a floating panel should keep clear of, as the page lays them out now.
import type { Box } from './clearSpot';

const CONTROLS = [
  'button',
  'a[href]',
  'input:not([type="hidden"])',
  'select',
  'textarea',
  '[contenteditable="true"]',
  '[role="button"]',
  '[role="separator"]',
  '[role="tab"]',
  '[role="menuitem"]',
].join(', ');

/** Every control inside `root` with a size, in window coordinates; those inside `except` and inside dialogs are left out. */
export function controlBoxes(root: ParentNode, except: Element | null = null): Box[] {
  const boxes: Box[] = [];
  for (const element of root.querySelectorAll(CONTROLS)) {
    if (except?.contains(element) || element.closest('[role="dialog"]')) continue;
    const rect = element.getBoundingClientRect();
    if (rect.width > 0 && rect.height > 0) boxes.push({ left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom });
  }
  return boxes;
}
