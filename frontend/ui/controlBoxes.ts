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

/** Every control inside `root` with a size, in window coordinates; those `skip` names and those inside dialogs are left out. */
export function controlBoxes(root: ParentNode, skip: (control: Element) => boolean = () => false): Box[] {
  const boxes: Box[] = [];
  for (const element of root.querySelectorAll(CONTROLS)) {
    if (skip(element) || element.closest('[role="dialog"]')) continue;
    const box = boxOf(element);
    if (box.right > box.left && box.bottom > box.top) boxes.push(box);
  }
  return boxes;
}

export function boxOf(element: Element): Box {
  const rect = element.getBoundingClientRect();
  return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
}
