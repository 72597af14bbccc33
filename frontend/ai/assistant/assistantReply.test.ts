import { describe, expect, it } from 'vitest';
import { initialReplyState, replyReducer, type ReplyAction, type ReplyState } from './assistantReply';
import { makeMessage } from './conversations';

const question = makeMessage('user', '下一章怎么写？', '我的提问');
const answer = makeMessage('assistant', '让主角先离开京城。', '我的提问');
const edit = { selection: { chapterId: 'c1', from: 1, to: 3, text: '旧句' }, replacement: '新句' };
const failure = (text: string) => ({ text, detail: '' });

/** An exchange on screen with every field set, to see what each step keeps and drops. */
const shown: ReplyState = {
  conversation: [question, answer],
  replyText: '让主角先离开京城。',
  replyLabel: '我的提问',
  error: failure('old error'),
  pendingEdit: edit,
  selectedSavedId: 's1',
};

describe('the assistant reply', () => {
  it.each<[string, ReplyState, ReplyAction, Partial<ReplyState>]>([
    [
      'a chapter shows its last answer under its label and drops the rest',
      { ...initialReplyState([]), error: failure('x'), pendingEdit: edit, selectedSavedId: 's1' },
      { type: 'chapterShown', conversation: [question, answer] },
      { conversation: [question, answer], replyText: answer.content, replyLabel: '我的提问', error: null, pendingEdit: null, selectedSavedId: null },
    ],
    [
      'a chapter shows the failure that came for it while another chapter was shown',
      shown,
      { type: 'chapterShown', conversation: [question], error: failure('超时') },
      { error: failure('超时'), pendingEdit: null },
    ],
    [
      'a chapter without an answer shows no reply',
      shown,
      { type: 'chapterShown', conversation: [question] },
      { replyText: '', replyLabel: '' },
    ],
    [
      'a follow-up question keeps the conversation and the reply until its answer',
      shown,
      { type: 'requestStarted', label: '我的提问', fresh: false },
      { error: null, pendingEdit: null, selectedSavedId: null, conversation: [question, answer], replyText: shown.replyText },
    ],
    [
      'a fresh request starts from an empty conversation',
      shown,
      { type: 'requestStarted', label: '续写', fresh: true },
      { replyLabel: '续写', conversation: [], replyText: '' },
    ],
    [
      'an answer shows, and puts an earlier failure behind it',
      shown,
      { type: 'answerShown', conversation: [question, answer, question, answer], answer: answer.content },
      { error: null, conversation: [question, answer, question, answer], replyText: answer.content },
    ],
    ['a failed follow-up keeps the reply', shown, { type: 'requestFailed', fresh: false, error: failure('失败') }, { error: failure('失败'), replyText: shown.replyText }],
    ['a failed fresh request clears the reply', shown, { type: 'requestFailed', fresh: true, error: failure('失败') }, { error: failure('失败'), replyText: '' }],
    [
      'a selection action without a selection names itself and says why',
      shown,
      { type: 'selectionMissing', label: '润色', error: failure('请先选中') },
      { replyLabel: '润色', replyText: '', pendingEdit: null, error: failure('请先选中'), conversation: [question, answer] },
    ],
    [
      'a selection edit starts from an empty conversation',
      shown,
      { type: 'selectionEditStarted', label: '润色' },
      { conversation: [], replyText: '', pendingEdit: null, selectedSavedId: null, replyLabel: '润色', error: null },
    ],
    ['a proposed edit shows its replacement', initialReplyState([]), { type: 'editProposed', edit }, { replyText: '新句', pendingEdit: edit }],
    ['an applied edit says so', shown, { type: 'editApplied', notice: '已替换' }, { pendingEdit: null, error: null, replyText: '已替换' }],
    [
      'a new conversation clears everything',
      shown,
      { type: 'newConversation' },
      { conversation: [], replyText: '', replyLabel: '', error: null, pendingEdit: null, selectedSavedId: null },
    ],
  ])('%s', (_name, before, action, expected) => {
    const untouched = { ...before };
    expect(replyReducer(before, action)).toMatchObject(expected);
    expect(before).toEqual(untouched);
  });
});
