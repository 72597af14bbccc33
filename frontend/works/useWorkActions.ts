// What the bookshelf and the directory sidebar do with works, apart from how they show it: the
// busy marks, the failure messages, naming a new work or renaming one, deleting one after its
// name is typed, and its cover. The two views draw the same workflow in their own places.
import { useCallback, useRef, useState, type ChangeEvent } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { alertDialog } from '../ui/appDialogs';
import { actionFailureMessage } from '../ui/failureMessage';
import { compressCoverImage, coverFailureText } from './coverImage';
import type { Novel, ProjectType } from '../model/records';
import { useLibraryStore } from '../store';
import { trimWhitespace } from '../model/text';

export type NameRequest = { kind: 'new'; projectType: ProjectType } | { kind: 'rename'; novel: Novel };

/** The busy key of a request: the work's id, or "new" while a new work is being created. */
export function nameRequestKey(request: NameRequest): string {
  return request.kind === 'rename' ? request.novel.id : NEW_WORK_KEY;
}

const NEW_WORK_KEY = 'new';

interface WorkActionTexts {
  /** A blank name. */
  enterName: string;
  /** A failed create or rename whose error has no message. */
  saveFailed: string;
  /** A failed deletion whose error has no message; the general failure text when absent. */
  deleteFailed?: string;
}

export interface WorkActionOptions {
  texts: WorkActionTexts;
  /** After a new work has been created (it is open now). */
  onCreated?: () => void;
  /** After a rename. */
  onRenamed?: () => void;
  /** After a deletion. */
  onDeleted?: () => void;
}

export interface NameForm {
  request: NameRequest;
  text: string;
  error: string;
}

export interface DeleteForm {
  novel: Novel;
  typed: string;
}

export function useWorkActions({ texts, onCreated, onRenamed, onDeleted }: WorkActionOptions) {
  const { language } = useI18n();
  const actions = useLibraryStore.getState;

  // The ids (or "new") that an action runs for; several works may be busy at once.
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  const [nameForm, setNameForm] = useState<NameForm | null>(null);
  const [deleteForm, setDeleteForm] = useState<DeleteForm | null>(null);
  const coverInput = useRef<HTMLInputElement>(null);
  const coverTarget = useRef<string | null>(null);

  const markBusy = useCallback((key: string, on: boolean) => {
    setBusy((previous) => {
      const next = new Set(previous);
      if (on) next.add(key);
      else next.delete(key);
      return next;
    });
  }, []);

  /** Runs one action with its key marked busy; a failure is shown in the app's message box. */
  const run = useCallback(
    async (key: string, action: () => Promise<void>, fallback?: string): Promise<boolean> => {
      markBusy(key, true);
      try {
        await action();
        return true;
      } catch (error) {
        void alertDialog(actionFailureMessage(error, language, fallback));
        return false;
      } finally {
        markBusy(key, false);
      }
    },
    [language, markBusy],
  );

  const naming = {
    form: nameForm,
    open(request: NameRequest, text: string) {
      setNameForm({ request, text, error: '' });
    },
    setText(text: string) {
      setNameForm((form) => (form ? { ...form, text } : form));
    },
    close() {
      setNameForm(null);
    },
    async confirm() {
      const form = nameForm;
      if (!form) return;
      const name = trimWhitespace(form.text);
      if (name === '') {
        setNameForm({ ...form, error: texts.enterName });
        return;
      }
      const key = nameRequestKey(form.request);
      markBusy(key, true);
      setNameForm({ ...form, error: '' });
      try {
        if (form.request.kind === 'rename') {
          await actions().renameNovel(form.request.novel.id, name);
          setNameForm(null);
          onRenamed?.();
        } else {
          await actions().addNovel(name, form.request.projectType);
          setNameForm(null);
          onCreated?.();
        }
      } catch (error) {
        const message = actionFailureMessage(error, language, texts.saveFailed);
        setNameForm((current) => (current ? { ...current, error: message } : current));
      } finally {
        markBusy(key, false);
      }
    },
  };

  const deletion = {
    form: deleteForm,
    open(novel: Novel) {
      setDeleteForm({ novel, typed: '' });
    },
    setTyped(typed: string) {
      setDeleteForm((form) => (form ? { ...form, typed } : form));
    },
    close() {
      setDeleteForm(null);
    },
    async confirm() {
      const form = deleteForm;
      if (!form) return;
      const deleted = await run(form.novel.id, () => actions().deleteNovel(form.novel.id), texts.deleteFailed);
      if (!deleted) return;
      setDeleteForm(null);
      onDeleted?.();
    },
  };

  const cover = {
    /** The hidden file chooser; the view renders it with `onChange={cover.chosen}`. */
    inputRef: coverInput,
    choose(novel: Novel) {
      coverTarget.current = novel.id;
      coverInput.current?.click();
    },
    /** Compresses the chosen image and stores it; answers whether it was stored. */
    async chosen(event: ChangeEvent<HTMLInputElement>): Promise<boolean> {
      const file = event.target.files?.[0];
      // Reset at once, so that choosing the same file again starts another upload.
      event.target.value = '';
      const novelId = coverTarget.current;
      if (!file || !novelId) return false;
      markBusy(novelId, true);
      try {
        const dataUrl = await compressCoverImage(file);
        await actions().setNovelCover(novelId, dataUrl);
        return true;
      } catch (error) {
        void alertDialog(coverFailureText(error, language));
        return false;
      } finally {
        markBusy(novelId, false);
      }
    },
    restore(novel: Novel): Promise<boolean> {
      return run(novel.id, () => actions().setNovelCover(novel.id, null));
    },
  };

  return { busy, anyBusy: busy.size > 0, run, naming, deletion, cover };
}
