import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setCurrentLanguage } from '../../i18n/language';
import { emptyCreativeData } from '../../model/constructors';
import type { MindMapNode } from '../../model/records';
import { useLibraryStore } from '../../store';
import { render, type Rendered } from '../../testing/domTesting';
import { OutlineBody } from '../outline/OutlineTab';
import { MIND_MAP_DRAW_LIMIT, tooLargeToDraw } from './LargeMapOutline';

const initial = useLibraryStore.getState();
// The canvas measures itself; jsdom has no layout to measure.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
let rendered: Rendered | null = null;

/** Parts of 24 beats each, `count` nodes in all. */
function nodes(count: number): MindMapNode[] {
  return Array.from({ length: count }, (_, index) => {
    const part = index - (index % 25);
    return { id: `n${index}`, title: index === part ? `第${part / 25 + 1}部分` : `情节${index}`, detail: '', chapterId: null, parentId: index === part ? null : `n${part}`, nodeKind: 'main', collapsed: false, position: index };
  });
}

function showMap(count: number) {
  useLibraryStore.setState({ ...initial, creativeData: { ...emptyCreativeData('n'), mindMapNodes: nodes(count) } });
  rendered = render(<OutlineBody view="map" novelName="雪夜" chapters={[]} aiBridgeEnabled={false} onView={() => {}} onReviewWithAi={() => {}} />);
}

beforeEach(() => setCurrentLanguage('zh-CN'));
afterEach(() => {
  rendered?.unmount();
  rendered = null;
});

describe('a mind map beyond the canvas’s bound', () => {
  it('is shown as its text outline with a notice, and no canvas is built', () => {
    showMap(MIND_MAP_DRAW_LIMIT + 1);
    expect(document.querySelector('.react-flow')).toBeNull();
    expect(document.querySelector('[data-map-too-large] [role="status"]')?.textContent).toContain('这张思维导图有 1,001 个节点，超过画布能流畅显示的 1,000 个');
    const outline = document.querySelector('[data-map-too-large] pre')?.textContent ?? '';
    expect(outline.startsWith('# 第1部分\n\n- 情节1\n')).toBe(true);
    expect(outline.endsWith('# 第41部分')).toBe(true);
  });

  it('up to the bound is drawn on the canvas', () => {
    expect(tooLargeToDraw(nodes(MIND_MAP_DRAW_LIMIT))).toBe(false);
    expect(tooLargeToDraw(nodes(MIND_MAP_DRAW_LIMIT + 1))).toBe(true);
    // Drawing a thousand nodes takes jsdom half a minute; a small map shows how the canvas is chosen.
    showMap(30);
    expect(document.querySelector('[data-map-too-large]')).toBeNull();
    expect(document.querySelector('.mind-map-canvas')).not.toBeNull();
  });
});
