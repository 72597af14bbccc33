// A pinned workspace tab floating over the editor, to look at while writing.
import { ExternalLink, GripHorizontal } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type PointerEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { useLibraryStore } from '../store';
import type { WorkspaceTab } from '../deskContract';
import { boxOf, controlBoxes } from '../ui/controlBoxes';
import { CloseButton } from '../ui/DialogControls';
import type { Box } from '../ui/clearSpot';
import { keptClearPanels, subscribeKeptClear } from '../ui/keptClear';
import { clampDockPosition, dockClearOf, readDockPosition, storeDockPosition, type DockPoint } from './dockPosition';
import { replaceItem } from './items';
import { IconButton } from '../ui/workspaceControls';
import { useCreativeData, writeCreativeData } from './workspaceData';

export interface StoryReferenceDockProps {
  tab: WorkspaceTab | null;
  textOutlineEnabled: boolean;
  onClose: () => void;
  onOpen: (tab: WorkspaceTab) => void;
}

const sizeOf = (element: HTMLElement) => ({ width: element.clientWidth, height: element.clientHeight });

/**
 * Where the dock at `position` stands clear of the panels open over its column (the proofreading
 * panel): off the panels and off every control of the column but the text itself, which the dock
 * floats over anyway. Null when no such panel is open.
 */
function placeBesidePanels(dock: HTMLElement, column: HTMLElement, position: DockPoint): DockPoint | null {
  const panels = keptClearPanels().filter((panel) => column.contains(panel));
  if (panels.length === 0) return null;
  const origin = column.getBoundingClientRect();
  const inColumn = (box: Box): Box => ({ left: box.left - origin.left, top: box.top - origin.top, right: box.right - origin.left, bottom: box.bottom - origin.top });
  const controls = controlBoxes(column, (control) => dock.contains(control) || (control instanceof HTMLElement && control.isContentEditable));
  const dockSize = { width: dock.offsetWidth, height: dock.offsetHeight };
  return dockClearOf(position, sizeOf(column), dockSize, panels.map((panel) => inColumn(boxOf(panel))), controls.map(inColumn));
}

export function StoryReferenceDock({ tab, textOutlineEnabled, onClose, onOpen }: StoryReferenceDockProps) {
  const { language } = useI18n();
  const dockRef = useRef<HTMLDivElement>(null);
  // The writer's place (stored), and where the dock stands instead while a panel it keeps clear of is open.
  const [position, setPosition] = useState<DockPoint | null>(() => readDockPosition());
  const [aside, setAside] = useState<DockPoint | null>(null);
  const grab = useRef<{ dx: number; dy: number } | null>(null);

  const place = useCallback((wanted: DockPoint | null) => {
    const dock = dockRef.current;
    const column = dock?.offsetParent;
    if (!dock || !(column instanceof HTMLElement)) return;
    const next = clampDockPosition(wanted, sizeOf(column), { width: dock.offsetWidth, height: dock.offsetHeight });
    setPosition((current) => {
      if (current && current.x === next.x && current.y === next.y) return current;
      storeDockPosition(next);
      return next;
    });
    // A place the writer drags to is kept as it is, over a panel or not.
    const beside = grab.current ? null : placeBesidePanels(dock, column, next);
    setAside((current) => (beside && current && beside.x === current.x && beside.y === current.y ? current : beside));
  }, []);

  // Clamped when the dock shows and whenever the column or the dock changes size.
  const positionRef = useRef(position);
  positionRef.current = position;
  useLayoutEffect(() => {
    const dock = dockRef.current;
    const column = dock?.offsetParent;
    if (tab === null || !dock || !(column instanceof HTMLElement)) return;
    place(positionRef.current);
    const observer = new ResizeObserver(() => place(positionRef.current));
    observer.observe(column);
    observer.observe(dock);
    const stopListening = subscribeKeptClear(() => place(positionRef.current));
    return () => {
      observer.disconnect();
      stopListening();
    };
  }, [tab, place]);

  useEffect(() => {
    if (tab === null) grab.current = null;
  }, [tab]);

  if (tab === null) return null;
  const shown = aside ?? position;

  const columnPoint = (event: PointerEvent) => {
    const rect = (dockRef.current?.offsetParent as HTMLElement | null)?.getBoundingClientRect();
    return { x: event.clientX - (rect?.left ?? 0), y: event.clientY - (rect?.top ?? 0) };
  };
  const startDrag = (event: PointerEvent<HTMLElement>) => {
    if ((event.target as Element).closest('button')) return;
    const point = columnPoint(event);
    grab.current = { dx: point.x - (shown?.x ?? 0), dy: point.y - (shown?.y ?? 0) };
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const drag = (event: PointerEvent<HTMLElement>) => {
    if (!grab.current) return;
    const point = columnPoint(event);
    place({ x: point.x - grab.current.dx, y: point.y - grab.current.dy });
  };
  const endDrag = () => {
    grab.current = null;
  };

  const title = tab === 'outline' ? (textOutlineEnabled ? pickText('文字大纲', 'Text outline', language) : pickText('故事大纲', 'Outline', language)) : tab === 'characters' ? pickText('人物设定', 'Characters', language) : pickText('剧情卡片', 'Plot Cards', language);

  return (
    <div
      ref={dockRef}
      className="story-reference-dock absolute z-30 flex w-72 flex-col overflow-hidden rounded-2xl border border-stone-200 bg-white shadow-float"
      style={{ left: shown?.x ?? 0, top: shown?.y ?? 0, maxHeight: '52%', visibility: shown ? 'visible' : 'hidden' }}
      aria-label={title}
      role="complementary"
    >
      <div
        className="flex cursor-grab touch-none items-center gap-2 border-b border-stone-100 bg-cream/60 px-3 py-2"
        title={pickText('按住拖动', 'Drag to move', language)}
        onPointerDown={startDrag}
        onPointerMove={drag}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
      >
        <GripHorizontal className="h-4 w-4 text-stone-500" aria-hidden="true" />
        <span className="flex-1 truncate text-sm font-semibold text-ink">{title}</span>
        <IconButton label={pickText('打开完整工作台', 'Open full workspace', language)} onClick={() => onOpen(tab)}>
          <ExternalLink className="h-4 w-4" aria-hidden="true" />
        </IconButton>
        <CloseButton small label={pickText('关闭对照', 'Close reference', language)} onClose={onClose} />
      </div>
      <div className="min-h-0 overflow-y-auto p-3 text-sm">
        <DockBody tab={tab} textOutlineEnabled={textOutlineEnabled} />
      </div>
    </div>
  );
}

function DockBody({ tab, textOutlineEnabled }: { tab: WorkspaceTab; textOutlineEnabled: boolean }) {
  const { language } = useI18n();
  const data = useCreativeData();
  const currentChapterId = useLibraryStore((state) => state.currentChapterId);
  const forThisChapter = (chapterId: string | null) => chapterId === null || chapterId === currentChapterId;
  const empty = <p className="text-stone-500">{pickText('当前没有可对照的内容，请打开完整工作台新增。', 'Nothing to reference yet. Open the workspace to add items.', language)}</p>;

  if (tab === 'outline' && textOutlineEnabled) {
    return data.outlineText.trim() === '' ? empty : <pre className="whitespace-pre-wrap break-words font-sans leading-6 text-ink">{data.outlineText}</pre>;
  }
  if (tab === 'outline') {
    const beats = data.outline.filter((beat) => forThisChapter(beat.chapterId));
    if (beats.length === 0) return empty;
    return (
      <ol className="flex flex-col gap-2">
        {beats.map((beat, index) => (
          <li key={beat.id}>
            <p className="font-medium text-ink">{`${index + 1}. ${beat.title}`}</p>
            {beat.detail !== '' && <p className="whitespace-pre-line text-stone-500">{beat.detail}</p>}
          </li>
        ))}
      </ol>
    );
  }
  if (tab === 'characters') {
    if (data.characters.length === 0) return empty;
    return (
      <ul className="flex flex-col gap-2">
        {data.characters.map((character) => (
          <li key={character.id}>
            <p className="font-medium text-ink">{character.role.trim() === '' ? character.name : `${character.name} · ${character.role}`}</p>
            {character.traits !== '' && <p className="whitespace-pre-line text-stone-500">{character.traits}</p>}
          </li>
        ))}
      </ul>
    );
  }
  const cards = data.plotCards.filter((card) => forThisChapter(card.chapterId));
  if (cards.length === 0) return empty;
  return (
    <ul className="flex flex-col gap-1.5">
      {cards.map((card) => (
        <li key={card.id}>
          <button
            type="button"
            aria-pressed={card.completed}
            className={`w-full rounded-lg border border-stone-200 px-2 py-1.5 text-left hover:bg-saffel-50 ${card.completed ? 'text-stone-500 line-through opacity-60' : 'text-ink'}`}
            onClick={() => writeCreativeData({ plotCards: replaceItem(data.plotCards, card.id, { completed: !card.completed }) })}
          >
            {card.title}
          </button>
        </li>
      ))}
    </ul>
  );
}
