import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useEditorDialogs } from './useEditorDialogs';

describe('the editor pane dialogs', () => {
  it('closes the history when another chapter opens, and the title ideas when another work opens', () => {
    const { result, rerender } = renderHook(({ chapterId, novelId }) => useEditorDialogs(chapterId, novelId), {
      initialProps: { chapterId: 'chapter-1', novelId: 'novel-1' },
    });
    act(() => result.current.show('titleIdeas'));
    rerender({ chapterId: 'chapter-2', novelId: 'novel-1' });
    expect(result.current.open).toBe('titleIdeas');
    rerender({ chapterId: 'chapter-2', novelId: 'novel-2' });
    expect(result.current.open).toBeNull();

    act(() => result.current.show('history'));
    rerender({ chapterId: 'chapter-2', novelId: 'novel-3' });
    expect(result.current.open).toBe('history');
    rerender({ chapterId: 'chapter-3', novelId: 'novel-3' });
    expect(result.current.open).toBeNull();
  });

  it('closes only the dialog asked', () => {
    const { result } = renderHook(() => useEditorDialogs('chapter-1', 'novel-1'));
    act(() => result.current.show('history'));
    act(() => result.current.close('titleIdeas'));
    expect(result.current.open).toBe('history');
    act(() => result.current.close('history'));
    expect(result.current.open).toBeNull();
  });
});
