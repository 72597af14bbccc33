import { LoaderCircle } from 'lucide-react';
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { Novel } from '../records';
import { ConfirmByNameDialog } from '../../ui/ConfirmByNameDialog';

interface DeleteWorkDialogProps {
  novel: Novel;
  chapterCount: number;
  onlyWork: boolean;
  typed: string;
  busy: boolean;
  anyBusy: boolean;
  language: InterfaceLanguage;
  onTypedChange: (typed: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteWorkDialog({ novel, chapterCount, onlyWork, busy, anyBusy, language, ...rest }: DeleteWorkDialogProps) {
  const tx = (chinese: string, english: string) => pickText(chinese, english, language);
  const lines = [
    tx(
      `将删除这部小说、${chapterCount} 个章节、分卷和创作资料。网页版无法撤销。`,
      `This removes the novel, ${chapterCount} chapters, volumes, and story workspace data. It cannot be undone on the web.`,
    ),
    ...(onlyWork ? [tx('删除后会自动建立一本空白小说。', 'A blank novel will be created automatically.')] : []),
  ];
  return (
    <ConfirmByNameDialog
      {...rest}
      heading={tx(`删除“${novel.name}”`, `Delete “${novel.name}”`)}
      lines={lines}
      fieldLabel={tx(`请输入“${novel.name}”确认`, `Type “${novel.name}” to confirm`)}
      name={novel.name}
      blocked={anyBusy}
      cancelLabel={tx('取消', 'Cancel')}
      confirmContent={
        <>
          {busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
          {tx('确认删除', 'Delete')}
        </>
      }
    />
  );
}
