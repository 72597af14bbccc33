// The settings dialog: language, theme, font, paragraph display, goals, storage and exports, plus
// the account and AI sections that their features supply. Every choice takes effect when it is
// made or saved; there is no overall Save. While closed it draws nothing.
import { HardDrive, Settings, X } from 'lucide-react';
import { useState } from 'react';
import { isCloudMode } from '../config/build';
import { isDesktopHost } from '../host/invoke';
import { useI18n } from '../i18n/LanguageProvider';
import { useLibraryStore } from '../store';
import { useDeskAccount } from '../shell';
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
      <header className="flex items-start gap-3 border-b border-stone-100 px-6 pt-5 pb-4">
        <span aria-hidden="true" className="inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-2xl bg-saffel-100 text-saffel-800">
          <Settings className="h-5 w-5" />
        </span>
        <div className="min-w-0 flex-1">
          <h2 id={TITLE_ID} className="text-lg font-semibold">
            {t('common.settings')}
          </h2>
          <p className="mt-0.5 text-xs text-stone-500">{t('settings.subtitle')}</p>
        </div>
        <button
          type="button"
          disabled={locked}
          className="inline-flex h-9 w-9 items-center justify-center rounded-xl text-stone-500 hover:bg-stone-100 hover:text-ink disabled:cursor-not-allowed disabled:opacity-40"
          aria-label={t('settings.close')}
          title={t('settings.close')}
          onClick={onClose}
        >
          <X aria-hidden="true" className="h-5 w-5" />
        </button>
      </header>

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
