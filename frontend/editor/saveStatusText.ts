// The save status as the writer reads it, and its tooltip. It says a draft is kept on the device only
// when one is, and keeps saying that chapters wait until the last of them reached the library (or,
// in the cloud edition, the service), whatever later saves of other chapters did.
import { localeForLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import { translate } from '../i18n/translate';
import type { SaveStatus, UnsentChapters } from '../store';

export interface SaveStatusFacts {
  composing: boolean;
  status: SaveStatus;
  error: string | null;
  lastSavedAt: string | null;
  unsent: UnsentChapters;
  /** The cloud edition: chapters wait for the service, not for tamsel.db. */
  cloud: boolean;
}

/** Something the writer must see in red: a save failed, or chapters wait. */
export function saveStatusIsAlarm(facts: SaveStatusFacts): boolean {
  return facts.status === 'error' || facts.unsent.count > 0;
}

export function saveStatusText(facts: SaveStatusFacts, language: InterfaceLanguage): string {
  const { unsent } = facts;
  if (facts.composing) return translate('editor.composingSave', {}, language);
  if (facts.status === 'saving') return translate('editor.saving', {}, language);
  if (unsent.count > 0 && facts.cloud) {
    const count = unsent.count;
    const english = `${count} ${count === 1 ? 'chapter' : 'chapters'}`;
    return unsent.keptOnDevice
      ? pickText(`未同步 · ${count} 章`, `Not synced · ${english}`, language)
      : pickText(`未同步 · ${count} 章 · 仅在窗口中`, `Not synced · ${english} · only in this window`, language);
  }
  if (unsent.count > 0) {
    return unsent.keptOnDevice
      ? pickText('保存失败 · 本机草稿已保留', 'Save failed · recovery draft kept', language)
      : pickText('保存失败 · 仅在窗口中', 'Save failed · only in this window', language);
  }
  if (facts.status === 'error') return pickText('保存失败', 'Save failed', language);
  if (facts.status === 'saved' && facts.lastSavedAt) {
    const time = new Date(facts.lastSavedAt).toLocaleTimeString(localeForLanguage(language), { hour: '2-digit', minute: '2-digit' });
    return translate('editor.savedAt', { time }, language);
  }
  return translate('editor.autoSave', {}, language);
}

/** The tooltip: the failure's own message, then where the waiting text is. */
export function saveStatusHint(facts: SaveStatusFacts, language: InterfaceLanguage): string | undefined {
  const { unsent } = facts;
  const lines = facts.error ? [facts.error] : [];
  if (unsent.count > 0 && !unsent.keptOnDevice) {
    lines.push(pickText('本机没能保留草稿：保存成功之前请不要关闭窗口。', 'No draft could be kept on this device: do not close the window before it is saved.', language));
  } else if (unsent.count > 0 && facts.cloud) {
    lines.push(pickText('本机草稿已保留，网络恢复后会自动上传。', 'Drafts are kept on this device and uploaded once the service answers.', language));
  } else if (unsent.count > 0 && unsent.copy?.folder) {
    const until = unsent.copy.lasting ? '' : pickText('（重启电脑后不再保留）', ' (until the computer restarts)', language);
    lines.push(pickText(`本机草稿：${unsent.copy.folder}${until}`, `Draft on this device: ${unsent.copy.folder}${until}`, language));
  }
  return lines.length > 0 ? lines.join('\n') : undefined;
}
