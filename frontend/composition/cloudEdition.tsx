// The cloud edition: the library, chapter history and messages with the service, unsynchronised text
// kept on the device, behind the account gate.
import { AccountGate } from '../cloud/AccountGate';
import { AccountSection } from '../cloud/AccountSection';
import { cloudHistoryBackend } from '../cloud/cloudHistory';
import { selectCloudRepository } from '../cloud/cloudRepositorySelection';
import { useUnreadPoll } from '../cloud/messages';
import { MessagesDialog } from '../cloud/MessagesDialog';
import { cloudPendingDrafts } from '../cloud/pendingDrafts';
import { createPageHistory } from '../history';
import { ManagedAiCard } from '../settings';
import type { Edition } from './edition';
import { aiPanels, editorServices, storeServices } from './sharedParts';

export function cloudEdition(): Edition {
  const history = createPageHistory(cloudHistoryBackend);
  return {
    store: storeServices({ repository: selectCloudRepository, pendingDrafts: cloudPendingDrafts, history }),
    desk: {
      panels: { ...aiPanels(), MessagesDialog },
      setChapterHistoryEnabled: history.setChapterHistoryEnabled,
      useUnreadMessages: useUnreadPoll,
    },
    editor: editorServices(history),
    settingsSections: { AccountSection, AiSection: ManagedAiCard },
    AccountGate,
    loadsLibraryAtStart: false,
  };
}
