// The store's own texts, in the interface language at the moment they are produced.
import { pickText } from '../i18n/language';

/** A quoted reason followed by more text needs its own full stop. */
function endSentence(text: string, stop: string): string {
  return /[。！？.!?]$/.test(text) ? text : `${text}${stop}`;
}

export const storeText = {
  novelNameEmpty: () => pickText('小说名不能为空。', 'The novel name cannot be empty.'),
  novelNameTaken: () => pickText('已经有一本同名小说了。', 'A novel with this name already exists.'),
  importNothingKept: () => pickText('请至少保留一个要导入的章节。', 'Choose at least one chapter to import.'),
  coverInvalid: () => pickText('封面图片过大或格式不正确。', 'The cover image is too large or invalid.'),
  chapterMissing: () => pickText('没有找到当前章节。', 'The current chapter could not be found.'),
  chapterSaveFailed: () => pickText('保存失败，本机恢复草稿已保留。', 'Save failed. This device kept a recovery draft.'),
  chapterSaveWillRetry: (reason: string | null) =>
    reason === null
      ? pickText('保存失败，稍后会自动重试。', 'Save failed. It will be retried automatically.')
      : pickText(`保存失败，稍后会自动重试：${reason}`, `Save failed and will be retried: ${reason}`),
  chapterKeptOnDevice: (title: string, reason: string | null, copy: { folder: string | null; lasting: boolean }) =>
    pickText(
      `“${title}”没能写入作品库${reason ? `（${reason}）` : ''}。这段文字已保留在本机${copy.folder ? `：${copy.folder}` : ''}${copy.lasting ? '' : '（重启电脑后不再保留）'}。塔姆塞会自动重试，写入成功后移除这份草稿。`,
      `“${title}” could not be written to the library${reason ? ` (${reason})` : ''}. Its text is kept on this device${copy.folder ? ` in ${copy.folder}` : ''}${copy.lasting ? '' : ' until the computer restarts'}. Tamsel retries by itself and removes the draft once the text is written.`,
    ),
  chapterNotKept: (title: string, reason: string | null) =>
    pickText(
      `“${title}”没能写入作品库${reason ? `（${reason}）` : ''}，本机也没有地方能保留它。文字还在窗口里，塔姆塞会自动重试；保存成功之前请不要关闭窗口，也可以先把本章复制到别处。`,
      `“${title}” could not be written to the library${reason ? ` (${reason})` : ''}, and no place on this device could keep it. The text is still in the window and Tamsel keeps retrying; do not close the window before it is saved. You may copy the chapter elsewhere first.`,
    ),
  keepFailed: () => pickText('本机草稿没能保留。', 'Could not keep the draft on this device.'),
  creativeSaveFailed: () => pickText('创作资料保存失败，请重试。', 'Could not save the story workspace.'),
  draftsKeptOnDevice: () => '未同步草稿已保留在本机，网络恢复后会继续上传。',
  draftsConflicted: (count: number) =>
    `已保留 ${count} 份与云端有冲突的本机草稿，没有覆盖任何内容，请联系塔姆塞支持协助恢复。`,
  draftsRestored: (count: number) => `已自动恢复并同步 ${count} 份本机未上传草稿。`,
  keptTextsRestored: (count: number) =>
    pickText(
      `上次没能写入作品库的 ${count} 章文字已从本机草稿恢复，并已保存。`,
      `The text of ${count} ${count === 1 ? 'chapter' : 'chapters'} that could not be written last time was brought back from this device and saved.`,
    ),
  keptTextsConflicted: (count: number) =>
    pickText(
      `本机草稿里有 ${count} 章的文字与作品库中后来保存的不同，两份都已保留，没有覆盖任何内容。本机草稿在“本机草稿”文件夹中。`,
      `The device kept the text of ${count} ${count === 1 ? 'chapter' : 'chapters'} that differs from what the library saved later. Both are kept and nothing was overwritten; the device's copies are in the “本机草稿” folder.`,
    ),
  snapshotFailed: () => pickText('章节历史快照保存失败。', 'Could not save a recovery checkpoint.'),
  initializeFailed: () => pickText('塔姆塞初始化失败', 'Tamsel initialization failed'),
  structureSaveFailed: () => pickText('目录保存失败，请重试。', 'Could not save the directory.'),
  shortStoryNoChapters: () =>
    pickText('短篇使用单文档写作，不需要新建章节。', 'Short stories use one manuscript instead of chapters.'),
  shortStoryNoVolumes: () => pickText('短篇不使用分卷。', 'Short stories do not use volumes.'),
  shortStoryChapterTitle: () => pickText('正文', 'Manuscript'),
  importedVolumeWord: () => pickText('分卷', 'Volume'),
  importNotUndone: (reason: string | null, name: string) =>
    pickText(
      `导入没有完成${reason ? `：${endSentence(reason, '。')}` : '。'}已保存的部分也没能移除，书架上的“${name}”不完整，请删除它后再导入。`,
      `The import did not finish${reason ? `: ${endSentence(reason, '.')}` : '.'} The part already saved could not be removed either: “${name}” on your shelf is incomplete. Delete it and import again.`,
    ),
  restoreUnfinished: (reason: string | null) =>
    pickText(
      `章节已经恢复并打开，但后续步骤没有完成${reason ? `：${endSentence(reason, '。')}` : '。'}再点一次恢复会补完，不会多出一章。`,
      `The chapter is back and open, but the last steps did not finish${reason ? `: ${endSentence(reason, '.')}` : '.'} Restore it again to finish; no second copy is made.`,
    ),
  restoreWrongWork: () =>
    pickText('请先打开这个版本所属的作品。', 'Open the matching work before restoring this version.'),
  reviewHistoryLabel: () => pickText('AI 章节点评', 'AI chapter review'),
  publishingHistoryLabel: () => pickText('发布准备建议', 'Publishing preparation'),
};

/** The error's own message, or null when it has none. */
export function messageOf(error: unknown): string | null {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  if (typeof error === 'string' && error.trim() !== '') return error;
  return null;
}
