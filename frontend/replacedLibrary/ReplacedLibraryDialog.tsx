// Told when the library file was replaced or moved by another program while the app had it open: the
// host stopped writing to it and kept the library as this window had it. Reopening loads the file now
// at the path; until then the window goes on reading what it has.
import { FileWarning, RotateCcw } from 'lucide-react';
import type { ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import type { ReplacedLibrary } from '../store';
import { primaryButtonClass, secondaryButtonClass, SmallDialog } from '../ui/SmallDialog';

interface ReplacedLibraryDialogProps {
  replaced: ReplacedLibrary;
  onReopen: () => void;
  onLater: () => void;
}

export function ReplacedLibraryDialog({ replaced, onReopen, onLater }: ReplacedLibraryDialogProps) {
  const { language } = useI18n();
  const heading = pickText('作品库文件被替换了', 'The library file was replaced', language);
  return (
    <SmallDialog label={heading} onDismiss={onLater}>
      <div data-replaced-library="">
        <h3 className="flex items-center gap-2 text-base font-semibold">
          <FileWarning aria-hidden="true" className="h-5 w-5 shrink-0 text-amber-600" />
          {heading}
        </h3>
        <PathNote path={replaced.path} mark={{ 'data-replaced-path': '' }}>
          {pickText(
            '另一个程序（同步工具、从备份恢复或手动移动）替换或移走了这个文件。为免两份作品库互相覆盖，塔姆塞已停止写入它：',
            'Another program (a sync tool, a restore from a backup, or a move by hand) replaced or moved this file. Tamsel has stopped writing to it, so that the two libraries do not overwrite each other:',
            language,
          )}
        </PathNote>
        {replaced.keptCopy !== null ? (
          <PathNote path={replaced.keptCopy} mark={{ 'data-kept-copy': '' }}>
            {pickText(
              '这个窗口里的作品库（到被替换时为止保存的全部内容）已另存为：',
              'The library as this window had it (everything saved until the file was replaced) is kept as:',
              language,
            )}
          </PathNote>
        ) : (
          <p role="alert" className="mt-3 text-sm leading-relaxed text-red-700">
            {pickText(
              '这个窗口里的作品库还没能另存（磁盘可能已满）。请不要关闭窗口，腾出空间后再点“重新打开作品库”：塔姆塞会先另存它。',
              'The library as this window had it could not be kept yet (the disk may be full). Do not close the window; free some space, then choose “Reopen the library”: Tamsel keeps it first.',
              language,
            )}
          </p>
        )}
        <p className="mt-3 text-sm leading-relaxed text-stone-600">
          {pickText(
            '之后没能写入的文字保留在本机，重新打开后会再保存到那里现在的作品库。',
            'Text that could not be written since is kept on this device, and is saved again into the library now at that path once it is reopened.',
            language,
          )}
        </p>
        <div className="mt-5 flex flex-wrap justify-end gap-2">
          <button type="button" className={secondaryButtonClass} onClick={onLater}>
            {pickText('稍后', 'Later', language)}
          </button>
          <button type="button" className={primaryButtonClass} onClick={onReopen}>
            <RotateCcw aria-hidden="true" className="h-4 w-4" />
            {pickText('重新打开作品库', 'Reopen the library', language)}
          </button>
        </div>
      </div>
    </SmallDialog>
  );
}

interface PathNoteProps {
  path: string;
  /** The data attribute that marks the path, for the tests. */
  mark: Record<`data-${string}`, string>;
  children: ReactNode;
}

/** A sentence that ends in a file's path, set apart so that it can be read and copied whole. */
function PathNote({ path, mark, children }: PathNoteProps) {
  return (
    <p className="mt-3 text-sm leading-relaxed text-stone-600">
      {children}
      <span className="mt-1 block rounded-lg bg-stone-50 px-2 py-1 font-mono text-xs break-all text-ink" {...mark}>
        {path}
      </span>
    </p>
  );
}
