// A new work with its contents stored through a repository's single members, for a repository
// that cannot write them together (the cloud: one request each). What was stored before a failure
// stays; the caller removes it with `deleteNovel`.
import { chapterStructureEntries } from '../model/order';
import type { Novel } from '../model/records';
import type { NewNovelContents, NovelRepository, NovelStructureSaved } from './repository';

/** At most this many chapter saves are under way at once. */
const CHAPTERS_SAVED_AT_A_TIME = 8;

type Members = Pick<NovelRepository, 'saveNovel' | 'saveChapter' | 'saveNovelStructure' | 'saveParagraphIndent'>;

export async function saveNovelByMembers(repository: Members, novel: Novel, contents: NewNovelContents): Promise<NovelStructureSaved> {
  const { chapters, onProgress } = contents;
  await repository.saveNovel(novel);
  for (let start = 0; start < chapters.length; start += CHAPTERS_SAVED_AT_A_TIME) {
    const group = chapters.slice(start, start + CHAPTERS_SAVED_AT_A_TIME);
    // Every save of a group settles before the next group, or the caller's undo, begins.
    const outcomes = await Promise.allSettled(group.map((chapter) => repository.saveChapter(chapter)));
    const failure = outcomes.find((outcome): outcome is PromiseRejectedResult => outcome.status === 'rejected');
    if (failure) throw failure.reason;
    onProgress?.(start + group.length, chapters.length);
  }
  const saved = await repository.saveNovelStructure({
    novelId: novel.id,
    expectedRevision: 0,
    volumes: contents.volumes,
    chapters: chapterStructureEntries(chapters),
  });
  await repository.saveParagraphIndent(novel.id, contents.paragraphIndent);
  return saved;
}
