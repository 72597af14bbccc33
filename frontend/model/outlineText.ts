import { getInterfaceLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import type { OutlineBeat } from './records';

/** The text outline made from beats: "## title", the detail on the next line, one blank line between beats. */
export function outlineBeatsToText(beats: readonly OutlineBeat[], language: InterfaceLanguage = getInterfaceLanguage()): string {
  return [...beats]
    .sort((a, b) => a.position - b.position)
    .map((beat) => {
      const title = String(beat.title ?? '').trim() || pickText('未命名情节点', 'Untitled beat', language);
      const detail = String(beat.detail ?? '').trim();
      return detail === '' ? `## ${title}` : `## ${title}\n${detail}`;
    })
    .join('\n\n');
}
