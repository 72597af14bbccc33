// The export block of the settings dialog: the current novel as TXT, Markdown, Word or a JSON
// backup, and a backup of every work. One export runs at a time.
import { Archive, Braces, FileText, FileType, Hash, LoaderCircle } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { settingsExports } from '../export';
import { useI18n } from '../i18n/LanguageProvider';
import { getInterfaceLanguage } from '../i18n/language';
import type { MessageKey } from '../i18n/translate';
import { flushEditorSave, pageRepository, useLibraryStore } from '../store';
import { actionFailureMessage } from '../ui/failureMessage';
import { backUpAllWorks, exportCurrentNovel, exportResultKey, type ExportKind, type ExportServices, type NovelExportKind } from './exportRunner';
import { SettingsHint } from './SettingsSection';

const services: ExportServices = {
  flushEditorSave,
  store: () => useLibraryStore.getState(),
  repository: pageRepository,
  exports: settingsExports,
};

const novelExports: { kind: NovelExportKind; labelKey: MessageKey; icon: ReactNode }[] = [
  { kind: 'text', labelKey: 'settings.exportText', icon: <FileText /> },
  { kind: 'markdown', labelKey: 'settings.exportMarkdown', icon: <Hash /> },
  { kind: 'word', labelKey: 'settings.exportWord', icon: <FileType /> },
  { kind: 'backup', labelKey: 'settings.exportBackup', icon: <Braces /> },
];

interface ExportBlockProps {
  resetKey: number;
  markdownEnabled: boolean;
}

export function ExportBlock({ resetKey, markdownEnabled }: ExportBlockProps) {
  const { t } = useI18n();
  const novelName = useLibraryStore((state) => state.novels.find((novel) => novel.id === state.currentNovelId)?.name ?? null);
  const hasNovels = useLibraryStore((state) => state.novels.length > 0);
  const [running, setRunning] = useState<ExportKind | null>(null);
  const [result, setResult] = useState<MessageKey | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setRunning(null);
    setResult(null);
    setError(null);
  }, [resetKey]);

  const run = async (kind: ExportKind) => {
    setRunning(kind);
    setResult(null);
    setError(null);
    const language = getInterfaceLanguage();
    try {
      const outcome = kind === 'all' ? await backUpAllWorks(services, language) : await exportCurrentNovel(kind, services, language);
      setResult(exportResultKey(kind, outcome));
    } catch (failure) {
      setError(actionFailureMessage(failure, language, t('settings.exportFailed')));
    } finally {
      setRunning(null);
    }
  };

  const busy = running !== null;
  const exportButton = (kind: ExportKind, label: string, icon: ReactNode, disabled: boolean, wide = false) => (
    <button
      key={kind}
      type="button"
      disabled={disabled}
      data-export={kind}
      className={`inline-flex items-center justify-center gap-1.5 rounded-xl border border-stone-200 bg-white px-3 py-2 text-sm text-stone-700 hover:border-saffel-300 hover:bg-saffel-50 disabled:cursor-not-allowed disabled:opacity-50 [&>svg]:h-4 [&>svg]:w-4 ${
        wide ? 'col-span-2' : ''
      }`}
      onClick={() => void run(kind)}
    >
      {running === kind ? <LoaderCircle aria-hidden="true" className="animate-spin" /> : icon}
      {label}
    </button>
  );

  return (
    <div className="flex flex-col gap-3 rounded-2xl border border-stone-200 bg-stone-50/60 p-3" data-export-block="">
      <div className="flex flex-col gap-0.5">
        <span className="text-sm font-medium text-ink">{t('settings.exportTitle')}</span>
        <span className="text-xs text-stone-500">
          {novelName?.trim() ? novelName : t('settings.exportNoNovel')} · {t('settings.exportDescription')}
        </span>
      </div>
      <div className="grid grid-cols-2 gap-2">
        {novelExports
          .filter((entry) => markdownEnabled || entry.kind !== 'markdown')
          .map((entry) => exportButton(entry.kind, t(entry.labelKey), entry.icon, novelName === null || busy))}
        {exportButton('all', t('settings.exportAll'), <Archive />, !hasNovels || busy, true)}
      </div>
      <SettingsHint>{t('settings.exportHint')}</SettingsHint>
      <SettingsHint>{t('settings.exportAllHint')}</SettingsHint>
      {result !== null && (
        <p role="status" className="text-sm text-emerald-700" data-message="success">
          {t(result)}
        </p>
      )}
      {error !== null && (
        <p role="alert" className="text-sm text-red-700" data-message="error">
          {error}
        </p>
      )}
    </div>
  );
}
