// The texts of chapter proofreading, in the interface language at the moment they are produced.
import { pickText } from '../../i18n/language';

export const proofreadingText = {
  button: () => pickText('错别字', 'Proofread'),
  title: () => pickText('本章错别字检查', 'Chapter Proofreading'),
  subtitle: () => pickText('基础检查 · 仅查固定错词与标点', 'Automatic basic check · no AI used'),
  aiCheck: () => pickText('AI 智能错别字检查', 'AI full check'),
  checking: () => pickText('正在检查…', 'Checking…'),
  nothingFound: () => pickText('暂未发现明显错别字。', 'No likely typos found.'),
  found: (count: number) => pickText(`发现 ${count} 处需要确认`, `${count} ${count === 1 ? 'item' : 'items'} to review`),
  replace: () => pickText('替换', 'Replace'),
  ignore: () => pickText('忽略本次', 'Ignore'),
  addTerm: () => pickText('加入本书词库', 'Add to book terms'),
  localSource: () => pickText('基础检查', 'Basic check'),
  aiSource: () => pickText('AI 智能检查', 'AI check'),
  high: () => pickText('高概率错误', 'Likely typo'),
  medium: () => pickText('建议确认', 'Please confirm'),
  termsHeading: () => pickText('本书专有词库', 'Book terms'),
  termsHint: () => pickText('人物设定中的姓名会自动受到保护。', 'Character names are protected automatically.'),
  termPlaceholder: () => pickText('人名、地名或自造词', 'Name, place, invented term'),
  addTermButton: () => pickText('添加', 'Add'),
  noTerms: () => pickText('还没有手动添加专有词', 'No custom terms yet'),
  changedDuringCheck: () => pickText('检查期间正文发生了变化，请重新检查。', 'The chapter changed during the check. Run it again.'),
  composing: () => pickText('请先完成当前拼音选字，再开始检查。', 'Confirm the current IME candidate before proofreading.'),
  textChanged: () => pickText('这处原文已经变化，请重新检查。', 'This text has changed. Run proofreading again.'),
  replaceAll: () => pickText('一键替换全部', 'Replace all suggestions'),
  replaced: (count: number) =>
    pickText(`已一键替换 ${count} 处。`, `Replaced ${count} ${count === 1 ? 'suggestion' : 'suggestions'}.`),
  failed: () => pickText('校对失败，请稍后再试。', 'Proofreading failed. Please try again.'),
  termNotSaved: () => pickText('专有词保存失败，请再试一次。', 'Could not save this book term.'),
  close: () => pickText('关闭', 'Close'),
  removeTerm: (term: string) => pickText(`移除“${term}”`, `Remove “${term}”`),
};
