import { afterEach, describe, expect, it, vi } from 'vitest';
import { deskRequestFor } from './deskEvents';
import { createNoticeController, NOTICE_DURATION_MS, noticeMessage } from './notice';

describe('what the desk events ask for', () => {
  it.each([
    ['tamsel-pending-draft-notice', { message: '  已自动恢复 1 份草稿。 ' }, { kind: 'notice', message: '已自动恢复 1 份草稿。' }],
    ['tamsel-pending-draft-notice', { message: '   ' }, null],
    ['tamsel-pending-draft-notice', undefined, null],
    ['tamsel-open-settings', undefined, { kind: 'openSettings' }],
    ['tamsel-open-inspiration-card', { cardId: 'inspiration-1' }, { kind: 'openInspirationCard', request: 'inspiration-1' }],
    ['tamsel-open-inspiration-card', { cardId: null }, { kind: 'openInspirationCard', request: 'new' }],
    ['tamsel-open-story-workspace', { tab: 'plotCards' }, { kind: 'openStoryWorkspace', tab: 'plotCards' }],
    ['tamsel-open-story-workspace', {}, { kind: 'openStoryWorkspace', tab: 'outline' }],
    ['tamsel-open-story-workspace', { tab: 'mindMap' }, { kind: 'openStoryWorkspace', tab: 'outline' }],
    ['tamsel-creative-ai-reference', { reference: 'x', prompt: 'y' }, null],
    ['tamsel-creative-ai-reference', { requestId: 'r1', reference: 'x', prompt: 'y' },
      { kind: 'creativeAiReference', detail: { requestId: 'r1', reference: 'x', prompt: 'y' } }],
    ['tamsel-open-review', undefined, { kind: 'openReview' }],
    ['tamsel-something-else', {}, null],
  ])('%s %j', (type, detail, request) => {
    expect(deskRequestFor(type, detail)).toEqual(request);
  });
});

describe('notices', () => {
  afterEach(() => vi.useRealTimers());

  it('a second notice within 9 seconds replaces the first and stays 9 seconds from its arrival', () => {
    vi.useFakeTimers();
    const shown: Array<string | null> = [];
    const notices = createNoticeController((message) => shown.push(message));
    notices.show('第一条');
    vi.advanceTimersByTime(5000);
    notices.show('第二条');
    vi.advanceTimersByTime(NOTICE_DURATION_MS - 1);
    expect(shown).toEqual(['第一条', '第二条']);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual(['第一条', '第二条', null]);
  });

  it('reads only non-blank messages', () => {
    expect(noticeMessage({ message: ' 好 ' })).toBe('好');
    expect(noticeMessage({ message: '' })).toBeNull();
    expect(noticeMessage({ message: 3 })).toBeNull();
    expect(noticeMessage(null)).toBeNull();
  });
});
