// The assistant panel's own texts, in the interface language at the moment they are shown.
import { pickText } from '../../i18n/language';
import { outlineLimitNotice } from '../../draftAdoption';

export const assistantText = {
  requestFailed: () => pickText('暂时连接不上 AI，请稍后再试。', 'Could not reach AI. Please try again later.'),
  selectFirst: () =>
    pickText('请先在中间编辑器里选中要处理的一段文字，再点击这个按钮。', 'Select the passage you want to edit in the main editor, then choose this tool.'),
  noReplacement: () => pickText('AI 没有返回可替换的文字，请再试一次。', 'AI did not return replacement text. Please try again.'),
  editRefused: () => pickText('原文已经发生变化，请重新选择后再试。', 'The original text changed. Select it again and retry.'),
  noEditor: () => pickText('没有找到当前编辑器，请重新打开这一章后再试。', 'The active editor could not be found. Reopen this chapter and try again.'),
  replaced: () =>
    pickText('已替换选中的文字。你仍然可以使用编辑器“撤销”恢复原文。', 'The selected text was replaced. You can still use Undo in the editor to restore it.'),
  deleteFailed: () => pickText('删除历史记录失败，请稍后再试。', 'Could not delete this history item.'),
  memoryFailed: () => pickText('故事脉络生成失败，请稍后再试。', 'Could not generate story memory. Please try again later.'),
  myQuestion: () => pickText('我的问题', 'My Question'),
  rescueLabel: () => pickText('卡文急救', 'Writer Rescue'),
  deleteQuestion: () => pickText('确定删除这条 AI 历史结果吗？', 'Delete this saved AI result?'),
  savedResults: () => pickText('AI 历史结果', 'Saved AI results'),
  savedNote: () => pickText('按章节保存；不会在历史中重复保存提问或正文片段。', 'Saved per chapter. Prompts and manuscript excerpts are not copied here.'),
  savedClose: () => pickText('收起', 'Close'),
  savedEmpty: () => pickText('本章之后生成的点评、润色和建议会显示在这里。', 'AI feedback and edits for this chapter will appear here.'),
  delete: () => pickText('删除', 'Delete'),
  readOnlySaved: () => pickText('只读历史结果', 'Read-only saved result'),
  errorNote: () =>
    pickText(
      'AI 请求不会修改正文，保存结果请以编辑器的保存状态为准。',
      'The AI request does not change your manuscript. Check the editor save status for the latest save result.',
    ),
  storyContext: () => pickText('参考创作资料', 'Story context'),
  contextCounts: (outline: number, characters: number, cards: number) =>
    pickText(`大纲 ${outline} · 人物 ${characters} · 卡片 ${cards}`, `${outline} outline · ${characters} cast · ${cards} cards`),
  contextNote: () => pickText('只有勾选的资料会随下一次 AI 请求发送。', 'Only checked items are sent with your next AI request.'),
  contextAuto: () => pickText('自动', 'Auto'),
  contextClear: () => pickText('清空', 'Clear'),
  contextEmpty: () => pickText('先在左侧创作资料中添加大纲、人物或剧情卡。', 'Add outline, character, or plot cards in the story workspace first.'),
  groupOutline: () => pickText('故事大纲', 'Outline'),
  groupCharacters: () => pickText('人物设定', 'Characters'),
  groupPlotCards: () => pickText('剧情卡片', 'Plot cards'),
  addedToContext: (name: string) => pickText(`已带入 AI：${name}`, `Added to AI context: ${name}`),
  adoptButton: (count: number) => pickText(`预览并采用 · ${count} 项`, `Preview & adopt · ${count} items`),
  adopted: ({ added, merged, overLimit }: { added: number; merged: number; overLimit: number }) =>
    pickText(
      `已新增 ${added} 项${merged !== 0 ? `，并补全 ${merged} 张人物卡` : ''}。`,
      `Adopted ${added} new items${merged !== 0 ? ` and filled ${merged} character card(s)` : ''}.`,
    ) + (overLimit !== 0 ? ` ${outlineLimitNotice(overLimit)}` : ''),
  send: () => pickText('发送', 'Send'),
  cancelRequest: (label: string) => pickText(`取消“${label}”`, `Cancel “${label}”`),
  cloudMemoryTiming: () => pickText('只在你点击生成时整理本章脉络', 'Made only when you ask for it'),
  cloudStartHint: () =>
    pickText('写满100字后，点击生成即可整理章节大纲和人物事件卡。', 'After 100 words, click Generate to organize the outline and character event cards.'),
  cloudNoMemoryHint: () => pickText('需要时点击下方按钮生成。', 'Generate it whenever you need it.'),
  adoptMemory: () => pickText('把本章故事脉络采用到创作资料', 'Adopt this chapter memory into the story workspace'),
  adoptMemoryStale: () => pickText('章节已有新内容，请先刷新故事脉络再导入。', 'Refresh this memory before importing it.'),
  panelFailed: () => pickText('AI 面板出了点问题，正文没有受到影响。', 'The AI panel ran into a problem. Your manuscript is unaffected.'),
  retry: () => pickText('重新打开', 'Reopen'),
};
