import { describe, expect, it } from 'vitest';
import { initialReplyState, replyReducer, type ReplyAction, type ReplyState } from './assistantReply';
import { makeMessage } from './conversations';

const question = makeMessage('user', '下一章怎么写？', '我的提问');
const answer = makeMessage('assistant', '让主角先离开京城。', '我的提问');
const edit = { selection: { chapterId: 'c1', from: 1, to: 3, text: '旧句' }, replacement: '新句' };

/** An exchange on screen with every field set, to see what each step keeps and drops. */
const shown: ReplyState = {
  conversation: [question, answer],
  replyText: '让主角先离开京城。',
  replyLabel: '我的提问',
  error: 'old error',
  busy: false,
  pendingEdit: edit,
  selectedSavedId: 's1',
};

describe('the assistant reply', () => {
  it.each<[string, ReplyState, ReplyAction, Partial<ReplyState>]>([
    [
      'a chapter shows its last answer under its label and drops the rest',
      { ...initialReplyState([]), busy: true, error: 'x', pendingEdit: edit, selectedSavedId: 's1' },
      { type: 'chapterShown', conversation: [question, answer] },
      { conversation: [question, answer], replyText: answer.content, replyLabel: '我的提问', error: null, pendingEdit: null, selectedSavedId: null, busy: true },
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
      { busy: true, error: null, pendingEdit: null, selectedSavedId: null, conversation: [question, answer], replyText: shown.replyText },
    ],
    [
      'a fresh request starts from an empty conversation',
      shown,
      { type: 'requestStarted', label: '续写', fresh: true },
      { busy: true, replyLabel: '续写', conversation: [], replyText: '' },
    ],
    ['a failed follow-up keeps the reply', shown, { type: 'requestFailed', fresh: false, error: '失败' }, { error: '失败', replyText: shown.replyText }],
    ['a failed fresh request clears the reply', shown, { type: 'requestFailed', fresh: true, error: '失败' }, { error: '失败', replyText: '' }],
    [
      'a selection action without a selection names itself and says why',
      shown,
      { type: 'selectionMissing', label: '润色', error: '请先选中' },
      { replyLabel: '润色', replyText: '', pendingEdit: null, error: '请先选中', conversation: [question, answer], busy: false },
    ],
    [
      'a selection edit starts from an empty conversation',
      shown,
      { type: 'selectionEditStarted', label: '润色' },
      { busy: true, conversation: [], replyText: '', pendingEdit: null, selectedSavedId: null, replyLabel: '润色', error: null },
    ],
    ['a proposed edit shows its replacement', initialReplyState([]), { type: 'editProposed', edit }, { replyText: '新句', pendingEdit: edit }],
    ['an applied edit says so', shown, { type: 'editApplied', notice: '已替换' }, { pendingEdit: null, error: null, replyText: '已替换' }],
    [
      'a new conversation clears everything but a running request',
      { ...shown, busy: true },
      { type: 'newConversation' },
      { conversation: [], replyText: '', replyLabel: '', error: null, pendingEdit: null, selectedSavedId: null, busy: true },
    ],
  ])('%s', (_name, before, action, expected) => {
    const untouched = { ...before };
    expect(replyReducer(before, action)).toMatchObject(expected);
    expect(before).toEqual(untouched);
  });
});
