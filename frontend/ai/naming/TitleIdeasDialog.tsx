// The editor's title ideas for the open work: six AI proposals from its outline, characters and
// chapter summaries; the work takes a new name only when the writer confirms one.
import { LoaderCircle, Sparkles } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { pickText } from '../../i18n/language';
import { useLibraryStore } from '../../store';
import { CancelRequestButton } from '../../ui/CancelRequestButton';
import { DialogHeader } from '../../ui/DialogHeader';
import { ModalDialog } from '../../ui/ModalDialog';
import { fieldClass, primaryButtonClass, secondaryButtonClass } from '../../ui/SmallDialog';
import { aiErrorText, type AiErrorText } from '../aiErrors';
import { isAiCancelled } from '../cancellation';
import { AiErrorBoundary } from '../ui/AiErrorBoundary';
import { AiErrorNote } from '../ui/AiErrorNote';
import { askForNames, buildTitlePrompt, titleMaterial } from './namingPrompts';

export interface TitleIdeasDialogProps {
  open: boolean;
  novelId: string;
  onClose: () => void;
}

const TITLE_LENGTH = 120;
const TITLE_ID = 'title-ideas-title';

const titleIdeasText = {
  label: () => pickText('AI 作品取名', 'AI title ideas'),
  heading: () => pickText('AI 帮作品取名', 'AI title ideas'),
  subtitle: () => pickText('会参考这本作品的大纲、人物和章节摘要，只在确认后改名。', 'Based on this work’s outline, characters, and chapter summaries.'),
  close: () => pickText('关闭', 'Close'),
  field: () => pickText('作品名称', 'Work title'),
  generate: () => pickText('生成 6 个书名 · 消耗 1 次', 'Generate 6 title ideas · uses 1 request'),
  generating: () => pickText('正在想名字…', 'Thinking…'),
  hint: () => pickText('点击采用一个名字，再确认保存。', 'Choose one, then confirm.'),
  cancel: () => pickText('取消', 'Cancel'),
  apply: () => pickText('确认改名', 'Apply title'),
  blank: () => pickText('作品名称不能为空。', 'The work title cannot be empty.'),
  noIdeas: () => pickText('AI 没有返回可用书名，请重试。', 'AI did not return usable titles. Please try again.'),
  failed: () => pickText('AI 取名失败，请稍后重试。', 'AI naming failed. Please try again later.'),
  renameFailed: () => pickText('作品改名失败，请稍后再试。', 'Could not rename this work.'),
};

function Dialog({ open, novelId, onClose }: TitleIdeasDialogProps) {
  const novel = useLibraryStore((state) => state.novels.find((entry) => entry.id === novelId) ?? null);
  const renameNovel = useLibraryStore((state) => state.renameNovel);
  const [draft, setDraft] = useState('');
  const [ideas, setIdeas] = useState<string[]>([]);
  const [generating, setGenerating] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<AiErrorText | null>(null);
  // Closing the dialog while the names are on their way abandons the request.
  const generation = useRef<AbortController | null>(null);

  useEffect(() => {
    if (!open) return;
    setDraft(useLibraryStore.getState().novels.find((entry) => entry.id === novelId)?.name ?? '');
    setIdeas([]);
    setError(null);
    return () => {
      generation.current?.abort();
      generation.current = null;
      setGenerating(false);
    };
  }, [open, novelId]);

  if (!open || !novel) return null;
  const busy = generating || saving;
  const plainError = (text: string) => setError({ text, detail: '' });

  async function generate() {
    if (busy || !novel) return;
    const controller = new AbortController();
    generation.current = controller;
    setGenerating(true);
    setError(null);
    try {
      const { creativeData, chapters } = useLibraryStore.getState();
      const prompt = buildTitlePrompt(draft, novel.projectType === 'shortStory', titleMaterial(creativeData, chapters));
      setIdeas(await askForNames(prompt, titleIdeasText.noIdeas(), titleIdeasText.failed(), controller.signal));
    } catch (failure) {
      if (!isAiCancelled(failure)) setError(aiErrorText(failure, titleIdeasText.failed()));
    } finally {
      if (generation.current === controller) {
        generation.current = null;
        setGenerating(false);
      }
    }
  }

  function cancelGeneration() {
    generation.current?.abort();
    generation.current = null;
    setGenerating(false);
  }

  async function apply() {
    if (busy || !novel) return;
    const title = draft.trim();
    if (title === '') {
      plainError(titleIdeasText.blank());
      return;
    }
    if (title === novel.name) {
      onClose();
      return;
    }
    setSaving(true);
    setError(null);
    try {
      await renameNovel(novel.id, title);
      onClose();
    } catch (failure) {
      setError(aiErrorText(failure, titleIdeasText.renameFailed()));
    } finally {
      setSaving(false);
    }
  }

  return (
    <ModalDialog
      label={titleIdeasText.label()}
      onClose={saving ? undefined : onClose}
      backdropClassName="fixed inset-0 z-[80] flex items-center justify-center bg-stone-950/30 p-4 backdrop-blur-sm"
      panelClassName="flex w-full max-w-[520px] flex-col gap-4 rounded-3xl border border-stone-200 bg-white p-6 text-ink shadow-float"
    >
      <DialogHeader
        size="compact"
        title={titleIdeasText.heading()}
        titleId={TITLE_ID}
        subtitle={titleIdeasText.subtitle()}
        close={{ label: titleIdeasText.close(), onClose, disabled: saving }}
      />
      <label className="flex flex-col gap-1.5 text-xs font-medium text-stone-600">
        {titleIdeasText.field()}
        <input
          className={fieldClass}
          value={draft}
          maxLength={TITLE_LENGTH}
          data-title-draft=""
          onChange={(event) => {
            setDraft(event.target.value);
            setError(null);
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
              event.preventDefault();
              void apply();
            }
          }}
        />
      </label>
      <div>
        <button type="button" className={secondaryButtonClass} disabled={busy} onClick={() => void generate()}>
          {generating ? <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" /> : <Sparkles aria-hidden="true" className="h-4 w-4" />}
          {generating ? titleIdeasText.generating() : titleIdeasText.generate()}
        </button>
        {generating && <CancelRequestButton className="ml-2 rounded-xl border border-stone-200 px-3 py-1.5 text-xs text-stone-600 hover:bg-stone-50" data-cancel-naming="" onCancel={cancelGeneration} />}
      </div>
      {ideas.length > 0 && (
        <div className="flex flex-col gap-2">
          <p className="text-xs text-stone-500">{titleIdeasText.hint()}</p>
          <div className="flex flex-wrap gap-2" data-title-ideas="">
            {ideas.map((idea) => (
              <button
                key={idea}
                type="button"
                aria-pressed={idea === draft}
                className={`rounded-full border px-3 py-1 text-sm ${idea === draft ? 'border-saffel-400 bg-saffel-50 text-saffel-800' : 'border-stone-200 hover:bg-stone-50'}`}
                onClick={() => {
                  setDraft(idea);
                  setError(null);
                }}
              >
                {idea}
              </button>
            ))}
          </div>
        </div>
      )}
      {error && <AiErrorNote error={error} />}
      <footer className="flex justify-end gap-2">
        <button type="button" className={secondaryButtonClass} disabled={saving} data-title-ideas-cancel="" onClick={onClose}>
          {titleIdeasText.cancel()}
        </button>
        <button type="button" className={primaryButtonClass} disabled={busy || draft.trim() === ''} onClick={() => void apply()}>
          {saving && <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />}
          {titleIdeasText.apply()}
        </button>
      </footer>
    </ModalDialog>
  );
}

export function TitleIdeasDialog(props: TitleIdeasDialogProps) {
  return (
    <AiErrorBoundary fallback={() => null}>
      <Dialog {...props} />
    </AiErrorBoundary>
  );
}
