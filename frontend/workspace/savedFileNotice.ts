// The line the workspace shows for a while after one of its files was written: where the file went,
// in the settings dialog's words. A cancelled save says nothing.
import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { SaveResult } from '../export';
import type { MessageKey } from '../i18n/translate';
import { createNoticeController } from '../deskContract';

export function savedFileMessageKey(result: SaveResult): MessageKey | null {
  if (result.status === 'cancelled') return null;
  return result.method === 'native' ? 'settings.exportSavedNative' : 'settings.exportReady';
}

/** What an export in the workspace calls with its save result; nothing outside a workspace. */
export const SavedFileReport = createContext<(result: SaveResult) => void>(() => {});

export const useReportSavedFile = () => useContext(SavedFileReport);

/** The notice shown now (for 9 s after the latest save, while `open`), and the report that shows it. */
export function useSavedFileNotice(open: boolean): [MessageKey | null, (result: SaveResult) => void] {
  const [notice, setNotice] = useState<MessageKey | null>(null);
  const controller = useMemo(() => createNoticeController((message) => setNotice(message as MessageKey | null)), []);
  useEffect(() => () => controller.dispose(), [controller]);
  // Closing the workspace ends the notice: it tells of this visit's files only.
  useEffect(() => {
    if (open) return;
    controller.dispose();
    setNotice(null);
  }, [open, controller]);
  const report = useMemo(
    () => (result: SaveResult) => {
      const key = savedFileMessageKey(result);
      if (key) controller.show(key);
    },
    [controller],
  );
  return [notice, report];
}
