// Closing the window must not lose typing. Before it closes the window, the desktop host calls
// window.__tamselBeforeClose({ untilSaved }) and waits a few seconds for its answer: null once the
// editor's text is saved, or, while chapter texts are still not in the library, the question the
// host asks the writer (keep waiting or close anyway). Keeping waiting calls it again with
// `untilSaved`, which first waits, without a bound, until every text is written.
import { pickText, type InterfaceLanguage } from '../i18n/language';

const CLOSE_GUARD_NAME = '__tamselBeforeClose';

/** How long the save before closing may take before the writer is asked; the host waits 3 s. */
const CLOSE_SAVE_WAIT_MS = 2_000;

interface CloseQuestion {
  title: string;
  message: string;
  keepWaiting: string;
  closeAnyway: string;
}

interface UnsavedText {
  count: number;
  keptOnDevice: boolean;
  copy: { folder: string | null; lasting: boolean } | null;
}

export interface CloseGuardParts {
  flush(): Promise<void>;
  unsaved(): Promise<UnsavedText>;
  whenAllWritten(): Promise<void>;
  cloud: boolean;
  language(): InterfaceLanguage;
}

type CloseHook = (options?: { untilSaved?: boolean }) => Promise<CloseQuestion | null>;
type CloseGuardWindow = Window & { [CLOSE_GUARD_NAME]?: CloseHook };

/** What the window asks while `unsaved` chapter texts are not in the library (or the service). */
function closeQuestion(unsaved: UnsavedText, cloud: boolean, language: InterfaceLanguage): CloseQuestion {
  const n = unsaved.count;
  const english = `${n} ${n === 1 ? 'chapter' : 'chapters'}`;
  const where = unsaved.copy?.folder;
  const lasting = unsaved.copy?.lasting !== false;
  let message: string;
  if (!unsaved.keptOnDevice) {
    message = pickText(
      `${n} 章的文字还没有保存，本机也没能保留它们：现在关闭，这些文字会丢失。塔姆塞正在重试，继续等待会在保存成功后自动关闭窗口。`,
      `The text of ${english} is not saved yet, and this device could not keep it: closing now loses it. Tamsel keeps retrying; if you keep waiting, the window closes by itself once it is saved.`,
      language,
    );
  } else if (cloud) {
    message = pickText(
      `${n} 章的文字还没有上传到云端。它们已保留在本机，下次打开塔姆塞并联网后会继续上传；继续等待会在上传完成后自动关闭窗口。`,
      `The text of ${english} has not reached the cloud yet. It is kept on this device and uploaded the next time Tamsel opens online; if you keep waiting, the window closes by itself once it is uploaded.`,
      language,
    );
  } else {
    const place = where ? pickText(`（${where}）`, ` (${where})`, language) : '';
    const until = lasting ? '' : pickText('，重启电脑前有效', ', until the computer restarts', language);
    message = pickText(
      `${n} 章的文字还没有写入作品库。它们已保留在本机${place}，下次打开塔姆塞时会恢复${until}；继续等待会在保存成功后自动关闭窗口。`,
      `The text of ${english} is not in the library yet. It is kept on this device${place} and brought back the next time Tamsel opens${until}; if you keep waiting, the window closes by itself once it is saved.`,
      language,
    );
  }
  return {
    title: pickText('还有文字没有保存', 'Some text is not saved yet', language),
    message,
    keepWaiting: pickText('继续等待(_W)', 'Keep _waiting', language),
    closeAnyway: pickText('仍然关闭(_C)', '_Close anyway', language),
  };
}

function waitAtMost(promise: Promise<unknown>, ms: number): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const bound = new Promise<void>((resolve) => (timer = setTimeout(resolve, ms)));
  return Promise.race([promise.then(() => undefined, () => undefined), bound]).finally(() => clearTimeout(timer));
}

export function installCloseGuard(parts: CloseGuardParts): () => void {
  const target = window as CloseGuardWindow;
  const guard: CloseHook = async (options) => {
    if (options?.untilSaved) await parts.whenAllWritten();
    await waitAtMost(parts.flush(), CLOSE_SAVE_WAIT_MS);
    const unsaved = await parts.unsaved();
    return unsaved.count === 0 ? null : closeQuestion(unsaved, parts.cloud, parts.language());
  };
  target[CLOSE_GUARD_NAME] = guard;
  return () => {
    if (target[CLOSE_GUARD_NAME] === guard) delete target[CLOSE_GUARD_NAME];
  };
}
