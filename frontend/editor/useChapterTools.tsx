// The chapter editor's tools around the surface: proofreading, find and replace and the reading
// preview, as the pieces the pane places in its toolbar, below it and over the text.
import type { Editor } from '@tiptap/core';
import { Eye, PencilLine } from 'lucide-react';
import { useMemo, type ReactNode } from 'react';
import type { InterfaceLanguage } from '../i18n/language';
import { useLibraryStore } from '../store';
import type { ChapterEditorSession, SessionSnapshot } from './chapterEditorSession';
import { useEditorServices } from './editorServices';
import { FindBar, FindButton } from './find/FindBar';
import { findText } from './find/findTexts';
import { useFindReplace } from './find/useFindReplace';
import { ProofreadingButton, ProofreadingPanel } from './proofreading/ProofreadingPanel';
import './proofreading/proofreading.css';
import { useProofreading } from './proofreading/useProofreading';
import { useReadingPreview } from './useReadingPreview';

export interface ChapterToolsInput {
  editor: Editor;
  session: ChapterEditorSession | null;
  snapshot: SessionSnapshot;
  chapterId: string;
  language: InterfaceLanguage;
  locale: string;
  findReplaceEnabled: boolean;
  richEditorEnabled: boolean;
  proofreadingOffered: boolean;
}

export interface ChapterTools {
  preview: boolean;
  /** In the toolbar, after the paragraph control. */
  previewToggle: ReactNode;
  /** In the toolbar, last before the action group. */
  findButton: ReactNode;
  /** First in the action group. */
  proofreadingButton: ReactNode;
  /** Below the toolbar. */
  findBar: ReactNode;
  /** Beside the text: on its right, or below it in a narrow pane. */
  proofreadingPanel: ReactNode;
}

const noWords: readonly string[] = [];

/**
 * The work's book terms, and the protected words: those terms and the characters' names, trimmed,
 * without blanks, each once, never reported as typos.
 */
function useProtectedWords(): { terms: readonly string[]; protectedWords: readonly string[] } {
  const terms = useLibraryStore((state) => (state.currentNovelId ? state.proofreadingTermsByNovel[state.currentNovelId] : undefined) ?? noWords);
  const workCharacters = useLibraryStore((state) => state.creativeData.characters);
  const libraryCharacters = useLibraryStore((state) => state.characters);
  const protectedWords = useMemo(() => {
    const words = [...terms, ...workCharacters.map((character) => character.name), ...libraryCharacters.map((character) => character.name)];
    return [...new Set(words.map((word) => String(word ?? '').trim()).filter((word) => word !== ''))];
  }, [terms, workCharacters, libraryCharacters]);
  return { terms, protectedWords };
}

export function useChapterTools(input: ChapterToolsInput): ChapterTools {
  const { editor, session, snapshot, chapterId, language, locale } = input;
  const isComposing = () => session?.isComposing() ?? false;
  const { terms, protectedWords } = useProtectedWords();
  const { runAiProofreading } = useEditorServices();

  const readingPreview = useReadingPreview({
    editor,
    flushPendingEdits: () => session?.flushPendingEdits() ?? Promise.resolve(),
    onStart: () => {
      find.close();
      proofreading.closePanel();
    },
  });
  const preview = readingPreview.on;

  const find = useFindReplace({ editor, offered: input.findReplaceEnabled, preview, locale, isComposing });
  const proofreading = useProofreading({
    editor,
    offered: input.proofreadingOffered,
    preview,
    chapterId,
    loadCount: snapshot.loadCount,
    composing: snapshot.composing,
    isComposing,
    language,
    protectedWords,
    addTerm: (term) => useLibraryStore.getState().addProofreadingTerm(term),
    runAiProofreading,
  });

  const previewToggle = input.richEditorEnabled ? (
    <button
      type="button"
      aria-pressed={preview}
      className={`inline-flex h-8 items-center gap-1 rounded-xl px-2.5 text-sm ${preview ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'}`}
      onClick={() => void readingPreview.toggle()}
    >
      {preview ? <PencilLine aria-hidden="true" className="h-4 w-4" /> : <Eye aria-hidden="true" className="h-4 w-4" />}
      {preview ? findText.edit() : findText.preview()}
    </button>
  ) : null;

  const proofreadingShown = input.proofreadingOffered && !preview;
  return {
    preview,
    previewToggle,
    findButton: input.findReplaceEnabled && !preview ? <FindButton open={find.open} onToggle={find.toggle} /> : null,
    proofreadingButton: proofreadingShown ? (
      <ProofreadingButton count={proofreading.visible.length} open={proofreading.panelOpen} onToggle={proofreading.togglePanel} />
    ) : null,
    findBar: find.shown ? <FindBar find={find} /> : null,
    proofreadingPanel:
      proofreadingShown && proofreading.panelOpen ? (
        <ProofreadingPanel
          proofreading={proofreading}
          terms={terms}
          onRemoveTerm={(term) => void useLibraryStore.getState().removeProofreadingTerm(term)}
        />
      ) : null,
  };
}
