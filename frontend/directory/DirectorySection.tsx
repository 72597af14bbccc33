import { ChevronDown, ChevronRight, Ellipsis, Plus } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { InlineRename } from './InlineRename';
import { pickText } from '../i18n/language';
import { menuEntry, useMenuKeys } from '../ui/menuKeys';
import type { DirectoryBucket } from './buckets';
import { DIRECTORY_GAP_MARK } from './directoryLayout';
import { windowedItems, type Segment } from '../ui/listWindow';
import type { ChapterDrag } from './useChapterDrag';

interface DirectorySectionProps {
  bucket: DirectoryBucket;
  /** Index among the volumes and their number, for the volume menu's moves. */
  volumeIndex: number;
  volumeCount: number;
  collapsed: boolean;
  menuOpen: boolean;
  /** The header's text while the volume is renamed in place, else null. */
  editingText: string | null;
  drag: ChapterDrag;
  onToggleCollapsed: () => void;
  onAddChapter: () => void;
  onToggleMenu: () => void;
  onStartRename: () => void;
  onEditText: (text: string) => void;
  onCommitRename: () => void;
  onCancelRename: () => void;
  onMoveVolume: (targetIndex: number) => void;
  onDeleteVolume: () => void;
  /** The section's items to build: drop zone k is item 2k, row k item 2k + 1. */
  segments: readonly Segment[];
  /** Renders the row at index k of the bucket, keyed by its chapter. */
  renderRow: (index: number) => ReactNode;
  /** Tells a long directory how tall the heading block is. */
  measureHead?: (element: HTMLElement | null) => void;
}

const menuItemClass = 'block w-full rounded-lg px-3 py-1.5 text-left text-sm hover:bg-stone-100 disabled:opacity-40 disabled:hover:bg-transparent';

export function DirectorySection(props: DirectorySectionProps) {
  const { language, t } = useI18n();
  const { bucket, drag } = props;
  const volume = bucket.volume;
  const title = volume ? volume.title : pickText('未分卷', 'Unfiled', language);
  const menu = useMenuKeys({ open: props.menuOpen, onOpen: props.onToggleMenu, onClose: props.onToggleMenu });
  const menuRef = menu.menuProps.ref;

  useEffect(() => {
    if (!props.menuOpen) return;
    const frame = requestAnimationFrame(() => menuRef.current?.scrollIntoView?.({ block: 'nearest' }));
    return () => cancelAnimationFrame(frame);
  }, [props.menuOpen, menuRef]);

  // While a chapter is dragged, the gap it would land in shows as a line, or the header it is over lights up.
  const volumeId = volume?.id ?? null;
  const aimedHere = drag.draggedId !== null && drag.target !== null && drag.target.volumeId === volumeId;
  const headerAimed = aimedHere && drag.target?.onHeader === true;
  const zone = (index: number) => {
    const targeted = aimedHere && !headerAimed && drag.target?.index === index;
    return (
      <li
        key={`zone-${index}`}
        aria-hidden="true"
        data-drop-volume={bucket.key}
        data-drop-index={index}
        className={`mx-1 h-2 rounded-full transition-colors ${targeted ? 'bg-saffel-400' : drag.draggedId ? 'bg-saffel-100/60' : ''}`}
      />
    );
  };

  const rows = windowedItems(props.segments, (item) => (item % 2 === 0 ? zone(item / 2) : props.renderRow((item - 1) / 2)), DIRECTORY_GAP_MARK);

  return (
    <section data-directory-section={bucket.key} {...(volume ? { 'data-directory-menu': '' } : {})}>
      <div ref={props.measureHead} className="pt-2">
        <div
          data-drop-head={bucket.chapters.length}
          className={`flex items-center gap-1 rounded-lg px-1 py-1 text-stone-600 transition-colors ${
            headerAimed ? 'bg-saffel-100 ring-2 ring-inset ring-saffel-400' : ''
          }`}
        >
          <button
            type="button"
            aria-expanded={!props.collapsed}
            aria-label={title}
            className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md hover:bg-stone-100"
            onClick={props.onToggleCollapsed}
          >
            {props.collapsed ? <ChevronRight className="h-4 w-4" aria-hidden="true" /> : <ChevronDown className="h-4 w-4" aria-hidden="true" />}
          </button>
          {props.editingText !== null ? (
            <InlineRename
              text={props.editingText}
              onText={props.onEditText}
              onCommit={props.onCommitRename}
              onCancel={props.onCancelRename}
            />
          ) : (
            <button type="button" className="flex min-w-0 flex-1 items-baseline gap-1.5 text-left" onClick={props.onToggleCollapsed}>
              <span className="truncate text-xs font-semibold tracking-wide">{title}</span>
              <span className="shrink-0 text-xs text-stone-500">{bucket.chapters.length}</span>
            </button>
          )}
          <button
            type="button"
            title={pickText('在此分卷新建章节', 'Add chapter here', language)}
            aria-label={pickText('在此分卷新建章节', 'Add chapter here', language)}
            className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-stone-500 hover:bg-stone-100"
            onClick={props.onAddChapter}
          >
            <Plus className="h-4 w-4" aria-hidden="true" />
          </button>
          {volume && (
            <button
              type="button"
              title={pickText('分卷操作', 'Volume actions', language)}
              aria-label={pickText(`“${volume.title}”分卷菜单`, `Actions for “${volume.title}”`, language)}
              {...menu.buttonProps}
              className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-stone-500 hover:bg-stone-100"
              onClick={props.onToggleMenu}
            >
              <Ellipsis className="h-4 w-4" aria-hidden="true" />
            </button>
          )}
        </div>
        {volume && props.menuOpen && (
          <div {...menu.menuProps} id={`volume-actions-${volume.id}`} className="mx-1 mb-1 rounded-xl border border-stone-200 bg-white p-1 text-ink shadow-soft">
            <button type="button" {...menuEntry} className={menuItemClass} onClick={props.onStartRename}>
              {t('sidebar.rename')}
            </button>
            <button
              type="button"
              {...menuEntry}
              className={menuItemClass}
              disabled={props.volumeIndex === 0}
              onClick={() => props.onMoveVolume(props.volumeIndex - 1)}
            >
              {pickText('上移', 'Up', language)}
            </button>
            <button
              type="button"
              {...menuEntry}
              className={menuItemClass}
              disabled={props.volumeIndex >= props.volumeCount - 1}
              onClick={() => props.onMoveVolume(props.volumeIndex + 1)}
            >
              {pickText('下移', 'Down', language)}
            </button>
            <button type="button" {...menuEntry} className={`${menuItemClass} text-red-600`} onClick={props.onDeleteVolume}>
              {pickText('删除分卷', 'Delete volume', language)}
            </button>
          </div>
        )}
      </div>
      {!props.collapsed && <ul className="flex flex-col">{rows}</ul>}
    </section>
  );
}

