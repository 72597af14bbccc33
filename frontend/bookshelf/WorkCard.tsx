import { Ellipsis, LoaderCircle, Pin } from 'lucide-react';
import { pickText, type InterfaceLanguage } from '../i18n/language';
import type { LibrarySummary, Novel } from '../model/records';
import { menuEntry, useMenuKeys } from '../ui/menuKeys';
import { BookCover } from './BookCover';
import { isShortStory } from './shelfOrder';
import { compactNumber, lastEditedText } from './shelfTexts';

interface WorkCardActions {
  onOpen: () => void;
  onTogglePin: () => void;
  onToggleMenu: () => void;
  onRename: () => void;
  onUploadCover: () => void;
  onRestoreCover: () => void;
  onDelete: () => void;
}

interface WorkCardProps extends WorkCardActions {
  novel: Novel;
  summary: LibrarySummary | undefined;
  lastEditedAt: string;
  current: boolean;
  pinned: boolean;
  menuOpen: boolean;
  busy: boolean;
  language: InterfaceLanguage;
}

const menuItemClass = 'block w-full rounded-lg px-3 py-2 text-left text-sm hover:bg-stone-100 disabled:opacity-50';

export function WorkCard(props: WorkCardProps) {
  const { novel, summary, language } = props;
  const short = isShortStory(novel);
  const chapters = summary?.chapterCount ?? 0;
  const words = compactNumber(summary?.totalWords ?? 0, language);
  const pinLabel = props.pinned ? pickText('取消置顶', 'Unpin', language) : pickText('置顶小说', 'Pin novel', language);
  const openLabel = props.current ? pickText('继续写作', 'Continue writing', language) : short ? pickText('打开短篇', 'Open short story', language) : pickText('打开小说', 'Open novel', language);
  const recent = summary?.recentChapterTitle ?? '';
  const menu = useMenuKeys({ open: props.menuOpen, onOpen: props.onToggleMenu, onClose: props.onToggleMenu });

  return (
    <article
      data-work-card={novel.id}
      className={`flex flex-col rounded-2xl border bg-white p-3 shadow-soft transition ${
        props.current ? 'border-saffel-400 ring-2 ring-saffel-200' : 'border-stone-200'
      }`}
    >
      <div className="relative">
        <button
          type="button"
          className="block w-full rounded-2xl disabled:cursor-wait"
          aria-label={pickText(`打开小说“${novel.name}”`, `Open “${novel.name}”`, language)}
          disabled={props.busy}
          onClick={props.onOpen}
        >
          <BookCover novel={novel} />
        </button>
        {props.current && (
          <span className="pointer-events-none absolute left-2 top-2 rounded-full bg-saffel-500 px-2 py-0.5 text-xs font-medium text-white">
            {pickText('正在写', 'Current', language)}
          </span>
        )}
        <button
          type="button"
          title={pinLabel}
          aria-label={pinLabel}
          aria-pressed={props.pinned}
          className={`absolute right-2 top-2 flex h-8 w-8 items-center justify-center rounded-full shadow-soft transition ${
            props.pinned ? 'bg-saffel-500 text-white' : 'bg-white/85 text-stone-600 hover:bg-white'
          }`}
          onClick={props.onTogglePin}
        >
          <Pin className="h-4 w-4" fill={props.pinned ? 'currentColor' : 'none'} aria-hidden="true" />
        </button>
      </div>

      <div className="mt-3 flex items-start gap-1">
        <button type="button" className="min-w-0 flex-1 text-left" disabled={props.busy} onClick={props.onOpen}>
          <span className="block truncate text-sm font-semibold text-ink">{novel.name}</span>
          <span className="block text-xs text-stone-500">{lastEditedText(props.lastEditedAt, language)}</span>
        </button>
        <div className="relative" data-bookshelf-menu="">
          <button
            type="button"
            aria-label={pickText(`“${novel.name}”更多操作`, `More actions for “${novel.name}”`, language)}
            {...menu.buttonProps}
            className="flex h-8 w-8 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100"
            onClick={props.onToggleMenu}
          >
            <Ellipsis className="h-4 w-4" aria-hidden="true" />
          </button>
          {props.menuOpen && (
            <div {...menu.menuProps} className="absolute bottom-9 right-0 z-20 w-40 rounded-xl border border-stone-200 bg-white p-1 text-ink shadow-float">
              <button type="button" {...menuEntry} className={menuItemClass} disabled={props.busy} onClick={props.onTogglePin}>
                {props.pinned ? pickText('取消置顶', 'Unpin', language) : pickText('置顶', 'Pin', language)}
              </button>
              <button type="button" {...menuEntry} className={menuItemClass} onClick={props.onRename}>
                {pickText('重命名', 'Rename', language)}
              </button>
              <button type="button" {...menuEntry} className={menuItemClass} disabled={props.busy} onClick={props.onUploadCover}>
                {pickText('上传封面', 'Upload cover', language)}
              </button>
              {novel.coverImage && (
                <button type="button" {...menuEntry} className={menuItemClass} disabled={props.busy} onClick={props.onRestoreCover}>
                  {pickText('恢复默认封面', 'Restore default cover', language)}
                </button>
              )}
              <button type="button" {...menuEntry} className={`${menuItemClass} text-red-600`} onClick={props.onDelete}>
                {pickText('删除小说', 'Delete novel', language)}
              </button>
            </div>
          )}
        </div>
      </div>

      <div className="mt-2 flex items-center justify-between text-xs text-stone-500">
        <span>{short ? pickText('单篇文档', 'One document', language) : pickText(`${chapters} 章`, `${chapters} chapters`, language)}</span>
        <span>{pickText(`${words} 字`, `${words} words`, language)}</span>
      </div>
      <p className="mt-1 truncate text-xs text-stone-500">
        {short
          ? pickText('短篇创作 · 自动保存', 'Short fiction · autosaved', language)
          : recent !== ''
            ? pickText(`最近：${recent}`, `Recent: ${recent}`, language)
            : pickText('还没有章节内容', 'No chapter content yet', language)}
      </p>
      <button
        type="button"
        className="mt-3 inline-flex items-center justify-center gap-1.5 rounded-xl border border-saffel-300 bg-saffel-50 px-3 py-2 text-sm font-medium text-saffel-800 hover:bg-saffel-100 disabled:cursor-wait disabled:opacity-60"
        disabled={props.busy}
        onClick={props.onOpen}
      >
        {props.busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
        {openLabel}
      </button>
    </article>
  );
}
