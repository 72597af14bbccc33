// The texts of chapter history, in the interface language at the moment they are produced.
import { pickText } from '../i18n/language';
import type { ChapterHistoryEntry } from './historyEntries';

export const historyText = {
  dialogLabel: () => pickText('章节历史与恢复', 'Chapter history and recovery'),
  title: () => pickText('章节历史', 'Chapter history'),
  subtitle: () =>
    pickText(
      '每 5 分钟、大幅删减前自动保存；每章保留最近 20 个版本，已删章节保留 30 天。',
      'Saved every 5 minutes and before substantial deletion. The latest 20 versions per chapter and deleted chapters for 30 days are retained.',
    ),
  saveNow: () => pickText('立即保存版本', 'Save version now'),
  versionsTab: (count: number) => pickText(`当前章节 ${count}`, `Versions ${count}`),
  deletedTab: (count: number) => pickText(`最近删除 ${count}`, `Deleted ${count}`),
  emptyVersions: () =>
    pickText(
      '还没有历史版本。继续写作后会自动生成，也可立即手动保存。',
      'No versions yet. Keep writing to create them automatically, or save one now.',
    ),
  emptyDeleted: () => pickText('最近没有删除过章节。', 'No recently deleted chapters.'),
  copy: () => pickText('复制全文', 'Copy all'),
  copied: () => pickText('已复制', 'Copied'),
  restoreVersion: () => pickText('恢复此版本', 'Restore version'),
  restoreChapter: () => pickText('恢复章节', 'Restore chapter'),
  emptyPreview: () => pickText('（这个版本没有正文）', '(This version has no manuscript text)'),
  noSelection: () => pickText('选择一个版本查看正文', 'Select a version to preview'),
  close: () => pickText('关闭', 'Close'),
  words: () => pickText('字', 'words'),
  confirmVersion: () =>
    pickText(
      '恢复后会替换当前章节的标题和正文，当前内容会先自动备份。继续吗？',
      'This replaces the current title and manuscript. The current content will be backed up first. Continue?',
    ),
  confirmDeleted: (title: string) =>
    pickText(`恢复章节“${title}”吗？恢复后会直接打开它。`, `Restore “${title}”? It will open after recovery.`),
  listFailed: () => pickText('历史版本读取失败。', 'Could not load version history.'),
  manualFailed: () => pickText('手动版本保存失败。', 'Could not save this version.'),
  restoreFailed: () => pickText('恢复失败，当前正文没有被修改。', 'Restore failed. The current manuscript was not changed.'),
  copyFailed: () => pickText('复制失败，请在预览中手动选择文字。', 'Copy failed. Select the preview text manually.'),
  noRoom: () =>
    pickText(
      '本机存放章节历史的空间已满，这次没能保存历史版本。请清理磁盘空间后再试。',
      'There is no room left on this device for chapter history, so this version was not kept. Free some disk space and try again.',
    ),
  noRoomToDelete: () =>
    pickText(
      '本机存放章节历史的空间已满，无法先把这一章存入“最近删除”，所以没有删除它。请清理磁盘空间后再试。',
      'There is no room left on this device to keep this chapter under Deleted, so it was not deleted. Free some disk space and try again.',
    ),
};

export function kindLabel(entry: ChapterHistoryEntry): string {
  if (entry.kind === 'deleted') return pickText('删除前归档', 'Deleted chapter');
  if (entry.reason === 'manual') return pickText('手动保存', 'Manual version');
  if (entry.reason === 'before_restore') return pickText('恢复前备份', 'Before restore');
  return pickText('自动版本', 'Automatic checkpoint');
}

/** Year, two-digit month and day, two-digit hour and minute; an unreadable time as stored. */
export function historyTime(iso: string, locale: string): string {
  const time = Date.parse(iso);
  if (Number.isNaN(time)) return iso;
  return new Intl.DateTimeFormat(locale, {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
  }).format(new Date(time));
}
