// Chapter history of cloud mode, kept by the cloud service: the novel's entries come back as the service
// sends them (it sorts and expires them); every error reaches the caller, nothing is kept on the device instead.
import type { HistoryBackend } from '../history';
import { readHistoryList } from '../history';
import { callCloudApi, pathId } from './cloudApi';

export const cloudHistoryBackend: HistoryBackend = {
  async list(novelId) {
    const answer = (await callCloudApi(`/sync/novels/${pathId(novelId)}/chapter-history`)) as { history?: unknown } | null;
    return readHistoryList(answer?.history);
  },
  async store(entry) {
    // The service keeps its own order: the entry travels in the service's form, without the device's sequence.
    const { sequence: _sequence, ...sent } = entry;
    await callCloudApi(`/sync/chapter-history/${pathId(entry.id)}`, { method: 'PUT', body: JSON.stringify({ history: sent }) });
    return entry;
  },
  async remove(entryId) {
    await callCloudApi(`/sync/chapter-history/${pathId(entryId)}`, { method: 'DELETE' });
  },
};
