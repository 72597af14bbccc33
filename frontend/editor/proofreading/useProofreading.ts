// The chapter editor's proofreading: the local check 3000 ms after the writer stops, the AI check on
// request, the underlines, and replacing, ignoring and protecting what was found. Typing costs only a
// timer restart and moving the findings' positions along with the edit; the document is read by the
// check alone.
import type { Editor } from '@tiptap/core';
import type { Mapping } from '@tiptap/pm/transform';
import { TextSelection } from '@tiptap/pm/state';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { InterfaceLanguage } from '../../i18n/language';
import { actionFailureMessage } from '../../ui/failureMessage';
import { useCancellableRequest } from '../../ui/useCancellableRequest';
import { textBetweenBlocks } from '../documentText';
import type { RunAiProofreading } from './aiProofreading';
import { collectParagraphs } from './collectParagraphs';
import { findLocalIssues } from './localRules';
import { proofreadingStorage, setUnderlines } from './proofreadingExtension';
import { issueKey, locateIssues, visibleIssues, type LocatedIssue } from './proofreadingIssue';
import { proofreadingText } from './proofreadingTexts';

export const LOCAL_CHECK_DELAY_MS = 3000;
const PROOFREADING_PASS_MEASURE = 'tamsel-proofreading-pass';
export const TERM_LENGTH = 100;

export interface ProofreadingInput {
  editor: Editor;
  /** Local mode, or the account's proofreading flag. */
  offered: boolean;
  preview: boolean;
  chapterId: string;
  /** Grows whenever stored text is loaded into the surface. */
  loadCount: number;
  composing: boolean;
  isComposing: () => boolean;
  language: InterfaceLanguage;
  protectedWords: readonly string[];
  addTerm: (term: string) => Promise<void>;
  /** The AI check, as the composition root hands it to the editor. */
  runAiProofreading: RunAiProofreading;
}

export interface Proofreading {
  visible: readonly LocatedIssue[];
  selectedId: string | null;
  panelOpen: boolean;
  aiRunning: boolean;
  error: string | null;
  notice: string | null;
  termText: string;
  setTermText: (text: string) => void;
  togglePanel: () => void;
  closePanel: () => void;
  /** Closes the panel from inside it: the caret goes back to the text. */
  leavePanel: () => void;
  select: (issue: LocatedIssue) => void;
  replace: (issue: LocatedIssue) => void;
  replaceAll: () => void;
  ignore: (issue: LocatedIssue) => void;
  addTerm: (term: string) => Promise<void>;
  runAiCheck: () => Promise<void>;
  /** Abandons the running AI check: its answer, when it comes, is dropped. */
  cancelAiCheck: () => void;
}

interface Findings {
  local: LocatedIssue[];
  ai: LocatedIssue[];
}

const noFindings: Findings = { local: [], ai: [] };

/** The findings moved along with an edit; one whose text was deleted goes. */
function mapped(issues: readonly LocatedIssue[], mapping: Mapping): LocatedIssue[] {
  return issues.flatMap((issue) => {
    const from = mapping.map(issue.from, 1);
    const to = mapping.map(issue.to, -1);
    return from < to ? [{ ...issue, from, to }] : [];
  });
}

function without(findings: Findings, ids: ReadonlySet<string>): Findings {
  return { local: findings.local.filter((issue) => !ids.has(issue.id)), ai: findings.ai.filter((issue) => !ids.has(issue.id)) };
}

export function useProofreading(input: ProofreadingInput): Proofreading {
  const { editor, offered, preview, chapterId, loadCount, composing, language, protectedWords } = input;
  const latest = useRef(input);
  latest.current = input;

  // The findings, with positions kept current through every edit (no render for that); `shown` is the
  // same list as last set, for the cards, whose positions do not matter.
  const findings = useRef<Findings>(noFindings);
  const [shown, setShown] = useState<Findings>(noFindings);
  const setFindings = useCallback((next: Findings) => {
    findings.current = next;
    setShown(next);
  }, []);

  const [ignored, setIgnored] = useState<ReadonlySet<string>>(new Set());
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [panelOpen, setPanelOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [termText, setTermText] = useState('');
  // The AI check can be abandoned while it runs; its answer is then dropped.
  const aiCheck = useCancellableRequest();

  // Another chapter, or stored text loaded into the surface: nothing found so far applies.
  useEffect(() => {
    setFindings(noFindings);
    setIgnored(new Set());
    setSelectedId(null);
    setError(null);
    setNotice(null);
  }, [chapterId, loadCount, setFindings]);

  // Positions follow the edits; an edit outside a composition drops the AI's findings and the notice.
  useEffect(() => {
    const onTransaction = ({ transaction }: { transaction: { docChanged: boolean; mapping: Mapping } }) => {
      if (!transaction.docChanged) return;
      const { local, ai } = findings.current;
      if (local.length > 0 || ai.length > 0) findings.current = { local: mapped(local, transaction.mapping), ai: mapped(ai, transaction.mapping) };
    };
    const onUpdate = () => {
      if (latest.current.isComposing()) return;
      if (findings.current.ai.length > 0) setFindings({ ...findings.current, ai: [] });
      setNotice(null);
    };
    editor.on('transaction', onTransaction);
    editor.on('update', onUpdate);
    return () => {
      editor.off('transaction', onTransaction);
      editor.off('update', onUpdate);
    };
  }, [editor, setFindings]);

  // The end of a composition drops the AI's findings too.
  const wasComposing = useRef(composing);
  useEffect(() => {
    if (wasComposing.current && !composing && findings.current.ai.length > 0) setFindings({ ...findings.current, ai: [] });
    wasComposing.current = composing;
  }, [composing, setFindings]);

  // The local check: 3000 ms after the last change, never during a composition or the preview.
  const protectedKey = protectedWords.join('\u0000');
  useEffect(() => {
    if (!offered || preview || composing || editor.isDestroyed) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const run = () => {
      if (editor.isDestroyed || latest.current.isComposing()) return;
      const started = performance.now();
      const paragraphs = collectParagraphs(editor.state.doc);
      const issues = findLocalIssues(
        paragraphs.map((paragraph) => paragraph.text),
        latest.current.protectedWords,
        latest.current.language,
      );
      setFindings({ ...findings.current, local: locateIssues(paragraphs, issues) });
      performance.measure?.(PROOFREADING_PASS_MEASURE, { start: started, end: performance.now() });
    };
    const schedule = () => {
      clearTimeout(timer);
      timer = setTimeout(run, LOCAL_CHECK_DELAY_MS);
    };
    schedule();
    editor.on('update', schedule);
    return () => {
      clearTimeout(timer);
      editor.off('update', schedule);
    };
  }, [editor, offered, preview, composing, chapterId, loadCount, language, protectedKey, setFindings]);

  // The findings shown: counted on the button, listed as cards and underlined (at their current places).
  const visible = useMemo(() => visibleIssues(shown.local, shown.ai, ignored), [shown, ignored]);

  useEffect(() => {
    if (!offered || editor.isDestroyed) return;
    if (preview) editor.view.dispatch(setUnderlines(editor.state.tr, []));
    else if (!latest.current.isComposing()) {
      editor.view.dispatch(setUnderlines(editor.state.tr, visibleIssues(findings.current.local, findings.current.ai, ignored)));
    }
  }, [editor, offered, preview, composing, shown, ignored]);

  // A click on an underline selects its finding and opens the panel.
  useEffect(() => {
    const storage = proofreadingStorage(editor);
    if (!storage) return undefined;
    storage.onUnderlineClick = (id) => {
      setSelectedId(id);
      setPanelOpen(true);
    };
    return () => {
      storage.onUnderlineClick = () => {};
    };
  }, [editor]);

  // Escape in the text closes the open panel.
  useEffect(() => {
    const storage = proofreadingStorage(editor);
    if (!storage || !panelOpen) return undefined;
    storage.onEscape = () => {
      setPanelOpen(false);
      return true;
    };
    return () => {
      storage.onEscape = () => false;
    };
  }, [editor, panelOpen]);

  const current = (id: string) => [...findings.current.local, ...findings.current.ai].find((issue) => issue.id === id);
  const stillThere = (issue: LocatedIssue) =>
    issue.to <= editor.state.doc.content.size && textBetweenBlocks(editor.state.doc, issue.from, issue.to) === issue.original;

  // The editor scrolls to its selection only while the page's selection is in it; a press on a card
  // put the page's selection in the panel, so the text at `position` is brought into view here.
  const reveal = (position: number) => {
    const { node } = editor.view.domAtPos(position);
    (node instanceof Element ? node : node.parentElement)?.scrollIntoView?.({ block: 'nearest' });
  };

  const select = (issue: LocatedIssue) => {
    setSelectedId(issue.id);
    const found = current(issue.id);
    if (!found || found.to > editor.state.doc.content.size) return;
    const { state } = editor;
    editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, found.from, found.to)).scrollIntoView());
    reveal(found.from);
  };

  const replace = (issue: LocatedIssue) => {
    if (latest.current.isComposing()) {
      setError(proofreadingText.composing());
      return;
    }
    const found = current(issue.id);
    if (!found || !stillThere(found)) {
      setError(proofreadingText.textChanged());
      return;
    }
    editor.view.dispatch(editor.state.tr.insertText(found.suggestion, found.from, found.to).scrollIntoView());
    setFindings(without(findings.current, new Set([issue.id])));
    setSelectedId(null);
    setError(null);
  };

  const replaceAll = () => {
    if (latest.current.isComposing()) {
      setError(proofreadingText.composing());
      return;
    }
    const shown = visibleIssues(findings.current.local, findings.current.ai, ignored);
    const accepted: LocatedIssue[] = [];
    for (const issue of shown) {
      const last = accepted.at(-1);
      if ((!last || issue.from >= last.to) && stillThere(issue)) accepted.push(issue);
    }
    if (accepted.length === 0) {
      setError(proofreadingText.textChanged());
      return;
    }
    const tr = editor.state.tr;
    for (const issue of [...accepted].reverse()) tr.insertText(issue.suggestion, issue.from, issue.to);
    editor.view.dispatch(tr.scrollIntoView());
    setFindings(without(findings.current, new Set(accepted.map((issue) => issue.id))));
    setSelectedId(null);
    setError(null);
    setNotice(proofreadingText.replaced(accepted.length));
  };

  const ignore = (issue: LocatedIssue) => {
    setIgnored((keys) => new Set([...keys, issueKey(issue)]));
    setSelectedId(null);
  };

  const addTerm = async (term: string) => {
    const trimmed = term.trim().slice(0, TERM_LENGTH);
    if (trimmed === '') return;
    try {
      await latest.current.addTerm(trimmed);
    } catch {
      setError(proofreadingText.termNotSaved());
      return;
    }
    const protectedNow = visibleIssues(findings.current.local, findings.current.ai, ignored).filter((issue) => issue.original === trimmed);
    setIgnored((keys) => new Set([...keys, ...protectedNow.map(issueKey)]));
    setTermText('');
    setError(null);
  };

  const runAiCheck = async () => {
    if (aiCheck.busy) return;
    if (latest.current.isComposing()) {
      setError(proofreadingText.composing());
      return;
    }
    const paragraphs = collectParagraphs(editor.state.doc);
    if (paragraphs.length === 0) {
      setNotice(proofreadingText.nothingFound());
      setError(null);
      return;
    }
    const checkedChapter = latest.current.chapterId;
    const checkedHtml = editor.getHTML();
    const words = latest.current.protectedWords;
    const check = aiCheck.start();
    if (!check) return;
    setPanelOpen(true);
    setError(null);
    setNotice(null);
    try {
      const answer = await latest.current.runAiProofreading(
        paragraphs.map((paragraph) => paragraph.text),
        words,
        latest.current.language,
        check.signal,
      );
      if (!check.isCurrent()) return;
      if (editor.isDestroyed || latest.current.chapterId !== checkedChapter || editor.getHTML() !== checkedHtml) {
        setError(proofreadingText.changedDuringCheck());
        return;
      }
      const protectedSet = new Set(words);
      const located = locateIssues(paragraphs, answer).filter((issue) => !protectedSet.has(issue.original));
      setFindings({ ...findings.current, ai: located });
      setNotice(located.length > 0 ? proofreadingText.found(located.length) : proofreadingText.nothingFound());
    } catch (failure) {
      if (check.isCurrent()) setError(actionFailureMessage(failure, latest.current.language, proofreadingText.failed()));
    } finally {
      check.finish();
    }
  };

  return {
    visible,
    selectedId,
    panelOpen,
    aiRunning: aiCheck.busy,
    error,
    notice,
    termText,
    setTermText,
    togglePanel: () => setPanelOpen((open) => !open),
    closePanel: () => setPanelOpen(false),
    leavePanel: () => {
      setPanelOpen(false);
      if (!editor.isDestroyed) editor.commands.focus();
    },
    select,
    replace,
    replaceAll,
    ignore,
    addTerm,
    runAiCheck,
    cancelAiCheck: aiCheck.cancel,
  };
}
