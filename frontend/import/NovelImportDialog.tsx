// The import dialog: choose or drop a manuscript, correct what was recognised, and import it as a
// new work. One parse or one import runs at a time; while one runs the dialog cannot be closed.
import { FileUp, LoaderCircle, ShieldCheck } from 'lucide-react';
import { useCallback, useMemo, useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { actionFailureMessage } from '../ui/failureMessage';
import { DialogHeader } from '../ui/DialogHeader';
import { ModalDialog } from '../ui/ModalDialog';
import { fieldClass, primaryButtonClass, secondaryButtonClass } from '../ui/SmallDialog';
import { useLibraryStore } from '../store';
import { trimWhitespace } from '../model/text';
import { importText } from './importTexts';
import { IMPORT_LIMITS, type ImportLanguage, type ImportPreview, type ReadManuscript } from './manuscript';
import { readManuscriptFile } from './parseManuscriptFile';
import { recognizeManuscript } from './recognition/recognize';
import * as edits from './previewEdits';
import { PreviewChapterRow, type ChapterRowActions } from './PreviewChapterRow';
import { useRowsInView, windowedItems } from '../ui/listWindow';

const MANUSCRIPT_ACCEPT =
  '.txt,.md,.markdown,.docx,text/plain,text/markdown,application/vnd.openxmlformats-officedocument.wordprocessingml.document';

export interface NovelImportDialogProps {
  open: boolean;
  onClose: () => void;
  onImported: () => void;
}

export function NovelImportDialog({ open, ...props }: NovelImportDialogProps) {
  // Mounted afresh at every opening, so it always starts in the choosing state.
  return open ? <ImportPanel {...props} /> : null;
}

type Phase = 'choosing' | 'parsing' | 'preview' | 'importing';

function ImportPanel({ onClose, onImported }: Omit<NovelImportDialogProps, 'open'>) {
  const { language, locale } = useI18n();
  const [phase, setPhase] = useState<Phase>('choosing');
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  // The file as read, so the preview can be recognised again when the writer changes how.
  const [read, setRead] = useState<ReadManuscript | null>(null);
  const [message, setMessage] = useState('');
  const [dragging, setDragging] = useState(false);
  const [progress, setProgress] = useState<SaveProgress | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const busy = phase === 'parsing' || phase === 'importing';
  const importLanguage: ImportLanguage = language === 'en' ? 'en' : 'zh';

  const parse = async (file: File | undefined) => {
    if (!file || busy) return;
    setPhase('parsing');
    setMessage('');
    try {
      const manuscript = await readManuscriptFile(file, importLanguage);
      setPreview(recognizeManuscript(manuscript, importLanguage));
      setRead(manuscript);
      setPhase('preview');
    } catch (error) {
      setPreview(null);
      setRead(null);
      setMessage(actionFailureMessage(error, language, importText('parseFailed', importLanguage)));
      setPhase('choosing');
    } finally {
      // The same file can be chosen again.
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  const edit = useCallback((change: (current: ImportPreview) => ImportPreview) => {
    setPreview((current) => (current ? change(current) : current));
  }, []);
  const rowActions = useMemo<ChapterRowActions>(
    () => ({
      setIncluded: (id, included) => edit((current) => edits.setIncluded(current, id, included)),
      rename: (id, title) => edit((current) => edits.renameChapter(current, id, title)),
      move: (id, volumeId) => edit((current) => edits.moveChapter(current, id, volumeId)),
      mergeWithPrevious: (id) => edit((current) => edits.mergeWithPrevious(current, id)),
    }),
    [edit],
  );

  /** Recognised again with wrapped lines joined or kept; the writer's own name for the work stays. */
  const joinWrappedLines = (join: boolean) => {
    if (!read || !preview || busy) return;
    const again = recognizeManuscript(read, importLanguage, { joinWrappedLines: join });
    setPreview({ ...again, name: preview.name });
  };

  const totals = preview ? edits.previewTotals(preview) : { ticked: 0, characters: 0 };
  const canImport = phase === 'preview' && preview !== null && trimWhitespace(preview.name) !== '' && totals.ticked > 0;

  const confirm = async () => {
    if (!canImport || !preview) return;
    setPhase('importing');
    setMessage('');
    setProgress({ stored: 0, total: totals.ticked });
    try {
      await useLibraryStore.getState().importNovel({ ...preview, name: trimWhitespace(preview.name) }, (stored, total) =>
        setProgress({ stored, total }),
      );
      onImported();
    } catch (error) {
      setMessage(actionFailureMessage(error, language, pickText('导入失败，原有作品没有受到影响。', 'Import failed. Your existing works were not changed.', language)));
      setPhase('preview');
    } finally {
      setProgress(null);
    }
  };

  const onDrop = (event: DragEvent<HTMLButtonElement>) => {
    event.preventDefault();
    setDragging(false);
    void parse(event.dataTransfer.files[0]);
  };

  return (
    <ModalDialog
      label={pickText('导入已有小说', 'Import manuscript', language)}
      onClose={busy ? undefined : onClose}
      backdropClassName="fixed inset-0 z-[60] flex items-center justify-center bg-stone-950/40 p-4 backdrop-blur-sm"
      panelElement="section"
      panelClassName="flex h-[min(850px,96vh)] w-full max-w-[896px] flex-col overflow-hidden rounded-3xl border border-stone-200 bg-cream text-ink shadow-float"
    >
      <DialogHeader
        className="border-b border-stone-200 bg-white px-6 py-4"
        title={pickText('导入已有小说', 'Import manuscript', language)}
        subtitle={pickText('在本机识别 TXT / MD / DOCX，确认前不会上传正文。', 'TXT / MD / DOCX is parsed on this device. Nothing is uploaded before you confirm.', language)}
        close={{ label: pickText('关闭', 'Close', language), onClose, disabled: busy }}
      />

      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5" data-rows-scroll="">
        {message !== '' && (
          <p role="alert" className="mb-4 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700">
            {message}
          </p>
        )}
        {preview && phase !== 'parsing' ? (
          <PreviewEditor
            preview={preview}
            totals={totals}
            busy={busy}
            language={language}
            locale={locale}
            rowActions={rowActions}
            onEdit={edit}
            onJoinWrappedLines={joinWrappedLines}
            onChooseAnother={() => fileInput.current?.click()}
          />
        ) : (
          <ChooseFile
            parsing={phase === 'parsing'}
            dragging={dragging}
            language={language}
            onChoose={() => fileInput.current?.click()}
            onDragging={setDragging}
            onDrop={onDrop}
          />
        )}
        <input
          ref={fileInput}
          type="file"
          accept={MANUSCRIPT_ACCEPT}
          className="hidden"
          data-manuscript-input=""
          onChange={(event: ChangeEvent<HTMLInputElement>) => void parse(event.target.files?.[0])}
        />
      </div>

      <footer className="flex items-center justify-between gap-4 border-t border-stone-200 bg-white px-6 py-4">
        {phase === 'importing' && progress ? (
          <ImportProgress {...progress} language={language} />
        ) : (
          <p className="text-xs text-stone-500">
            {preview ? pickText('确认后才会保存到你的书架。', 'The work is saved only after you confirm.', language) : pickText('所有识别均在当前设备完成。', 'Parsing stays on this device.', language)}
          </p>
        )}
        <div className="flex shrink-0 gap-2">
          <button type="button" className={secondaryButtonClass} disabled={busy} onClick={onClose}>
            {pickText('取消', 'Cancel', language)}
          </button>
          {preview && phase !== 'parsing' && (
            <button type="button" className={primaryButtonClass} disabled={!canImport} onClick={() => void confirm()}>
              {phase === 'importing' ? pickText('正在导入…', 'Importing…', language) : pickText('确认导入', 'Import', language)}
            </button>
          )}
        </div>
      </footer>
    </ModalDialog>
  );
}

/** How many of the new work's chapters are stored so far. */
interface SaveProgress {
  stored: number;
  total: number;
}

function ImportProgress({ stored, total, language }: SaveProgress & { language: InterfaceLanguage }) {
  const share = total > 0 ? Math.min(1, stored / total) : 0;
  return (
    <div className="flex min-w-0 flex-1 items-center gap-3" data-import-progress="">
      <div
        role="progressbar"
        aria-label={pickText('导入进度', 'Import progress', language)}
        aria-valuemin={0}
        aria-valuemax={total}
        aria-valuenow={stored}
        className="h-2 w-48 shrink-0 overflow-hidden rounded-full bg-stone-200"
      >
        <div className="h-full rounded-full bg-saffel-500" style={{ width: `${share * 100}%` }} />
      </div>
      <p className="truncate text-xs text-stone-600">
        {stored < total
          ? pickText(`正在保存章节 ${stored}/${total}…`, `Saving chapters: ${stored} of ${total}…`, language)
          : pickText(`${total} 章已保存，正在打开作品…`, `${total} chapters saved. Opening the work…`, language)}
      </p>
    </div>
  );
}

interface ChooseFileProps {
  parsing: boolean;
  dragging: boolean;
  language: InterfaceLanguage;
  onChoose: () => void;
  onDragging: (on: boolean) => void;
  onDrop: (event: DragEvent<HTMLButtonElement>) => void;
}

function ChooseFile({ parsing, dragging, language, onChoose, onDragging, onDrop }: ChooseFileProps) {
  return (
    <div className="space-y-4">
      <button
        type="button"
        className={`flex w-full flex-col items-center justify-center gap-2 rounded-3xl border-2 border-dashed px-6 py-12 text-center transition-colors disabled:cursor-wait ${
          dragging ? 'border-saffel-400 bg-saffel-50' : 'border-stone-300 bg-white hover:border-saffel-300'
        }`}
        disabled={parsing}
        onClick={onChoose}
        onDragOver={(event) => {
          event.preventDefault();
          if (!parsing) onDragging(true);
        }}
        onDragLeave={() => onDragging(false)}
        onDrop={onDrop}
      >
        {parsing ? (
          <>
            <LoaderCircle className="h-8 w-8 animate-spin text-saffel-500" aria-hidden="true" />
            <span className="text-sm font-medium">{pickText('正在识别书名、分卷和章节…', 'Detecting title, volumes, and chapters…', language)}</span>
          </>
        ) : (
          <>
            <FileUp className="h-8 w-8 text-saffel-500" aria-hidden="true" />
            <span className="text-base font-medium">{pickText('选择小说文件，或拖到这里', 'Choose a manuscript or drop it here', language)}</span>
            <span className="text-sm text-stone-500">
              {pickText('支持 .txt、.md、.docx，最大 20MB；暂不支持旧版 .doc', '.txt, .md and .docx up to 20MB; legacy .doc is not supported yet', language)}
            </span>
          </>
        )}
      </button>
      <div className="rounded-2xl border border-stone-200 bg-white px-5 py-4 text-sm text-stone-600">
        <p className="flex items-center gap-2 font-medium text-ink">
          <ShieldCheck className="h-4 w-4 text-sage" aria-hidden="true" />
          {pickText('导入原则', 'Import safeguards', language)}
        </p>
        <ul className="mt-2 space-y-1">
          <li>{pickText('• 新建一本小说，不覆盖现有作品', '• Creates a new work and never overwrites an existing one', language)}</li>
          <li>{pickText('• Word 图片与批注暂不导入，修订按接受后的文字导入', '• Word images and comments are omitted; tracked changes come in as accepted', language)}</li>
          <li>{pickText('• 导入文字不计入今日写作字数', '• Imported text does not count toward today’s writing', language)}</li>
        </ul>
      </div>
    </div>
  );
}

interface PreviewEditorProps {
  preview: ImportPreview;
  totals: edits.PreviewTotals;
  busy: boolean;
  language: InterfaceLanguage;
  locale: string;
  rowActions: ChapterRowActions;
  onEdit: (change: (current: ImportPreview) => ImportPreview) => void;
  onJoinWrappedLines: (join: boolean) => void;
  onChooseAnother: () => void;
}

function PreviewEditor({ preview, totals, busy, language, locale, rowActions, onEdit, onJoinWrappedLines, onChooseAnother }: PreviewEditorProps) {
  const volumes = preview.volumes.length;
  const all = preview.chapters.length;
  const rows = useRowsInView(all);
  const facts = [
    preview.sourceFileName,
    preview.format.toUpperCase(),
    ...(preview.author ? [pickText(`作者：${preview.author}`, `Author: ${preview.author}`, language)] : []),
    pickText(`${volumes} 卷`, `${volumes} volumes`, language),
    pickText(`${totals.ticked}/${all} 章`, `${totals.ticked}/${all} chapters`, language),
    pickText(`${totals.characters.toLocaleString(locale)} 字`, `${totals.characters.toLocaleString(locale)} characters`, language),
  ];
  return (
    <div className="space-y-5">
      <div className="flex flex-wrap items-end gap-3">
        <label className="min-w-64 flex-1 text-sm font-medium">
          {pickText('小说名称', 'Novel title', language)}
          <input
            type="text"
            className={`${fieldClass} mt-1.5`}
            value={preview.name}
            maxLength={IMPORT_LIMITS.workName}
            disabled={busy}
            onChange={(event) => onEdit((current) => edits.renameWork(current, event.target.value))}
          />
        </label>
        <button type="button" className={secondaryButtonClass} disabled={busy} onClick={onChooseAnother}>
          {pickText('换一个文件', 'Choose another file', language)}
        </button>
      </div>
      <p className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-stone-500" data-import-facts="">
        {facts.map((fact, index) => (
          <span key={index} className={index === 0 ? 'max-w-full truncate font-medium text-stone-700' : ''}>
            {fact}
          </span>
        ))}
      </p>
      {preview.joinedWrappedLines !== null && (
        <label className="flex items-start gap-2 text-sm text-stone-700" data-join-wrapped-lines="">
          <input
            type="checkbox"
            className="mt-0.5 h-4 w-4 shrink-0 accent-saffel-500"
            checked={preview.joinedWrappedLines}
            disabled={busy}
            onChange={(event) => onJoinWrappedLines(event.target.checked)}
          />
          <span>
            <span className="font-medium">{pickText('合并断行', 'Join wrapped lines', language)}</span>
            <span className="block text-xs text-stone-500">
              {preview.wrappedLinesFound
                ? pickText('多数行在句子中间换行，像是按固定宽度折行的文本；合并后每段一行。', 'Most lines break mid-sentence at one width, as wrapped text does; joined, each paragraph is one line.', language)
                : pickText('把没有在句末结束的行与下一行合并成一段。', 'Joins each line that does not end a sentence with the next one.', language)}
            </span>
          </span>
        </label>
      )}
      {preview.warnings.length > 0 && (
        <ul className="rounded-2xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800">
          {preview.warnings.map((warning) => (
            <li key={warning}>• {warning}</li>
          ))}
        </ul>
      )}
      {preview.volumes.length > 0 && (
        <section>
          <h3 className="text-sm font-semibold">{pickText('识别到的分卷', 'Detected volumes', language)}</h3>
          <div className="mt-2 grid grid-cols-1 gap-2 sm:grid-cols-2">
            {preview.volumes.map((volume) => (
              <label key={volume.id} className="rounded-2xl border border-stone-200 bg-white px-3 py-2 text-xs text-stone-500">
                {pickText(`分卷 ${volume.position + 1}`, `Volume ${volume.position + 1}`, language)}
                <input
                  type="text"
                  className={`${fieldClass} mt-1 py-1.5`}
                  value={volume.title}
                  disabled={busy}
                  onChange={(event) => onEdit((current) => edits.renameVolume(current, volume.id, event.target.value))}
                />
              </label>
            ))}
          </div>
        </section>
      )}
      <section>
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold">{pickText('章节预览', 'Chapter preview', language)}</h3>
          <button
            type="button"
            className="rounded-lg px-2 py-1 text-xs text-saffel-700 hover:bg-saffel-50 disabled:opacity-50"
            disabled={busy}
            onClick={() => onEdit(edits.includeAll)}
          >
            {pickText('全部保留', 'Select all', language)}
          </button>
        </div>
        <ul className="mt-2 space-y-2">
          {windowedItems(rows.segments, (index) => {
            const chapter = preview.chapters[index]!;
            return (
              <PreviewChapterRow
                key={chapter.id}
                chapter={chapter}
                first={index === 0}
                volumes={preview.volumes}
                disabled={busy}
                language={language}
                actions={rowActions}
              />
            );
          })}
          {rows.more && <li ref={rows.marker} aria-hidden="true" className="h-px" />}
        </ul>
      </section>
    </div>
  );
}
