import { LoaderCircle } from 'lucide-react';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import { ConfirmByNameDialog } from '../ui/ConfirmByNameDialog';
import type { Novel } from '../model/records';

/** Where the deletion is asked: the bookshelf's card menu, or the sidebar without the bookshelf. */
export type DeletePlace = 'bookshelf' | 'sidebar';

interface DeleteWorkDialogProps {
  place: DeletePlace;
  novel: Novel;
  chapterCount: number;
  onlyWork: boolean;
  typed: string;
  /** This work's deletion is running. */
  busy: boolean;
  /** Any action is running: deleting waits for it. */
  anyBusy: boolean;
  language: InterfaceLanguage;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** The texts of each place, as the writer has always seen them there. */
function deleteTexts(place: DeletePlace, name: string, chapterCount: number, language: InterfaceLanguage) {
  if (place === 'bookshelf') {
    return {
      heading: pickText(`删除“${name}”`, `Delete “${name}”`, language),
      line: pickText(
        `将删除这部小说、${chapterCount} 个章节、分卷和创作资料。网页版无法撤销。`,
        `This removes the novel, ${chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
        language,
      ),
      onlyWork: pickText('删除后会自动建立一本空白小说。', 'A blank novel will be created automatically.', language),
      field: pickText(`请输入“${name}”确认`, `Type “${name}” to confirm`, language),
    };
  }
  return {
    heading: pickText(`删除小说“${name}”`, `Delete “${name}”`, language),
    line: pickText(
      `这会删除书架中的小说、${chapterCount} 个章节、分卷和创作资料。此操作无法在网页版中撤销。`,
      `This removes the novel, ${chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
      language,
    ),
    onlyWork: pickText('删除后会自动建立一本空白小说，方便继续使用。', 'A new blank novel will be created so the app remains ready to use.', language),
    field: pickText(`请输入小说名“${name}”确认`, `Type “${name}” to confirm`, language),
  };
}

/** Deleting a work once its exact name is typed; the bookshelf and the sidebar both ask with it. */
export function DeleteWorkDialog({ place, novel, chapterCount, onlyWork, busy, anyBusy, language, ...rest }: DeleteWorkDialogProps) {
  const texts = deleteTexts(place, novel.name, chapterCount, language);
  const confirmContent =
    place === 'bookshelf' ? (
      <>
        {busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
        {pickText('确认删除', 'Delete', language)}
      </>
    ) : busy ? (
      pickText('正在删除…', 'Deleting…', language)
    ) : (
      pickText('确认删除', 'Delete', language)
    );
  return (
    <ConfirmByNameDialog
      {...rest}
      heading={texts.heading}
      lines={onlyWork ? [texts.line, texts.onlyWork] : [texts.line]}
      fieldLabel={texts.field}
      name={novel.name}
      blocked={anyBusy}
      cancelLabel={pickText('取消', 'Cancel', language)}
      confirmContent={confirmContent}
    />
  );
}
