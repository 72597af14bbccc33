// Which workspace items go into a request as story context: those picked for the chapter, or the
// writer's own choice once they change it, with the picker's open state and its last notice.
import { useCallback, useMemo, useState } from 'react';
import type { Chapter, CreativeData } from '../../model/records';
import { pickContextReferences, referenceIdentity, type ContextReference } from '../prompts/contextReferences';

export function useContextReferences(creativeBridgeEnabled: boolean, creativeData: CreativeData, chapter: Chapter | null) {
  const [contextExpanded, setContextExpanded] = useState(false);
  const [manualReferences, setManualReferences] = useState<ContextReference[] | null>(null);
  const [contextNotice, setContextNotice] = useState<string | null>(null);

  const automaticReferences = useMemo(
    () => (creativeBridgeEnabled ? pickContextReferences(creativeData, chapter) : []),
    [creativeBridgeEnabled, creativeData, chapter],
  );
  const effectiveReferences = manualReferences ?? automaticReferences;

  /** The writer's list from now on, starting from what was picked for them. */
  const toggle = (list: ContextReference[], reference: ContextReference) => {
    const identity = referenceIdentity(reference);
    const has = list.some((entry) => referenceIdentity(entry) === identity);
    setManualReferences(has ? list.filter((entry) => referenceIdentity(entry) !== identity) : [...list, reference]);
  };

  /** A new chapter starts from its own picked items with the picker closed. */
  const resetForChapter = useCallback(() => {
    setManualReferences(null);
    setContextNotice(null);
    setContextExpanded(false);
  }, []);

  return {
    contextExpanded,
    setContextExpanded,
    manualReferences,
    setManualReferences,
    automaticReferences,
    effectiveReferences,
    contextNotice,
    setContextNotice,
    toggle,
    resetForChapter,
  };
}
