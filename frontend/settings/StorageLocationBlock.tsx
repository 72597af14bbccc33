// Where the library database lives (desktop, local mode), and moving it to a folder of the writer's
// choice or back to the default place. A move always ends in a reload of the page.
import { FolderOpen, LoaderCircle, RotateCcw, Truck } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import {
  flushEditorSave,
  getStorageLocation,
  isInsideFolder,
  MOVED_DATABASE_SUFFIX,
  novelsFolderOf,
  pickStorageFolder,
  relocateDatabase,
  reloadPage,
  type StorageLocation,
} from '../store';
import { alertDialog, confirmDialog } from '../ui/appDialogs';
import { actionFailureMessage } from '../ui/failureMessage';
import { primaryButtonClass, secondaryButtonClass } from '../ui/SmallDialog';
import { SettingsHint } from './SettingsSection';

interface StorageLocationBlockProps {
  resetKey: number;
  /** Raised for good when a move starts: the dialog cannot be closed until the page reloads. */
  onMovingChange: (moving: boolean) => void;
}

export function StorageLocationBlock({ resetKey, onMovingChange }: StorageLocationBlockProps) {
  const { t, language } = useI18n();
  const text = (chinese: string, english: string) => pickText(chinese, english, language);
  const [location, setLocation] = useState<StorageLocation | null>(null);
  // The block mounts at a reset of the dialog, which reads the location at once.
  const [reading, setReading] = useState(true);
  const [picked, setPicked] = useState('');
  const [moving, setMoving] = useState(false);
  const [error, setError] = useState('');
  const readings = useRef(0);

  useEffect(() => {
    const reading = ++readings.current;
    setPicked('');
    setError('');
    setReading(true);
    getStorageLocation().then(
      (answer) => {
        if (reading === readings.current) setLocation(answer);
      },
      (failure: unknown) => {
        if (reading === readings.current) {
          setError(actionFailureMessage(failure, language, pickText('无法读取本地保存位置', 'Could not read the local save location.', language)));
        }
      },
    ).finally(() => {
      if (reading === readings.current) setReading(false);
    });
    // A change of language resets the dialog too, so this still reads once per reset.
  }, [resetKey, language]);

  const chooseFolder = async () => {
    setError('');
    try {
      const folder = await pickStorageFolder(location?.path ?? null, language);
      if (folder === null) return;
      // Copying the novels folder into a folder inside itself would never end well.
      if (location && isInsideFolder(folder, novelsFolderOf(location))) {
        setError(text('不能把数据迁移到当前的“小说”文件夹里面，请选择它以外的文件夹。', 'Choose a folder outside the current novels folder “小说”.'));
        return;
      }
      setPicked(folder);
    } catch (failure) {
      setError(actionFailureMessage(failure, language, text('无法打开文件夹选择器。', 'Could not open the folder picker.')));
    }
  };

  /** `destination` null moves back to the default place; an empty one means no folder is picked. */
  const move = async (destination: string | null) => {
    if (destination === '') {
      setError(text('请先选择一个保存文件夹。', 'Choose a save folder first.'));
      return;
    }
    const question =
      destination === null
        ? text('确定恢复应用默认保存位置吗？当前自定义位置中的数据库副本会保留。', 'Restore the app’s default save location? A database copy will remain in the current custom location.')
        : `${text('确定把本地数据库迁移到这里吗？', 'Move the local database here?')}\n\n${destination}${MOVED_DATABASE_SUFFIX}\n\n${text('迁移完成后应用会自动重新载入。', 'The app will reload after the move.')}`;
    if (!(await confirmDialog(question))) return;
    setMoving(true);
    onMovingChange(true);
    setError('');
    try {
      await flushEditorSave();
      await relocateDatabase(destination);
    } catch (failure) {
      const reason = failure instanceof Error ? failure.message : String(failure);
      await alertDialog(
        text(`保存位置修改失败：${reason}\n\n应用将重新载入，原数据不会丢失。`, `Could not change the save location: ${reason}\n\nThe app will reload. Your original data is safe.`),
      );
    }
    reloadPage();
  };

  const badge = reading
    ? { label: t('settings.reading'), className: 'bg-stone-100 text-stone-500' }
    : location?.isCustom
      ? { label: t('settings.customLocation'), className: 'bg-emerald-50 text-emerald-700' }
      : { label: t('settings.defaultLocation'), className: 'bg-saffel-100 text-saffel-800' };
  const pathLine = reading ? t('settings.readingLocation') : (location?.path ?? t('settings.unavailablePath'));

  return (
    <div className="flex flex-col gap-3" data-storage-block="">
      <div className="flex flex-col gap-1.5 rounded-2xl border border-stone-200 bg-white p-3">
        <div className="flex items-center justify-between gap-2">
          <span className="text-xs font-medium text-stone-600">{t('settings.currentDatabase')}</span>
          <span className={`rounded-full px-2 py-0.5 text-[11px] font-medium ${badge.className}`} data-location-badge="">
            {badge.label}
          </span>
        </div>
        <span className="font-mono text-xs break-all text-ink" data-location-path="">
          {pathLine}
        </span>
      </div>
      {picked !== '' && (
        <div className="flex flex-col gap-1.5 rounded-2xl border border-saffel-300 bg-saffel-50 p-3">
          <span className="text-xs font-medium text-stone-600">{t('settings.newLocation')}</span>
          <span className="font-mono text-xs break-all text-ink" data-new-location="">
            {picked}
            {MOVED_DATABASE_SUFFIX}
          </span>
        </div>
      )}
      {error !== '' && (
        <p role="alert" className="text-sm text-red-700">
          {error}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <button type="button" className={secondaryButtonClass} disabled={moving || reading} onClick={() => void chooseFolder()}>
          <FolderOpen aria-hidden="true" className="h-4 w-4" />
          {t('settings.chooseFolder')}
        </button>
        {picked !== '' && (
          <button type="button" className={primaryButtonClass} disabled={moving} onClick={() => void move(picked)}>
            {moving ? <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" /> : <Truck aria-hidden="true" className="h-4 w-4" />}
            {t('settings.migrate')}
          </button>
        )}
        {location?.isCustom && (
          <button type="button" className={secondaryButtonClass} disabled={moving} onClick={() => void move(null)}>
            <RotateCcw aria-hidden="true" className="h-4 w-4" />
            {t('settings.restoreDefault')}
          </button>
        )}
      </div>
      <SettingsHint>{t('settings.storageNote')}</SettingsHint>
    </div>
  );
}
