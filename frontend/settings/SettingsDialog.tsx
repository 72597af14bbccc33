// The settings dialog: language, theme, font, paragraph display, goals, storage and exports, plus
// the account and AI sections that their features supply. Every choice takes effect when it is
// made or saved; there is no overall Save. While closed it draws nothing.
import { HardDrive, Settings } from 'lucide-react';
import { useState } from 'react';
import { isCloudMode } from '../config/build';
import { isDesktopHost } from '../host/invoke';
import { useI18n } from '../i18n/LanguageProvider';
import { useLibraryStore } from '../store';
import { useDeskAccount } from '../deskContract';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalDialog } from '../ui/ModalDialog';
import { FontSection, LanguageSection, ThemeSection } from './DevicePreferenceSections';
import { ExportBlock } from './ExportBlock';
import { GoalsSection } from './GoalsSection';
import { useSettingsSections } from './settingsSections';
import { ParagraphSection } from './ParagraphSection';
import { SettingsSection } from './SettingsSection';
import { useSheetLayout } from './sheetLayout';
import { StorageLocationBlock } from './StorageLocationBlock';
import { BrowserStorageNotice, CloudStorageNotice } from './storageNotices';
import { useDialogReset } from './useDialogReset';

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
}

const TITLE_ID = 'settings-dialog-title';

export function SettingsDialog({ open, onClose }: SettingsDialogProps) {
  const { t, language } = useI18n();
  const account = useDeskAccount();
  const dailyWordGoal = useLibraryStore((state) => state.dailyWordGoal);
  const monthlyWordGoal = useLibraryStore((state) => state.monthlyWordGoal);
  const aiConfiguration = useLibraryStore((state) => state.aiConfiguration);
  const resetKey = useDialogReset(open, [language, dailyWordGoal, monthlyWordGoal, aiConfiguration, account.user?.nickname ?? null]);
  // The account forms start again only at an opening: a saved pen name keeps its success line.
  const openingKey = useDialogReset(open, []);
  const [moving, setMoving] = useState(false);
  const [deletingAccount, setDeletingAccount] = useState(false);
  const sheet = useSheetLayout();
  const { AccountSection, AiSection } = useSettingsSections();

  // A database move or an account deletion must run to its end.
  const locked = moving || deletingAccount;
  const close = locked ? undefined : onClose;

  if (!open) return null;

  const signedInToCloud = account.authProvider === 'cloudbase' && account.user !== null;
  const storageBlock =
    account.authProvider === 'cloudbase' ? (
      <CloudStorageNotice />
    ) : isDesktopHost() ? (
      <StorageLocationBlock resetKey={resetKey} onMovingChange={setMoving} />
    ) : (
      <BrowserStorageNotice />
    );

  return (
    // Above every other layer of the page but the app's own confirmations, which a move asks.
    <ModalDialog
      labelledBy={TITLE_ID}
      onClose={close}
      backdropClassName={`fixed inset-0 z-[70] flex bg-stone-950/25 backdrop-blur-sm ${sheet ? 'items-end justify-center' : 'items-center justify-center p-6'}`}
      backdropAttributes={{ 'data-settings-layout': sheet ? 'sheet' : 'panel' }}
      panelClassName={`flex w-full flex-col overflow-hidden border border-stone-200 bg-white text-ink shadow-float ${
        sheet ? 'max-h-[calc(100vh-env(safe-area-inset-top))] rounded-t-3xl border-b-0' : 'max-h-[88vh] max-w-[560px] rounded-3xl'
      }`}
    >
      <DialogHeader
        size="compact"
        className="border-b border-stone-100 px-6 pt-5 pb-4"
        icon={
          <span aria-hidden="true" className="inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-2xl bg-saffel-100 text-saffel-800">
            <Settings className="h-5 w-5" />
          </span>
        }
        title={t('common.settings')}
        titleId={TITLE_ID}
        subtitle={t('settings.subtitle')}
        close={{ label: t('settings.close'), onClose, disabled: locked }}
      />

      <div className="min-h-0 flex-1 overflow-y-auto px-6 pb-4" data-settings-sections="">
        {signedInToCloud && AccountSection && <AccountSection resetKey={openingKey} onBusyChange={setDeletingAccount} />}
        <LanguageSection />
        <ThemeSection />
        <FontSection />
        <ParagraphSection resetKey={resetKey} />
        <GoalsSection resetKey={resetKey} />
        <SettingsSection icon={<HardDrive />} heading={t('settings.storage')} ruled>
          {storageBlock}
          <ExportBlock resetKey={resetKey} markdownEnabled={!isCloudMode || account.features.richEditorV1} />
        </SettingsSection>
        <AiSection resetKey={resetKey} onBusyChange={() => {}} />
      </div>
    </ModalDialog>
  );
}
