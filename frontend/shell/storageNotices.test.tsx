// What storage tells the writer reaches the window: the library that could not open tamsel.db
// says so in the app's own box, and a failing Markdown copy shows once as a notice.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { reportStorageNotice } from '../storage/storageNotices';
import { waitFor } from '@testing-library/react';
import { appDialogMessage, render, type Rendered } from '../testing/domTesting';
import { installBridge, removeBridge } from '../testing/fakeBridge';
import { AppShell } from './AppShell';
import { bareDeskServices } from '../deskContract/deskServices';

let view: Rendered | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  removeBridge();
  vi.restoreAllMocks();
});

describe('storage notices on the desk', () => {
  it('a desktop page whose tamsel.db cannot be opened says where the library is, then a notice follows', async () => {
    // The desktop host answers every call with the SQL service's refusal.
    installBridge(async () => '{"ok":false,"error":"unable to open database file"}');
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    view = render(<AppShell services={bareDeskServices} />);
    await waitFor(() => expect(appDialogMessage()).not.toBeNull());
    const message = appDialogMessage();
    expect(message).toContain('无法打开作品库数据库 tamsel.db（unable to open database file）');
    expect(message).toContain('本次打开的作品库保存在本窗口的页面存储中');
    expect(document.querySelector('[role="dialog"][aria-label="塔姆塞"]')).not.toBeNull();

    reportStorageNotice({ message: '章节的 Markdown 文件没能写入。', lasting: false });
    await waitFor(() => expect(document.querySelector('.desk-notice')?.textContent).toBe('章节的 Markdown 文件没能写入。'));
  });
});
