import { describe, expect, it } from 'vitest';
import { settleAll } from './settleAll';
import { settle } from '../../testing/testRepository';

describe('settleAll', () => {
  it('rejects with the first failure only after every promise has settled', async () => {
    let release!: () => void;
    const slow = new Promise<void>((resolve) => (release = resolve));
    let outcome = 'pending';
    settleAll([Promise.reject(new Error('first')), slow]).then(
      () => (outcome = 'resolved'),
      (error: Error) => (outcome = error.message),
    );
    await settle();
    expect(outcome).toBe('pending');
    release();
    await settle();
    expect(outcome).toBe('first');
  });
});
