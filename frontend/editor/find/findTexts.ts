// The texts of the find bar and the reading preview.
import { pickText } from '../../i18n/language';

export const findText = {
  button: () => pickText('查找替换', 'Find & replace'),
  queryPlaceholder: () => pickText('在本章中查找', 'Find in this chapter'),
  replacementPlaceholder: () => pickText('替换为', 'Replace with'),
  none: () => pickText('没有找到', 'No matches'),
  position: (number: number, total: number) => pickText(`第 ${number} / ${total} 处`, `${number} / ${total}`),
  total: (total: number) => pickText(`共 ${total} 处`, `${total} ${total === 1 ? 'match' : 'matches'}`),
  previous: () => pickText('上一处', 'Previous'),
  next: () => pickText('下一处', 'Next'),
  replace: () => pickText('替换当前', 'Replace'),
  replaceAll: () => pickText('全部替换', 'Replace all'),
  replaced: (count: number) => pickText(`已替换 ${count} 处。`, `Replaced ${count} ${count === 1 ? 'match' : 'matches'}.`),
  composing: () => pickText('请先完成当前拼音选字，再执行替换。', 'Confirm the current IME candidate before replacing text.'),
  close: () => pickText('关闭查找替换', 'Close find and replace'),
  preview: () => pickText('阅读预览', 'Preview'),
  edit: () => pickText('返回编辑', 'Edit'),
};

/** The count line: no matches, the selected match's place, or the total. */
export function countText(index: number, total: number): string {
  if (total === 0) return findText.none();
  return index >= 0 ? findText.position(index + 1, total) : findText.total(total);
}
