// The outline as a list of beats (when the text outline is off).
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import type { Chapter, OutlineBeat } from '../../model/records';
import { ItemActions } from '../ItemActions';
import { moveItem, removeItem, replaceItem, titleOrDefault } from '../items';
import { areaClass, ChapterSelect, EmptyState, inputClass } from '../../ui/workspaceControls';
import { useCreativeData, writeCreativeData } from '../workspaceData';

interface BeatsListProps {
  chapters: readonly Chapter[];
  onAdd: () => void;
  onSendToAi?: (beat: OutlineBeat) => void;
}

export function BeatsList({ chapters, onAdd, onSendToAi }: BeatsListProps) {
  const { language } = useI18n();
  const beats = useCreativeData().outline;
  const write = (outline: OutlineBeat[]) => writeCreativeData({ outline });

  if (beats.length === 0) {
    return (
      <EmptyState
        title={pickText('还没有大纲节点', 'No outline beats yet', language)}
        line={pickText('新增一条，或者从当前章节的故事脉络中导入。', 'Add a beat or import one from this chapter’s story memory.', language)}
        action={pickText('新增第一条大纲', 'Add first beat', language)}
        onAction={onAdd}
      />
    );
  }
  return (
    <ol className="flex flex-col gap-3">
      {beats.map((beat, index) => (
        <li key={beat.id} className="rounded-2xl border border-stone-200 bg-white p-3" data-workspace-item="outline">
          <div className="flex items-center gap-2">
            <span className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full bg-saffel-100 text-xs font-semibold text-saffel-800">
              {index + 1}
            </span>
            <input
              className={`${inputClass} font-medium`}
              aria-label={pickText('大纲标题', 'Beat title', language)}
              value={beat.title}
              onChange={(event) => write(replaceItem(beats, beat.id, { title: event.target.value }))}
              onBlur={(event) => {
                const title = titleOrDefault(event.target.value, pickText('未命名大纲节点', 'Untitled outline beat', language));
                if (title !== event.target.value) write(replaceItem(beats, beat.id, { title }));
              }}
            />
            <ItemActions
              index={index}
              count={beats.length}
              onSendToAi={onSendToAi ? () => onSendToAi(beat) : undefined}
              onMove={(step) => write(moveItem(beats, index, step))}
              onDelete={() => write(removeItem(beats, beat.id))}
            />
          </div>
          <textarea
            rows={3}
            className={`${areaClass} mt-2`}
            aria-label={pickText('大纲详情', 'Beat details', language)}
            placeholder={pickText('写下这段剧情发生了什么、人物动机和伏笔……', 'What happens, why it happens, and what it sets up…', language)}
            value={beat.detail}
            onChange={(event) => write(replaceItem(beats, beat.id, { detail: event.target.value }))}
          />
          <div className="mt-2">
            <ChapterSelect chapters={chapters} value={beat.chapterId} onChange={(chapterId) => write(replaceItem(beats, beat.id, { chapterId }))} />
          </div>
        </li>
      ))}
    </ol>
  );
}
