import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../i18n/language';
import { installCloudHost, removeCloudHost, servicePath, type CloudCall, type CloudHostReply } from '../testing/cloudHost';
import { waitFor } from '@testing-library/react';
import { byName, byText, click, render } from '../testing/domTesting';
import { MessagesDialog } from './MessagesDialog';

const messages = [
  { id: 'm/1', title: '版本更新', titleEn: '', body: '第一行\n<b>第二行</b>', kind: 'update', publishedAt: '2026-03-01T08:05:00.000Z', readAt: null },
  { id: 'm2', title: '维护通知', titleEn: 'Maintenance notice', body: '今晚维护', bodyEn: 'Tonight', kind: 'maintenance', publishedAt: '2026-03-02T08:05:00.000Z', readAt: '2026-03-02T09:00:00.000Z' },
];

describe('MessagesDialog', () => {
  let unread: number[];
  let route: (call: CloudCall) => CloudHostReply;
  let host: ReturnType<typeof installCloudHost>;
  beforeEach(() => {
    unread = [];
    route = (call) =>
      servicePath(call) === '/messages'
        ? { status: 200, body: { messages, unreadCount: 1 } }
        : { status: 200, body: { readAt: '2026-03-03T00:00:00.000Z' } };
    host = installCloudHost((call) => route(call));
  });
  afterEach(() => {
    removeCloudHost();
    localStorage.clear();
  });

  const show = () => render(<MessagesDialog open onClose={() => undefined} onUnreadChange={(count) => unread.push(count)} />);
  const posts = () => host.calls.filter((call) => call.method === 'POST').map(servicePath);

  it('shows the list, opens a message as text and marks it read once', async () => {
    const view = show();
    await waitFor(() => expect(unread).toEqual([1]));
    click(view.container.querySelector('[data-message-id="m2"] button'));
    await waitFor(() => expect(view.container.querySelector('[data-message-id="m2"] p')).not.toBeNull());
    expect(posts()).toEqual([]);
    click(view.container.querySelector('[data-message-id="m/1"] button'));
    await waitFor(() => expect(unread).toEqual([1, 0]));
    expect(posts()).toEqual(['/messages/m%2F1/read']);
    const body = view.container.querySelector('[data-message-id="m/1"] p');
    expect(body?.textContent).toBe('第一行\n<b>第二行</b>');
    expect(body?.querySelector('b')).toBeNull();
    expect(unread).toEqual([1, 0]);
    view.unmount();
  });

  it('mark all read marks every message and sends the count 0', async () => {
    const view = show();
    await waitFor(() => expect(byName(view.container, '全部已读')).toBeDefined());
    click(byName(view.container, '全部已读'));
    await waitFor(() => expect(unread.at(-1)).toBe(0));
    expect(posts()).toEqual(['/messages/read-all']);
    expect(view.container.querySelectorAll('[data-unread]')).toHaveLength(0);
    expect(unread.at(-1)).toBe(0);
    expect(byName(view.container, '全部已读')).toBeUndefined();
    view.unmount();
  });

  it('in English shows the Chinese title when the English one is empty, and the failure text of a load', async () => {
    setCurrentLanguage('en');
    localStorage.setItem('tamsel-language', 'en');
    const view = show();
    await waitFor(() => expect(byText(view.container, '版本更新')).toBeDefined());
    expect(byText(view.container, 'Maintenance notice')).toBeDefined();
    view.unmount();
    route = () => ({ error: { code: 'CLOUD_CONNECTION_FAILED', message: '' } });
    const failed = show();
    await waitFor(() => expect(failed.container.querySelector('[role="alert"]')?.textContent).toBe('云端连接失败，请稍后再试。'));
    failed.unmount();
    setCurrentLanguage('zh-CN');
  });
});
