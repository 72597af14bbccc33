import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { ConfirmByNameDialog } from '../../ui/ConfirmByNameDialog';
import type { Novel } from '../records';

interface DeleteNovelDialogProps {
  novel: Novel;
  chapterCount: number;
  onlyNovel: boolean;
  typed: string;
  busy: boolean;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** Deleting the open novel from the sidebar (the layout without the bookshelf). */
export function DeleteNovelDialog({ novel, chapterCount, onlyNovel, busy, ...rest }: DeleteNovelDialogProps) {
  const { language, t } = useI18n();
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const lines = [
    tx(
      `这会删除书架中的小说、${chapterCount} 个章节、分卷和创作资料。此操作无法在网页版中撤销。`,
      `This removes the novel, ${chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
    ),
    ...(onlyNovel ? [tx('删除后会自动建立一本空白小说，方便继续使用。', 'A new blank novel will be created so the app remains ready to use.')] : []),
  ];
  return (
    <ConfirmByNameDialog
      {...rest}
      heading={tx(`删除小说“${novel.name}”`, `Delete “${novel.name}”`)}
      lines={lines}
      fieldLabel={tx(`请输入小说名“${novel.name}”确认`, `Type “${novel.name}” to confirm`)}
      name={novel.name}
      blocked={busy}
      cancelLabel={t('common.cancel')}
      confirmContent={busy ? tx('正在删除…', 'Deleting…') : tx('确认删除', 'Delete')}
    />
  );
}
