import { describe, expect, it, vi } from 'vitest';

vi.mock('../config/build', async (original) => ({ ...(await original<typeof import('../config/build')>()), isCloudMode: true }));

const { setRepositoryUser } = await import('../storage/selectRepository');
const { selectCloudRepository: selectRepository } = await import('./cloudRepositorySelection');

describe('selectRepository (cloud mode)', () => {
  it('without a signed-in user fails, and the failure stays selected until the user changes', async () => {
    const first = selectRepository();
    await expect(first).rejects.toThrow('登录状态尚未完成，无法打开云端作品缓存。');
    expect(selectRepository()).toBe(first);
    setRepositoryUser('u1');
    expect(selectRepository()).not.toBe(first);
    await selectRepository().catch(() => {});
  });
});
