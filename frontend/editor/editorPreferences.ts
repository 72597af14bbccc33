// The editor's two device keys. Reading never fails visibly and a refused write is ignored.
import { deviceStorage } from '../storage/deviceStorage';

const WRITING_GUIDE_KEY = 'tamsel-writing-guide-v1';
export const FORMAT_TOOLBAR_COLLAPSED_KEY = 'tamsel-writing-format-toolbar-collapsed-v1';

function read(key: string): string | null {
  try {
    return deviceStorage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    deviceStorage()?.setItem(key, value);
  } catch {
    // kept for this run only
  }
}

/** Collapsed only when the key says so; anything else, or an unreadable key, is expanded. */
export function readToolbarCollapsed(): boolean {
  return read(FORMAT_TOOLBAR_COLLAPSED_KEY) === 'collapsed';
}

export function writeToolbarCollapsed(collapsed: boolean): void {
  write(FORMAT_TOOLBAR_COLLAPSED_KEY, collapsed ? 'collapsed' : 'expanded');
}

/** The first-use guide shows unless dismissed (also when the key cannot be read). */
export function readWritingGuideDismissed(): boolean {
  return read(WRITING_GUIDE_KEY) === 'dismissed';
}

export function dismissWritingGuide(): void {
  write(WRITING_GUIDE_KEY, 'dismissed');
}
