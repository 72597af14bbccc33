import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DeskAccountContext, localAccount, type DeskAccount, type DeskUser } from '../deskContract/account';
import { installCloudHost, removeCloudHost, servicePath } from '../testing/cloudHost';
import { waitFor } from '@testing-library/react';
import { byName, byText, click, render, typeInto } from '../testing/domTesting';
import { AccountSection, cleanNickname, deletionConfirmed } from './AccountSection';
import { page } from './page';

const emailUser: DeskUser = { id: 'u1', email: 'Writer@Example.cn', nickname: '青山' };
const phoneUser: DeskUser = { id: 'u2', email: '', nickname: '', authMethod: 'phone', phoneMasked: '138****5678' };

describe('the account rules', () => {
  it.each([
    ['两个词   \t隔开', '两个词 隔开'],
    ['   ', null],
    ['一'.repeat(30), '一'.repeat(30)],
    ['一'.repeat(31), null],
    ['😀'.repeat(30), '😀'.repeat(30)],
    ['😀'.repeat(31), null],
  ])('cleanNickname(%j) is %j', (typed, cleaned) => {
    expect(cleanNickname(typed)).toBe(cleaned);
  });

  it.each([
    [emailUser, '  writer@example.CN ', true],
    [emailUser, 'writer@example', false],
    [{ ...emailUser, email: '' }, '', false],
    [phoneUser, '138 1234 5678', true],
    [phoneUser, '128 1234 5678', false],
  ])('deletion confirmation for %o with %j: %s', (user, typed, matches) => {
    expect(deletionConfirmed(user, typed)).toBe(matches);
  });
});

describe('AccountSection', () => {
  let busy: boolean[];
  let host: ReturnType<typeof installCloudHost>;
  beforeEach(() => {
    busy = [];
    vi.spyOn(page, 'reload').mockImplementation(() => undefined);
    host = installCloudHost(() => ({ status: 200, body: { ok: true } }));
  });
  afterEach(() => {
    removeCloudHost();
    vi.restoreAllMocks();
  });

  function show(user: DeskUser, updateNickname = vi.fn(async (nickname: string) => ({ ...user, nickname }))) {
    const account: DeskAccount = { ...localAccount, authProvider: 'cloudbase', cloudBeta: true, user, updateNickname };
    const view = render(
      <DeskAccountContext.Provider value={account}>
        <AccountSection resetKey={1} onBusyChange={(value) => busy.push(value)} />
      </DeskAccountContext.Provider>,
    );
    return { view, updateNickname };
  }

  it('shows the masked phone of a phone account and nothing without a cloud user', () => {
    const { view } = show(phoneUser);
    expect(view.container.querySelector('[data-account-identity]')?.textContent).toBe('138****5678');
    view.unmount();
    const local = render(<AccountSection resetKey={1} onBusyChange={() => undefined} />);
    expect(local.container.textContent).toBe('');
    local.unmount();
  });

  it('keeps the save button off for the current name and blanks, and saves a cleaned name', async () => {
    const { view, updateNickname } = show(emailUser);
    const field = view.container.querySelector<HTMLInputElement>('input[aria-label="昵称／笔名"]');
    const save = () => byName(view.container, '保存称呼') as HTMLButtonElement;
    expect(save().disabled).toBe(true);
    typeInto(field, '   ');
    expect(save().disabled).toBe(true);
    typeInto(field, ' 远山   \t近水 ');
    click(save());
    await waitFor(() => expect(byText(view.container, '昵称／笔名已保存。')).toBeDefined());
    expect(updateNickname).toHaveBeenCalledWith('远山 近水');
    expect(byText(view.container, '昵称／笔名已保存。')).toBeDefined();
    view.unmount();
  });

  it('checks passwords before sending, then sends the change', async () => {
    const { view } = show(emailUser);
    const [current, next, confirm] = view.container.querySelectorAll<HTMLInputElement>('input[type="password"]');
    typeInto(current, 'quiet2026');
    typeInto(next, 'quiet2026');
    typeInto(confirm, 'quiet2026');
    click(byName(view.container, '修改登录密码'));
    await waitFor(() => expect(byText(view.container, '新密码不能与当前密码相同。')).toBeDefined());
    expect(host.calls).toEqual([]);
    typeInto(next, 'louder2027');
    typeInto(confirm, 'louder2027');
    click(byName(view.container, '修改登录密码'));
    await waitFor(() => expect(byText(view.container, '密码修改成功，其他设备的登录状态已失效。')).toBeDefined());
    expect(host.calls.map((call) => [servicePath(call), call.method, call.body])).toEqual([
      ['/auth/password', 'POST', { currentPassword: 'quiet2026', newPassword: 'louder2027' }],
    ]);
    expect(byText(view.container, '密码修改成功，其他设备的登录状态已失效。')).toBeDefined();
    view.unmount();
  });

  it('deletes the account with the confirmation as typed, keeps the dialog open meanwhile, then reloads', async () => {
    const { view } = show(phoneUser);
    click(byName(view.container, '我要删除账号'));
    const final = () => byName(view.container, '永久删除我的账号') as HTMLButtonElement;
    typeInto([...view.container.querySelectorAll('input[type="password"]')].at(-1), 'quiet2026');
    typeInto(view.container.querySelector('input[placeholder="138****5678"]'), '138 1234 5678');
    expect(final().disabled).toBe(true);
    click(view.container.querySelector('input[type="checkbox"]'));
    expect(final().disabled).toBe(false);
    click(final());
    await waitFor(() => expect(page.reload).toHaveBeenCalledTimes(1));
    expect(host.calls[0]?.body).toEqual({ currentPassword: 'quiet2026', confirmIdentity: '138 1234 5678' });
    expect(busy).toContain(true);
    expect(page.reload).toHaveBeenCalledTimes(1);
    view.unmount();
  });
});
