// Confirmation texts of the directory, in the interface language.
import { pickText, type InterfaceLanguage } from '../i18n/language';

export function deleteVolumeConfirmation(title: string, chapterCount: number, language: InterfaceLanguage): string {
  if (chapterCount <= 0) return pickText(`删除空分卷“${title}”？`, `Delete the empty volume “${title}”?`, language);
  return pickText(
    `删除分卷“${title}”？其中 ${chapterCount} 个章节会保留，并自动移到“未分卷”。`,
    `Delete “${title}”? Its ${chapterCount} chapter${chapterCount === 1 ? '' : 's'} will be kept and moved to Unfiled.`,
    language,
  );
}

export function deleteChapterConfirmationInManager(title: string, language: InterfaceLanguage): string {
  return pickText(`删除章节“${title}”？此操作无法撤销。`, `Delete “${title}”? This cannot be undone.`, language);
}
