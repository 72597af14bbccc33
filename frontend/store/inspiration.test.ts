import { describe, expect, it } from 'vitest';
import type { InspirationCard } from '../model/records';
import { freshTestRepositoryEachTest, type TestRepository } from '../testing/testRepository';
import { novel, startTestStore } from '../testing/testStore';

let repo: TestRepository;
freshTestRepositoryEachTest((created) => (repo = created));

const card = (index: number): InspirationCard => {
  const time = new Date(Date.UTC(2024, 0, 1, 0, 0, index)).toISOString();
  return { id: `inspiration-${index}`, title: `卡${index}`, content: '', createdAt: time, updatedAt: time };
};

describe('inspiration cards', () => {
  it('a blank title becomes the first non-blank line of the note, trimmed and cut to 120 characters', async () => {
    const test = await startTestStore(repo, { novels: [novel('novel-a')] });
    const saved = await test.state().saveInspirationCard({ title: '  ', content: `\n  \n  ${'灯'.repeat(130)}  \n第二行` });
    expect(saved.title).toBe('灯'.repeat(120));
    expect(test.state().inspirationCards[0]).toEqual(saved);
  });

  it('refuses a new card at 1,000 cards with a clear message, and still saves a change to a stored one', async () => {
    const cards = Array.from({ length: 1000 }, (_, index) => card(index));
    const test = await startTestStore(repo, { novels: [novel('novel-a')], inspirationCards: cards });
    await expect(test.state().saveInspirationCard({ title: '新', content: '' })).rejects.toThrow('灵感卡已达到 1000 张的上限，请先删除不再需要的灵感卡。');
    expect(repo.callsOf('saveInspirationCard')).toHaveLength(0);
    const changed = await test.state().saveInspirationCard({ id: 'inspiration-5', title: '改', content: '' });
    expect([changed.id, test.state().inspirationCards.length]).toEqual(['inspiration-5', 1000]);
  });
});
