import { describe, expect, it } from 'vitest';
import { sendInOrder } from './sendInOrder';

describe('sendInOrder', () => {
  it('sends every item in order, never more than the depth at once, and goes on past failures', async () => {
    const sent: number[] = [];
    const failures: number[] = [];
    let unanswered = 0;
    let most = 0;
    const send = async (item: number) => {
      sent.push(item);
      unanswered += 1;
      most = Math.max(most, unanswered);
      await new Promise((resolve) => setTimeout(resolve, item % 3));
      unanswered -= 1;
      if (item === 4) throw new Error('disk full');
    };
    await sendInOrder([1, 2, 3, 4, 5, 6, 7, 8, 9, 10], send, (item) => failures.push(item), 3);
    expect(sent).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(failures).toEqual([4]);
    expect(most).toBe(3);
    expect(unanswered).toBe(0);
  });
});
