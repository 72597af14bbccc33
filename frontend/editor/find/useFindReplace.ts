// The find bar's state: the query, the replacement, the selected match and the message; the matches
// follow the chapter's text while the bar is open with a query.
import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { TextRange } from '../documentText';
import { textBetweenBlocks } from '../documentText';
import { findMatches, matchHolds } from './findMatches';
import { findText } from './findTexts';

export interface FindReplaceInput {
  editor: Editor;
  offered: boolean;
  preview: boolean;
  locale: string;
  isComposing: () => boolean;
}

export interface FindReplace {
  open: boolean;
  /** Open, offered and not hidden by the preview. */
  shown: boolean;
  query: string;
  replacement: string;
  index: number;
  message: string | null;
  matches: readonly TextRange[];
  queryField: RefObject<HTMLInputElement | null>;
  toggle: () => void;
  openAndFocus: () => void;
  close: () => void;
  setQuery: (query: string) => void;
  setReplacement: (replacement: string) => void;
  next: () => void;
  previous: () => void;
  replaceCurrent: () => void;
  replaceAll: () => void;
}

export function useFindReplace({ editor, offered, preview, locale, isComposing }: FindReplaceInput): FindReplace {
  const [open, setOpen] = useState(false);
  const [query, setQueryText] = useState('');
  const [replacement, setReplacementText] = useState('');
  const [index, setIndex] = useState(-1);
  const [message, setMessage] = useState<string | null>(null);
  const [doc, setDoc] = useState<ProseMirrorNode>(editor.state.doc);
  const queryField = useRef<HTMLInputElement | null>(null);

  const searching = open && offered && query !== '';
  // The text is followed only while there is something to find.
  useEffect(() => {
    if (!searching) return undefined;
    setDoc(editor.state.doc);
    const follow = () => setDoc(editor.state.doc);
    editor.on('transaction', follow);
    return () => {
      editor.off('transaction', follow);
    };
  }, [editor, searching]);

  const matches = useMemo(() => (searching ? findMatches(doc, query, locale) : []), [searching, doc, query, locale]);

  // The selected match stays within the list.
  useEffect(() => {
    setIndex((current) => (matches.length === 0 ? -1 : Math.min(current, matches.length - 1)));
  }, [matches.length]);

  useEffect(() => {
    if (!offered) setOpen(false);
  }, [offered]);

  const focusQuery = useCallback(() => {
    setTimeout(() => queryField.current?.focus(), 0);
  }, []);

  const openAndFocus = useCallback(() => {
    setOpen(true);
    focusQuery();
  }, [focusQuery]);

  // Ctrl+F or Cmd+F anywhere in the window, in place of the web view's own find.
  useEffect(() => {
    if (!offered) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'f') return;
      // Not behind a modal dialog, which keeps the keyboard to itself.
      if (document.querySelector('[data-modal-panel]')) return;
      event.preventDefault();
      openAndFocus();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [offered, openAndFocus]);

  const goTo = (wanted: number) => {
    if (editor.isDestroyed || matches.length === 0) return;
    const next = ((wanted % matches.length) + matches.length) % matches.length;
    const match = matches[next] as TextRange;
    setIndex(next);
    editor.chain().focus().setTextSelection(match).scrollIntoView().run();
  };

  // Replacements use the matches of the text as it is at that moment.
  const currentMatches = () => findMatches(editor.state.doc, query, locale);

  const replaceCurrent = () => {
    if (editor.isDestroyed || matches.length === 0) return;
    if (isComposing()) {
      setMessage(findText.composing());
      return;
    }
    const fresh = currentMatches();
    const match = fresh[index] ?? fresh[0];
    if (!match || !matchHolds(textBetweenBlocks(editor.state.doc, match.from, match.to), query, locale)) return;
    editor.view.dispatch(editor.state.tr.insertText(replacement, match.from, match.to).scrollIntoView());
    setIndex((current) => Math.max(current, 0));
    setMessage(findText.replaced(1));
  };

  const replaceAll = () => {
    if (editor.isDestroyed || matches.length === 0) return;
    if (isComposing()) {
      setMessage(findText.composing());
      return;
    }
    const fresh = currentMatches();
    if (fresh.length === 0) return;
    // One step, from the last match to the first, so earlier positions stay true.
    const tr = editor.state.tr;
    for (const match of [...fresh].reverse()) tr.insertText(replacement, match.from, match.to);
    editor.view.dispatch(tr.scrollIntoView());
    setIndex(-1);
    setMessage(findText.replaced(fresh.length));
  };

  return {
    open,
    shown: open && offered && !preview,
    query,
    replacement,
    index,
    message,
    matches,
    queryField,
    toggle: () => {
      if (open) setOpen(false);
      else openAndFocus();
    },
    openAndFocus,
    close: () => setOpen(false),
    setQuery: (next) => {
      setQueryText(next);
      setMessage(null);
      setIndex(-1);
    },
    setReplacement: (next) => {
      setReplacementText(next);
      setMessage(null);
    },
    next: () => goTo(index + 1),
    previous: () => goTo(index === -1 ? matches.length - 1 : index - 1),
    replaceCurrent,
    replaceAll,
  };
}
