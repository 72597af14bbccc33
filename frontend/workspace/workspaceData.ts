// How the workspace reads and writes the open novel's creative data.
import { useLibraryStore } from '../store';
import type { CreativeData } from '../model/records';

/** The whole current record with the changed parts replaced; the store saves it 800 ms later. */
export function writeCreativeData(patch: Partial<CreativeData>): void {
  const store = useLibraryStore.getState();
  store.updateCreativeData({ ...store.creativeData, ...patch });
}

export function useCreativeData(): CreativeData {
  return useLibraryStore((state) => state.creativeData);
}

export function useOpenNovelName(): string {
  return useLibraryStore((state) => state.novels.find((novel) => novel.id === state.currentNovelId)?.name ?? '');
}
