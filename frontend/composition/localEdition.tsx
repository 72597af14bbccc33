// The local edition: the library in tamsel.db, chapter history on this device, no account.
import type { ReactNode } from 'react';
import { createPageHistory, deviceHistory } from '../history';
import { localSettingsSections } from '../settings';
import { DeskAccountContext, localAccount, useNoUnreadMessages } from '../deskContract';
import { createLocalChapterDrafts } from '../storage/chapterDrafts';
import { selectRepository } from '../storage/selectRepository';
import type { Edition } from './edition';
import { aiPanels, editorServices, storeServices } from './sharedParts';

function LocalAccount({ children }: { children: ReactNode }) {
  return <DeskAccountContext.Provider value={localAccount}>{children}</DeskAccountContext.Provider>;
}

export function localEdition(): Edition {
  const history = createPageHistory(deviceHistory());
  return {
    store: storeServices({ repository: selectRepository, pendingDrafts: createLocalChapterDrafts(), history }),
    desk: {
      panels: { ...aiPanels(), MessagesDialog: null },
      setChapterHistoryEnabled: history.setChapterHistoryEnabled,
      useUnreadMessages: useNoUnreadMessages,
    },
    editor: editorServices(history),
    settingsSections: localSettingsSections,
    AccountGate: LocalAccount,
    loadsLibraryAtStart: true,
  };
}
